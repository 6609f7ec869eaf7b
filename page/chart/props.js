// The chart properties `CP` (stored under "cprops") that the main chart and the small charts share:
// loaded and checked once, pushed into the kit, the legend and the top-bar marks by `applyCP`,
// and read by the overlay (its switches, `cpc`, `sepSVG`).
import { $, toast } from '../core/dom.js';
import { esc } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { S, bump } from '../core/state.js';
import { store } from '../core/store.js';
import { TFM } from '../market/instruments.js';
import { applyChanged, chart, ts, act, sCandle, sBar, sLine, sArea, sBase } from './chart.js';
import { xOf } from './coords.js';
import { addInd, indsFull, removeInd } from './ind-instances.js';
import { MINI } from './minis.js';
import { CPD, colourOf, readCP, sepTimes, zoomSpacing } from './props-model.js';

const { CrosshairMode } = globalThis.LightweightCharts;

const MAIN_OFFSET = 12;
const MINI_OFFSET = 6;
const FONT = 'Figtree, sans-serif';

/** The chart properties in force; replaced in place, so every reader keeps the same record. */
export const CP = readCP(store.get('cprops', null));

/** Replaces the properties by the defaults overlaid with a (checked) record; answers whether they changed. */
export function setCP(raw) {
  const next = readCP(raw);
  if (JSON.stringify(next) === JSON.stringify(CP)) return false;
  for (const k of Object.keys(CP)) delete CP[k];
  Object.assign(CP, next);
  return true;
}

/** The effective colour of a key in the given properties (else `CP`): its override, else the theme's. */
export const cpc = (key, props = CP) => colourOf(props, key, S.light);

/** Stores the properties; answers whether storage holds them. */
export function saveCP() {
  return store.keep('cprops', CP);
}

/** Whether the indicator list holds a volume instance. */
export const hasVol = () => S.inds.some((inst) => inst.k === 'vol');

/** Adds or removes the volume indicator; without an argument it flips. A full chart says why it adds none. */
export function toggleVol(on = !hasVol()) {
  if (on === hasVol()) return;
  const full = on ? indsFull() : null;
  if (full) toast(full, true);
  else if (on) addInd('vol');
  else for (const inst of S.inds.filter((x) => x.k === 'vol')) removeInd(inst.id);
}

function candleColours(hollow) {
  const c = cpc;
  const wicks = { wickUpColor: c('wu'), wickDownColor: c('wd') };
  return hollow
    ? { upColor: 'rgba(0,0,0,0)', borderVisible: true, borderUpColor: c('up'), borderDownColor: c('dn'),
      downColor: c('dn'), ...wicks }
    : { upColor: c('up'), downColor: c('dn'), borderVisible: false, ...wicks };
}

/** Colours of the main series and the bid line. */
export function applyCPser() {
  const c = cpc;
  applyChanged(sCandle, candleColours(S.type === 'hollow'));
  applyChanged(sBar, { upColor: c('up'), downColor: c('dn') });
  applyChanged(sLine, { color: c('line') });
  applyChanged(sArea, { lineColor: c('line'), topColor: `${c('line')}2E`, bottomColor: `${c('line')}00` });
  applyChanged(sBase, { topLineColor: c('up'), bottomLineColor: c('dn') });
  applyChanged(act(), { priceLineVisible: CP.bid, priceLineColor: c('bidc') });
}

const watermark = (text, size) => ({ visible: CP.wm, text, color: `${cpc('txt')}24`, fontSize: size,
  fontFamily: FONT, fontStyle: '800' });

const look = (offset) => ({
  layout: { background: { type: 'solid', color: cpc('bg') }, textColor: cpc('txt') },
  grid: { vertLines: { color: cpc('grid'), visible: CP.grid }, horzLines: { color: cpc('grid'), visible: CP.grid } },
  timeScale: { rightOffset: CP.shift ? offset : 1, shiftVisibleRangeOnNewBar: CP.auto },
});

const scaleMode = () => (Number.isFinite(CP.scale) ? CP.scale : 0);

function showEl(sel, on) {
  const el = $(sel);
  if (el) el.style.display = on ? '' : 'none';
}

/** The properties on one small chart; the price-scale lock, magnet and crosshair colour stay the main chart's. */
export function applyCPmini(m) {
  const c = cpc;
  m.ch.applyOptions({ ...look(MINI_OFFSET), watermark: watermark(m.sym, 48) });
  m.cs.applyOptions({ upColor: c('up'), downColor: c('dn'), wickUpColor: c('wu'), wickDownColor: c('wd'),
    borderVisible: false, priceLineVisible: CP.bid, priceLineColor: c('bidc') });
  m.vs.applyOptions({ visible: CP.mvol !== false });
  m.ch.priceScale('right').applyOptions({ mode: scaleMode() });
}

/** Every property to the main chart, the legend, the top-bar marks and every small chart. */
export function applyCP() {
  const cross = { color: `${cpc('cross')}88` };
  chart.applyOptions({
    ...look(MAIN_OFFSET),
    crosshair: { mode: CP.cmag ? CrosshairMode.Magnet : CrosshairMode.Normal, vertLine: cross, horzLine: cross },
    watermark: watermark(S.sym, 72),
  });
  chart.priceScale('right').applyOptions({ mode: scaleMode(), autoScale: !CP.fix });
  applyCPser();
  showEl('#lgO', CP.ohlc);
  showEl('#lg1', CP.name);
  showEl('#qt', CP.qt);
  $('#shiftBtn')?.setAttribute('aria-pressed', String(CP.shift));
  $('#autoBtn')?.setAttribute('aria-pressed', String(CP.auto));
  for (const m of MINI) {
    try {
      if (m) applyCPmini(m);
    } catch {
      // A small chart that refuses an option keeps its old look.
    }
  }
  bump();
}

/** Flips one switch of the defaults (grid, separators, ask line, scrolling, margin), stores and applies. */
export function flipCP(field) {
  if (typeof CPD[field] !== 'boolean') return;
  CP[field] = !CP[field];
  saveCP();
  applyCP();
}

/** Whether a new bar scrolls the chart to the present (the market tick asks). */
export const cpAuto = () => CP.auto;

/** The symbol switch: the watermark follows the instrument. */
export function wmSym(k) {
  if (CP.wm) chart.applyOptions({ watermark: { text: k } });
}

/** One zoom step of the main chart's time scale: 1 in, −1 out. */
export function zoomStep(dir) {
  ts.applyOptions({ barSpacing: zoomSpacing(ts.options().barSpacing, dir) });
  bump();
}

/** The period separator lines for a plot of width w and height h, as SVG text. */
export function sepSVG(w, h) {
  const tf = TFM[S.tf];
  if (!tf) return '';
  const stroke = esc(cpc('sepc'));
  let out = '';
  for (const t of sepTimes(S.bars, tf.s)) {
    const x = xOf(t);
    if (x === null || x < 0 || x > w) continue;
    out += `<line x1="${x}" y1="0" x2="${x}" y2="${h}" stroke="${stroke}" stroke-dasharray="3 4" stroke-opacity=".9"/>`;
  }
  return out;
}

provide({ cpAuto });
