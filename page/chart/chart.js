// The main price chart: one kit chart in #chart with its five price series, the seven chart
// types over them, the bar history of the current instrument and timeframe, and the OHLC legend.
import { $, writeCells } from '../core/dom.js';
import { FIG, FIG_BOX, figsAdded } from '../core/figure.js';
import { setHtml } from '../core/markup.js';
import { esc } from '../core/format.js';
import { call } from '../core/hooks.js';
import { LANG, t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { nowS } from '../core/time.js';
import { SY, TFM, tick, fx } from '../market/instruments.js';
import { barHistory, heikin } from './bars.js';
import { paneW } from './coords.js';
import { tickFmt, timeFmt } from './labels.js';
import {
  MAIN, act, applyChanged, batchUpdates, chart, onCrossMove, sArea, sBar, sBase, sCandle, sLine, ts,
} from './kit.js';
import { replayEnd } from './replay.js';
import { calcAll, calcStale, emptyInds, indPriceFormat } from './ind-instances.js';
import { applyCPser } from './props.js';
import { updILegend } from './ind-legend.js';

export { tickFmt, timeFmt } from './labels.js';
export {
  MAIN, act, applyChanged, batchUpdates, chart, onChartClick, onCrossMove, onRangeMove, relabelTimes, relayout, sArea,
  sBar, sBase, sCandle, sLine, showTimeSeconds, ts, visibleRange,
} from './kit.js';
export { lgOf, tOfLg, lc, xOf, tOf, yOf, pOf, paneW, paneH, mainH, axisW, futT } from './coords.js';

/** Chart types in menu order: [id, sprite icon, Uzbek name]. */
export const TYPES = Object.freeze([
  ['candle', 'c-candle', 'Shamlar'],
  ['hollow', 'c-hollow', "Ichi bo'sh shamlar"],
  ['ha', 'c-ha', 'Heikin Ashi'],
  ['bar', 'c-bar', 'Barlar'],
  ['line', 'i-chart-line', 'Chiziq'],
  ['area', 'c-area', 'Hudud'],
  ['base', 'c-base', "Asos chizig'i"],
].map(Object.freeze));

const TYPE_IDS = new Set(TYPES.map(([id]) => id));

/** True for a text that names a chart type (asked of every stored layout at a read). */
export const isType = (id) => TYPE_IDS.has(id);

const MINUS = '\u2212';

const SERIES = [sCandle, sBar, sLine, sArea, sBase];
// The baseline chart compares with the close this many bars back.
const BASE_BACK = 120;
// Empty bar places kept right of the live bar in a fresh view.
const RIGHT_SPACE = 10;


/** Index in S.bars of the bar under the crosshair, or null. */
export let hoverI = null;

/** Forgets the bar under the crosshair (after a switch of instrument or timeframe). */
export function clearHover() {
  hoverI = null;
}

/** The instrument's price format for every price series. */
export const priceFormat = (k) => ({ type: 'price', precision: SY[k].dg, minMove: tick(k) });

// The baseline's reference: the close BASE_BACK bars before the last one at the last load.
let basePrice = null;

// The bar list each of the bar, line, area and baseline series holds, and the index of the last
// bar handed to it: a load feeds the shown series alone; a hidden one gets the bars when it is
// shown (the start-up feeds them after its first paint, or a type switch when it shows one). The
// market tick hands the live bar to the shown series alone, and a hidden one takes the bars it
// missed as it shows.
const fed = new Map();

/** Feeds the candlestick series: Heikin-Ashi bars for that type, else the bars themselves. */
export function setMain() {
  sCandle.setData(S.type === 'ha' ? heikin(S.bars) : S.bars);
}

const closes = () => S.bars.map((b) => ({ time: b.time, value: b.close }));

// How each series is fed with the whole bar list.
const FEED = new Map([
  [sCandle, setMain],
  [sBar, () => sBar.setData(S.bars)],
  [sLine, () => sLine.setData(closes())],
  [sArea, () => sArea.setData(closes())],
  [sBase, () => {
    sBase.setData(closes());
    if (basePrice != null) sBase.applyOptions({ baseValue: { type: 'price', price: basePrice } });
  }],
]);

const isFed = (s) => fed.get(s)?.bars === S.bars;

function feed(s) {
  FEED.get(s)();
  fed.set(s, { bars: S.bars, upTo: S.bars.length - 1 });
}

// A bar as the bar series takes it, or as the close the line, area and baseline series take.
const pointOf = (s, bar) => (s === sBar ? bar : { time: bar.time, value: bar.close });

// A fed series takes the bars from the last one it was handed (which the ticks may have changed
// since) to the live one.
function catchUp(s) {
  const held = fed.get(s);
  for (let i = Math.max(0, held.upTo); i < S.bars.length; i++) s.update(pointOf(s, S.bars[i]));
  held.upTo = S.bars.length - 1;
}

/** Feeds every series not holding the current bars yet (the hidden ones). */
export function feedHidden() {
  for (const s of FEED.keys()) if (!isFed(s)) feed(s);
}

// The shown series holds the current bars.
function feedShown() {
  const s = act();
  // The candlestick series takes its form again on every call (plain or Heikin-Ashi bars).
  if (s === sCandle || !isFed(s)) feed(s);
  else catchUp(s);
}

function freshView() {
  const n = S.bars.length;
  const nb = Math.max(40, Math.round((paneW() || 900) / 8.5));
  ts.setVisibleLogicalRange({ from: n - nb, to: n + RIGHT_SPACE });
}

function setBasePrice() {
  const n = S.bars.length;
  basePrice = n ? S.bars[Math.max(0, n - BASE_BACK)].close : null;
}

// The histories built last, by instrument and timeframe, as built (the shown bars are copies the
// market tick may change): a switch back to one prices only the bars new to it.
const BUILT = new Map();
const BUILT_MAX = 8;

function buildBars(k, c) {
  const key = `${k} ${c}`;
  const history = barHistory(k, c, nowS(), BUILT.get(key));
  BUILT.delete(key);
  BUILT.set(key, history);
  if (BUILT.size > BUILT_MAX) BUILT.delete(BUILT.keys().next().value);
  return history.bars.map((b) => ({ ...b }));
}

// Every line of the bars shown before goes before the shown price series takes the new ones, and
// the indicators follow it: the kit then places the new times once, from that series alone, and each
// line falls on times it holds already. The shown series goes last: handed new data while it alone
// holds any, on the very times it held, the kit keeps a stale list of the times and loses points on
// a later change of another series.
function emptyChart(shown) {
  emptyInds();
  shown.setData([]);
}

/**
 * Rebuilds the chart for S.sym and S.tf; with `keep` the visible range stays as it was. With
 * `built` the bars in S.bars were just built for them (the start-up) and serve as they are.
 */
export function loadChart(keep = false, built = false) {
  // A replay's history belongs to the chart it began on: bars of a new chart end it first.
  if (S.rp) replayEnd();
  const range = keep ? ts.getVisibleLogicalRange() : null;
  if (!built) S.bars = buildBars(S.sym, S.tf);
  const pf = priceFormat(S.sym);
  formatShown(pf);
  // A hidden series must not keep the old bars until it is fed: the time scale spans the times of
  // every series, and old times would shift the logical indices of the new bars.
  const shown = act();
  for (const se of fed.keys()) if (se !== shown) se.setData([]);
  fed.clear();
  setBasePrice();
  if (!built) emptyChart(shown);
  applyType();
  indPriceFormat(pf);
  // Instances added on these very bars (the start-up's) are computed already.
  if (built) calcStale();
  else calcAll();
  if (range) ts.setVisibleLogicalRange(range);
  else freshView();
  bump();
  // The start-up draws the legend and the overlay with the regions around the first chart, after
  // its paint: until then both are held unseen.
  if (built) return;
  legend();
  call('afterKit');
}

/** Loads S.bars as they stand into every price series, then the indicators and the legend. */
export function setAllData() {
  clearHover();
  setBasePrice();
  for (const s of FEED.keys()) feed(s);
  calcAll();
  legend();
  bump();
}

// The price axis writes its marks by the candlestick series, shown or not, so that one always takes
// the instrument's price format; any other series takes it as it shows: each change of a series'
// format costs the kit a pass over the chart, hidden series included.
function formatShown(pf = priceFormat(S.sym)) {
  applyChanged(sCandle, { priceFormat: pf });
  applyChanged(act(), { priceFormat: pf });
}

/**
 * Shows the series of S.type and hides the others. The shown series' bid line and the candles' colours
 * are the chart properties' (`applyCPser`): given here first, they would change twice on every switch.
 */
export function applyType() {
  const shown = act();
  formatShown();
  for (const s of SERIES) {
    const on = s === shown;
    applyChanged(s, on ? { visible: true, lastValueVisible: true }
      : { visible: false, lastValueVisible: false, priceLineVisible: false });
  }
  feedShown();
  const row = TYPES.find(([id]) => id === S.type);
  const use = $('#typeIc use');
  // The same icon again would still have its use element rebuilt.
  if (row && use && use.getAttribute('href') !== `#${row[1]}`) use.setAttribute('href', `#${row[1]}`);
  applyCPser();
  bump();
}

const cls = (up) => (up ? 'up' : 'down');

// The OHLC line: a letter and a figure for the open, high, low and close, then the change.
const OHLC_MARKUP = ['O', 'H', 'L', 'C'].map((letter) => `<span>${letter} <b>${FIG_BOX}</b></span>`).join('')
  + `<span>${FIG_BOX}</span>`;

// The OHLC line as built: its first element, the five elements holding its figures (the letters'
// figures, then the change), each figure in its box, and what each was given last.
let ohlcLine = null;

function ohlcCells(lgO) {
  if (!ohlcLine || ohlcLine.first !== lgO.firstElementChild || !ohlcLine.first?.isConnected) {
    lgO.innerHTML = OHLC_MARKUP;
    figsAdded(lgO.querySelectorAll(FIG));
    ohlcLine = { first: lgO.firstElementChild, cells: [...lgO.querySelectorAll('b'), lgO.lastElementChild],
      texts: [], looks: [] };
  }
  return ohlcLine;
}

// The five figures of the OHLC line for a bar.
function ohlcTexts(k, bar) {
  const change = bar.close - bar.open;
  const sign = change >= 0 ? '+' : MINUS;
  const pct = Math.abs((change / bar.open) * 100).toFixed(2);
  return [...[bar.open, bar.high, bar.low, bar.close].map((v) => fx(k, v)), `${sign}${fx(k, Math.abs(change))} (${sign}${pct}%)`];
}

const setClass = (el, name) => {
  el.className = name;
};

// Writes the figures and the rise or fall of a bar into the OHLC line: a tick writes only the
// texts that moved, each into its figure's text node, and the class only when the bar turned.
function writeOhlc(lgO, k, bar) {
  const look = cls(bar.close - bar.open >= 0);
  writeCells(ohlcCells(lgO), ohlcTexts(k, bar), Array(5).fill(look), setClass);
}

// The name line as written last: its element, the first node written into it, and what it names.
let nameLine = { el: null, first: null, names: '' };

// The instrument's name line, written when it names another instrument, timeframe or language, or
// when other code has rewritten it since: a tick leaves it alone.
function writeName(lg1, k) {
  if (!lg1) return;
  const names = `${k}|${S.tf}|${LANG}`;
  if (lg1 === nameLine.el && names === nameLine.names && lg1.firstChild === nameLine.first && nameLine.first?.isConnected) {
    return;
  }
  setHtml(lg1, `<b>${esc(k)}</b> <span>${esc(t(SY[k].d))}</span> <span>· ${esc(t(TFM[S.tf].n))}</span>`);
  nameLine = { el: lg1, first: lg1.firstChild, names };
}

/** Renders the OHLC legend for the bar under the crosshair, or the live bar. */
export function legend() {
  const bar = S.bars[hoverI ?? S.bars.length - 1];
  if (!bar) return;
  const k = S.sym;
  const lgO = $('#lgO');
  writeName($('#lg1'), k);
  if (lgO) writeOhlc(lgO, k, bar);
  updILegend();
}

function barIndexAt(time) {
  let lo = 0;
  let hi = S.bars.length - 1;
  while (lo <= hi) {
    const mid = (lo + hi) >> 1;
    const at = S.bars[mid].time;
    if (at === time) return mid;
    if (at < time) lo = mid + 1;
    else hi = mid - 1;
  }
  return null;
}

/** Shows the legend for the bar starting at that time (none: the live bar); the crosshair sync sets it. */
export function hoverTime(time) {
  hoverI = time == null ? null : barIndexAt(time);
  legend();
}

onCrossMove((p) => hoverTime(p.time));

/**
 * Hands the live bar (the last of S.bars), changed or just added, to the shown series and, unless
 * `shownOnly`, to every fed hidden one. The market tick hands it to the shown one alone: each update
 * has the kit lay out every pane again, and a hidden series takes the bars it missed as it shows.
 */
export function liveBar(last = S.bars[S.bars.length - 1], shownOnly = false) {
  if (!last) return;
  const shown = act();
  batchUpdates(() => {
    for (const s of SERIES) if ((s === shown || !shownOnly) && isFed(s)) handLive(s, last);
  });
}

function handLive(s, last) {
  // Heikin-Ashi depends on all bars before; sixty are enough for the last body to settle.
  if (s === sCandle) sCandle.update(S.type === 'ha' ? heikin(S.bars.slice(-60)).at(-1) : last);
  else s.update(pointOf(s, last));
  fed.get(s).upTo = S.bars.length - 1;
}

/** Scrolls the chart so the live bar is in view. */
export function scrollToLive() {
  // The kit animates a scroll even to where the chart stands, repainting every frame of it, and
  // ends it a little short: a chart within a bar of the present is set there at once instead.
  const live = ts.options().rightOffset;
  const away = Math.abs(live - ts.scrollPosition());
  if (away > 1) ts.scrollToRealTime();
  else if (away > 1e-6) ts.scrollToPosition(live, false);
}

/** Shows the bars from index `from` to index `to`; either may lie beyond the bars. */
export const showRange = (from, to) => ts.setVisibleLogicalRange({ from, to });
