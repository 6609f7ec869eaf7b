// Switching the tool and making drawings: `setTool`, the one switch of the active tool; `newDraw`,
// which adds a drawing; and the ends of a tool, a path and a brush stroke.
import { $, toast } from '../core/dom.js';
import { fm, t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { isNum, store } from '../core/store.js';
import { SY, rnd } from '../market/instruments.js';
import { CNT } from '../trading/records.js';
import { log } from '../trading/messages.js';
import { lgOf, tOfLg } from '../chart/chart.js';
import { NO_DRAWING, TOOLS, hintOf, isTool, remembered } from './catalogue.js';
import { riskPoints } from './geom.js';
import { defStyle, drawsFull } from './style.js';
import { renderFbar, renderTools } from './strip.js';
import { render } from './compose.js';
import { pushUndo } from './history.js';
import { openDSet } from './style-dialog.js';

const RISK_BARS = 30;
const RISK_VOL_SHARE = 0.25;

const isTarget = (tl) => tl === 'cursor' || tl === 'rpick' || isTool(tl);
const isPoint = (p) => p != null && isNum(p.t) && isNum(p.p);

/** The journal line of a new drawing. */
export const logAdded = (type) => log(fm("Chizma qo'shildi: {0}", t(TOOLS[type].n)));

/** Shows the hint of the tool (the active one by default) in the current language. */
export function showHint(tl = S.tool) {
  const el = $('#hint');
  if (!el) return;
  const h = hintOf(tl);
  el.hidden = !h;
  el.textContent = h ? (h.length > 1 ? fm(h[0], h[1]) : t(h[0])) : '';
}

/**
 * Switches the active tool ("cursor", a tool id, or "rpick" for the replay's first bar). A drawing
 * under construction is dropped; a brush stroke is ended first, as its release would end it.
 */
export function setTool(tl) {
  if (!isTarget(tl)) return;
  if (S.brushing) endStroke();
  S.tool = tl;
  S.tmp = null;
  if (tl !== 'measure') S.measure = null;
  if (remembered(tl)) {
    S.last = { ...S.last, [TOOLS[tl].g]: tl };
    store.set('lastTools', S.last);
  }
  renderTools();
  renderFbar();
  showHint(tl);
  bump();
  render();
}

/** True, with the reason shown, when the layout holds as many drawings as it may. */
export function refusedFull() {
  const full = drawsFull();
  if (full) toast(full, true);
  return Boolean(full);
}

// The long and short tools hold three points: entry, target at twice the stop distance, and stop,
// both thirty bars to the right.
function riskTool(type, e) {
  const k = S.sym;
  const r = SY[k].p * SY[k].vol * RISK_VOL_SHARE;
  return riskPoints(e, type === 'long' ? 1 : -1, r, tOfLg(lgOf(e.t) + RISK_BARS), (v) => rnd(k, v));
}

/**
 * Adds a drawing of that type on the current instrument, selected and undoable; answers it, or null
 * for points it cannot take or a layout holding as many as it may (which says so).
 */
export function newDraw(type, points) {
  if (!isTool(type) || NO_DRAWING.includes(type) || !Array.isArray(points) || !points.length
    || !points.every(isPoint) || !S.bars.length) return null;
  if (refusedFull()) return null;
  pushUndo();
  const pts = type === 'long' || type === 'short' ? riskTool(type, points[0]) : points.map(({ t: tm, p }) => ({ t: tm, p }));
  const d = { id: CNT.DID++, sym: S.sym, type, pts, st: defStyle(type) };
  S.draw.push(d);
  S.sel = d.id;
  bump();
  if (type === 'text') openDSet(d);
  return d;
}

/** The end of a drawing: the next one starts at once with "stay in tool", else back to the cursor. */
export function endTool() {
  if (S.stay && S.tool !== 'cursor') {
    S.tmp = null;
    bump();
    render();
  } else {
    setTool('cursor');
  }
}

/** Ends the open path: its moving point goes, and a path of at least two points stays. */
export function finishPath() {
  const tmp = S.tmp;
  if (!tmp || tmp.type !== 'path') return;
  S.tmp = null;
  const pts = tmp.pts.slice(0, -1);
  if (pts.length >= 2 && newDraw('path', pts)) logAdded('path');
  endTool();
}

/** Ends a brush stroke: a stroke of more than one sample becomes a drawing. */
export function endStroke() {
  S.brushing = false;
  const tmp = S.tmp;
  S.tmp = null;
  if (tmp?.type === 'brush' && tmp.pts.length > 1 && newDraw('brush', tmp.pts)) logAdded('brush');
}
