// The overlay composer: `render` builds the layers of #ov as SVG texts from the state (the
// drawings' own texts kept while nothing they show changed) and writes those that changed; `frame`
// renders only when the view's signature has changed.
import { DN, TXT, UP } from '../core/colors.js';
import { $ } from '../core/dom.js';
import { LANG, t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { SY, bNext, fx } from '../market/instruments.js';
import { ask } from '../market/price.js';
import { CLOCK } from '../trading/clock.js';
import { HIST, POS } from '../trading/records.js';
import { axisW, mainH, paneH, paneW, visibleRange, yOf, xOf } from '../chart/chart.js';
import { withViewHeld } from '../chart/coords.js';
import { placePaneLegends } from '../chart/ind-legend.js';
import { countdownText, n2 } from './geom.js';
import { levelLabels, levelLines } from './levels.js';
import { paneScales, paneSeparators } from './panes.js';
import { LB, hl, tag } from './prims.js';
import { shapeSVG } from './shapes.js';
import { placeDbar } from './dbar.js';
import { keepOut } from './keepout.js';
import { placeFbar } from './strip.js';
import { clearOverlay, writeAxisOnly, writeOverlay } from './layers.js';
import { drawingMarks } from './memo.js';
import { fT } from '../core/time.js';
import { CP, cpc, sepSVG } from '../chart/props.js';
import { measureSVG, tradeSVG, arrow, ichiCloud } from './marks.js';

// The chart properties the overlay reads.
const props = () => CP;
const askColour = () => cpc('askc') ?? DN;
const DARK = '#09152D';

/** The signature of the last rendered frame: its view and its countdown's seconds. */
let sig = { view: '', clock: '' };

const shownDraws = (k) => (S.hideDraw ? [] : S.draw.filter((d) => d.sym === k && !d.hidden));

// Over the drawings: the one under construction (the ruler's is no drawing: it shows through the
// ruler alone) and the ruler.
function buildingSVG() {
  let out = S.tmp && S.tmp.type !== 'measure' ? shapeSVG(S.tmp, false, true) : '';
  if (S.measure) out += measureSVG(S.measure) ?? '';
  return out;
}

function historySVG(k) {
  if (!S.hist) return '';
  let out = HIST.filter((h) => h.sym === k).map((h) => tradeSVG(h) ?? '').join('');
  for (const p of POS) {
    if (p.sym !== k) continue;
    const x = xOf(p.t);
    const y = yOf(p.entry);
    if (x == null || y == null) continue;
    const tip = `${t(p.dir > 0 ? 'SOTIB OLISH' : 'SOTISH')} ${p.lots.toFixed(2)} · ${fx(k, p.entry)} · ${fT(p.t)}`;
    out += arrow(x, y, p.dir, p.dir > 0 ? UP : DN, true, tip) ?? '';
  }
  return out;
}

const clouds = () => S.inds.filter((inst) => inst.k === 'ichi').map((inst) => ichiCloud(inst) ?? '').join('');

// What lies under the drawings, as pieces: the separators, the ask line, the panes' separators, the cloud.
function underLayer(k, W, H, cp) {
  const y = cp.ask ? yOf(ask(k)) : null;
  return [cp.sep ? sepSVG(W, H) ?? '' : '', y != null ? hl(y, askColour(), '4 3', 0.9) : '', paneSeparators(W, H),
    clouds()];
}

// What lies over them, as pieces: the drawing under construction and the ruler, the trades, each level.
const overLayer = (k, cp) => [buildingSVG(), historySVG(k), ...levelLines(k, cp.lvl, mainH())];

function lineTags(k, H) {
  let out = '';
  for (const d of shownDraws(k)) {
    if (d.type !== 'hline' && d.type !== 'hray') continue;
    const y = yOf(d.pts[0].p);
    if (y == null || y <= 0 || y >= H) continue;
    out += tag(y, fx(k, d.pts[0].p), d.st.c, d.st.c === DARK ? TXT : DARK);
  }
  return out;
}

// The close the chart shows for the last bar: Heikin-Ashi's own close on that chart type.
const shownClose = (b) => (S.type === 'ha' ? (b.open + b.high + b.low + b.close) / 4 : b.close);

// How long after a tick the countdown still counts from it: a tick and a half, so a late tick is waited for.
const TICK_HOLD_S = 1.5;

// The countdown's time: while the market ticks, that of the last tick, so the countdown turns in the
// tick's own frame rather than in a frame of its own at the turn of the second; else the clock.
function countdownNow() {
  const now = CLOCK.now();
  const at = CLOCK.tickAt;
  return at !== null && now >= at && now - at < TICK_HOLD_S ? at : now;
}

// Whole seconds until the last bar closes.
const secondsLeft = (last) => Math.max(0, Math.ceil(bNext(S.tf, last.time) - countdownNow()));

// The countdown's seconds while the overlay shows it (its text changes each second), else ''.
const countdownSig = (last) => (last && !S.rp && props().cd ? secondsLeft(last) : '');

function countdown(W) {
  const last = S.bars[S.bars.length - 1];
  const y = yOf(shownClose(last));
  if (S.rp || y == null) return '';
  const rem = secondsLeft(last);
  const col = last.close >= last.open ? UP : DN;
  return `<rect x="${n2(W)}" y="${n2(y + 9)}" width="${n2(axisW())}" height="16" fill="${col}" fill-opacity="0.85"/>`
    + `<text x="${n2(W + 6)}" y="${n2(y + 17.5)}" class="m" fill="${DARK}" font-size="10.5">${countdownText(rem, t)}</text>`;
}

// The live ask's tag; none in a replay, whose chart ends in the past: the tag would tell where it is going.
function askTag(k, H, cp) {
  if (!cp.ask || S.rp) return '';
  const y = yOf(ask(k));
  return y != null && y > 0 && y < H ? tag(y, fx(k, ask(k)), askColour()) : '';
}

// The price-axis column in three parts: the pieces that stand before the bar countdown (the ask's
// tag, each level's label, the lines' tags, the panes' scales), the countdown, and after it the
// capture rectangle of an active tool.
function axisLayer(k, W, H, cp) {
  const head = [askTag(k, H, cp), ...levelLabels(k, mainH(), cp.lvl), S.hideDraw ? '' : lineTags(k, H),
    ...paneScales(W, H)];
  const tail = S.tool === 'cursor' ? ''
    : `<rect class="cap" data-cap="1" x="0" y="0" width="${n2(W)}" height="${n2(H)}" fill="transparent"/>`;
  return { head, clock: cp.cd ? countdown(W) : '', tail };
}

const columnPieces = (c) => [...c.head, c.clock, c.tail];

// The column as the last render wrote it, so that a turn of the countdown's second with nothing
// else changed writes it again without building the rest of the overlay.
let column = null;

// Whether the labels count seconds too: a position without a stop-loss shows the time left to set one.
const labelsCount = (k) => props().lvl && POS.some((p) => p.sym === k && p.sl == null);

// The countdown alone moved on: the column written with its new text. False when the overlay must
// be rendered whole instead.
function turnCountdown() {
  const ov = $('#ov');
  if (!ov || !column?.clock || !props().cd || labelsCount(S.sym)) return false;
  const clock = countdown(paneW());
  if (!clock || !writeAxisOnly(ov, columnPieces({ ...column, clock }))) return false;
  column = { ...column, clock };
  return true;
}

// The window buttons of a grid cell stand inside the plot, clear of the price axis, and the
// favourites bar inside the plot, starting at the price chart's foot: both follow the axis and the
// panes when they change.
let held = { axis: null, band: null };
function holdPlaces(axis, band) {
  if (axis === held.axis && band === held.band) return;
  const axisMoved = axis !== held.axis;
  held = { axis, band };
  if (axisMoved) $('#cw')?.style.setProperty('--axis-w', `${axis}px`);
  // The labels just placed stand clear of the bar's new place on the next frame.
  if (placeFbar()) bump();
}

/** Rebuilds the overlay from the state, then places the pane legends and the selected-drawing bar. */
export const render = () => withViewHeld(renderHeld);

function renderHeld() {
  const ov = $('#ov');
  if (!ov) return;
  const W = paneW();
  const H = paneH();
  const k = S.sym;
  LB.length = 0;
  LB.push(...keepOut(W));
  column = null;
  if (!W || !S.bars.length || !SY[k]) {
    clearOverlay(ov);
    return;
  }
  const cp = props();
  const axis = axisLayer(k, W, H, cp);
  writeOverlay(ov, {
    W, H, under: underLayer(k, W, H, cp), marks: drawingMarks(shownDraws(k), k, W, H), over: overLayer(k, cp),
    axis: columnPieces(axis),
  });
  column = axis;
  // With the sizes read before the write, so neither forces a layout of the new overlay.
  placePaneLegends(H);
  placeDbar(W);
  holdPlaces(axisW(), mainH());
}

/** The view as the overlay depends on it, but the clock; a new text means the overlay must be drawn again. */
function viewSignature() {
  const r = visibleRange();
  const last = S.bars[S.bars.length - 1];
  const y1 = last ? yOf(last.close) : null;
  const y2 = last ? yOf(last.close * 1.01) : null;
  return [r ? r.from.toFixed(3) : '', r ? r.to.toFixed(3) : '', y1, y2, paneW(), paneH(), S.ver,
    JSON.stringify(S.drag), JSON.stringify(S.tmp?.pts ?? null), JSON.stringify(S.measure), S.sel, LANG].join('|');
}

/**
 * Redraws when the view or the countdown's seconds changed; answers whether they had. The countdown
 * alone turning writes its text alone.
 */
export function frame() {
  const view = viewSignature();
  const clock = String(countdownSig(S.bars[S.bars.length - 1]));
  if (view === sig.view && clock === sig.clock) return false;
  const sameView = view === sig.view;
  sig = { view, clock };
  if (!(sameView && turnCountdown())) render();
  return true;
}
