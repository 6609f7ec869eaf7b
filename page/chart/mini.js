// The small charts of the grid on the kit: their settings `ML` (stored under the "ml…" keys), the
// build, load and live bars of each, their legend and overlay indicators, and the crosshair and
// time-range synchronisation with the main chart.
import { $ } from '../core/dom.js';
import { dayChange, esc } from '../core/format.js';
import { setHtml } from '../core/markup.js';
import { provide } from '../core/hooks.js';
import { tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { TH, chartLook } from '../core/colors.js';
import { isBool, store } from '../core/store.js';
import { nowS } from '../core/time.js';
import { KEYS, SY, TFS, TFM, bNext, bStart, fx, isSym, isTF } from '../market/instruments.js';
import { bid } from '../market/price.js';
import { stepBar } from '../trading/tick.js';
import { barHistory, genBars } from './bars.js';
import { chart, act, hoverTime, onCrossMove, priceFormat, tickFmt, timeFmt, ts } from './chart.js';
import { IND, defaultParams } from './indicators.js';
import { MINI } from './minis.js';
import { CP, applyCPmini } from './props.js';
import { barAt, isLay, miniKinds, nMiniOf, readCells } from './multi-model.js';

const { createChart, CrosshairMode } = globalThis.LightweightCharts;

const TICK_MS = 1000;
const IND_EVERY = 5;
const SHOWN_BARS = 80;
const RIGHT_SLOTS = 6;
const VOL_UP = 'rgba(43,208,123,.3)';
const VOL_DN = 'rgba(217,115,90,.3)';

/** The kinds a small chart may carry, in catalogue order. */
export const MIND_OK = () => miniKinds(IND);

/** The grid settings: layout, the three synchronisations and the three cells. */
export const ML = {
  mode: store.read('mlMode', isLay, 'l1'),
  syncX: store.read('mlSyncX', isBool, true),
  syncTF: store.read('mlSyncTF', isBool, false),
  syncT: store.read('mlSyncT', isBool, false),
  cells: readCells(store.get('mlCells', null), { isSym, isTF, kinds: MIND_OK() }),
};

/** Stores every grid setting. */
export function saveML() {
  store.set('mlMode', ML.mode);
  store.set('mlSyncX', ML.syncX);
  store.set('mlSyncTF', ML.syncTF);
  store.set('mlSyncT', ML.syncT);
  store.set('mlCells', ML.cells);
}

/** Storing only the cells (a timeframe switch, an indicator choice). */
export const saveCells = () => store.set('mlCells', ML.cells);

/** Number of small charts of the current layout. */
export const nMini = () => nMiniOf(ML.mode);

/** The built small charts of the cells the layout shows. */
export const shownMinis = () => MINI.slice(0, nMini()).filter(Boolean);

/** True while a synchronisation moves crosshairs, so the charts it moves do not echo back. */
let SYNCING = false;

function syncing(fn) {
  if (SYNCING) return;
  SYNCING = true;
  try {
    fn();
  } finally {
    SYNCING = false;
  }
}

const CROSS_COLOUR = 'rgba(151,166,192,.45)';
// The crosshair's price and time labels keep the dark separator colour in both themes.
const CROSS_LABEL = '#24395E';

/** The kit options of a small chart in the current theme. */
export function miniOpts() {
  const look = chartLook(S.light);
  const crossLine = { color: CROSS_COLOUR, labelBackgroundColor: CROSS_LABEL };
  return {
    autoSize: true,
    layout: { background: { type: 'solid', color: TH.bg }, textColor: look.text,
      fontFamily: "'JetBrains Mono',ui-monospace,monospace", fontSize: 10 },
    grid: { vertLines: { color: TH.grid }, horzLines: { color: TH.grid } },
    rightPriceScale: { borderColor: TH.line, scaleMargins: { top: 0.08, bottom: 0.18 } },
    crosshair: { mode: CrosshairMode.Normal, vertLine: crossLine, horzLine: crossLine },
    timeScale: { borderColor: TH.line, timeVisible: true, secondsVisible: false, rightOffset: 6, barSpacing: 7,
      tickMarkFormatter: tickFmt },
    localization: { locale: 'en-US', timeFormatter: timeFmt },
  };
}

const cls = (up) => (up ? 'up' : 'down');

/** The legend of a small chart at the bar of time `at` (else its last bar) and its price and day change. */
export function miniLegend(m, at = null) {
  const bar = at === null ? m.bars[m.bars.length - 1] : barAt(m.bars, at);
  if (!bar) return;
  const k = m.sym;
  const c = cls(bar.close >= bar.open);
  // Written by comparison with the last markup: a tick changes the figures' texts, not the nodes.
  setHtml($(`#mlg${m.i}`), [['O', bar.open], ['H', bar.high], ['L', bar.low], ['C', bar.close]]
    .map(([letter, v]) => `${letter} <span class="${c}">${esc(fx(k, v))}</span>`).join(' '));
  const ch = dayChange(SY[k].p, SY[k].open);
  setHtml($(`#mp${m.i}`), `${esc(fx(k, bid(k)))} <span class="${ch.cls}">${esc(ch.text)}</span>`);
}

/** Shows the bar at time `at` in the small chart's legend until its crosshair moves again; null: the last bar. */
function holdLegend(m, at) {
  m.at = at;
  miniLegend(m, at);
}

const volPoint = (b) => ({ time: b.time, value: b.volume, color: b.close >= b.open ? VOL_UP : VOL_DN });

/** The overlay indicators of a small chart from its cell's list, at their default parameters. */
export function miniInds(m) {
  const cell = ML.cells[m.i];
  if (!cell) return;
  for (const s of m.isr) {
    try {
      m.ch.removeSeries(s);
    } catch {
      // A series the kit no longer knows is gone already.
    }
  }
  m.isr = [];
  m.nb = m.bars.length;
  m.ik = JSON.stringify(cell.inds ?? []);
  for (const { k } of cell.inds ?? []) {
    const def = IND[k];
    if (!def) continue;
    let r;
    try {
      r = def.f(m.bars, defaultParams(def)) ?? {};
    } catch {
      continue;
    }
    for (const [key, , colour] of def.L) {
      const s = m.ch.addLineSeries({ color: colour, lineWidth: 1, priceLineVisible: false, lastValueVisible: false,
        crosshairMarkerVisible: false });
      const vals = r[key] ?? [];
      s.setData(m.bars.map((b, j) => (Number.isFinite(vals[j]) ? { time: b.time, value: vals[j] } : { time: b.time })));
      m.isr.push(s);
    }
  }
}

// During a bar replay the grid keeps the replay's clock, whatever each chart's instrument: the end
// of the replay's current bar, or null when no replay runs or it has come up to the present.
function replayClock(now) {
  const rp = S.rp;
  const end = rp ? bNext(rp.tf, rp.full[rp.idx].time) : null;
  return end !== null && end < now ? end : null;
}

// A small chart's bars: live up to now, or during a replay those closed by the replay's clock. The
// replay's last build lends its closed bars (no tick changes them), so a step prices only new ones.
function barsOf(m) {
  const now = nowS();
  const end = replayClock(now);
  if (end === null) {
    m.hist = null;
    return genBars(m.sym, m.tf, now);
  }
  const kept = m.hist?.sym === m.sym && m.hist.tf === m.tf ? m.hist.h : null;
  const h = barHistory(m.sym, m.tf, end, kept);
  m.hist = { sym: m.sym, tf: m.tf, h };
  // The last bar is the one the clock stands in: it has not closed by then.
  return h.bars.slice(0, -1);
}

function showBars(m, bars) {
  m.bars = bars;
  m.cs.setData(bars);
  m.vs.setData(bars.map(volPoint));
}

/** Reloads a small chart's bars, data, view, legend and indicators for its instrument and timeframe. */
export function loadMini(m) {
  m.cs.applyOptions({ priceFormat: priceFormat(m.sym) });
  showBars(m, barsOf(m));
  const n = m.bars.length;
  m.ch.timeScale().setVisibleLogicalRange({ from: n - SHOWN_BARS, to: n + RIGHT_SLOTS });
  holdLegend(m, null);
  if (CP.wm) m.ch.applyOptions({ watermark: { text: m.sym } });
  miniInds(m);
}

/**
 * Every built small chart follows the bar replay: at its start and each step it shows the bars
 * closed by then, and at its end the live bars again.
 */
export function followReplay() {
  for (const m of MINI) {
    if (!m) continue;
    if (!S.rp) {
      loadMini(m);
      continue;
    }
    const bars = barsOf(m);
    if (bars.length === m.bars.length && bars.at(-1)?.time === m.bars.at(-1)?.time) continue;
    showBars(m, bars);
    holdLegend(m, null);
    miniInds(m);
  }
}

/** Reloads every built small chart (the feed re-anchored the prices). */
export function loadMinis() {
  for (const m of MINI) if (m) loadMini(m);
}

/** Moves the other charts' crosshairs to time `at`; `src` is the small chart it came from, or null. */
export function crossAt(at, src) {
  for (const m of shownMinis()) {
    if (m === src) continue;
    const b = barAt(m.bars, at);
    if (b) m.ch.setCrosshairPosition(b.close, b.time, m.cs);
    else m.ch.clearCrosshairPosition();
    holdLegend(m, b ? at : null);
  }
  if (!src) return;
  const b = barAt(S.bars, at);
  if (!b) return;
  // The kit does not report a crosshair it was told to show, so the legend is set here.
  chart.setCrosshairPosition(b.close, b.time, act());
  hoverTime(b.time);
}

function clearMinis(except = null) {
  for (const m of shownMinis()) {
    if (m === except) continue;
    m.ch.clearCrosshairPosition();
    m.at = null;
  }
}

function onMiniCross(m, p) {
  if (SYNCING || !ML.syncX) return;
  const at = p.time ?? null;
  holdLegend(m, at);
  syncing(() => {
    if (at !== null) {
      crossAt(at, m);
      return;
    }
    chart.clearCrosshairPosition();
    hoverTime(null);
    clearMinis(m);
  });
}

function onMainCross(p) {
  if (SYNCING || !ML.syncX || ML.mode === 'l1') return;
  syncing(() => {
    if (p.time != null) crossAt(p.time, null);
    else clearMinis();
  });
}

function onMainRange(range) {
  if (!range || !ML.syncT || ML.mode === 'l1') return;
  for (const m of shownMinis()) {
    try {
      m.ch.timeScale().setVisibleRange(range);
    } catch {
      // A range outside a small chart's bars leaves it where it was.
    }
  }
}

const option = (v, label, on) => `<option value="${esc(v)}"${on ? ' selected' : ''}>${esc(label)}</option>`;
const winButton = (kind, w, title, path) => `<button type="button" data-${kind}="${w}" title="${esc(title)}">`
  + `<svg viewBox="0 0 12 12" aria-hidden="true">${path}</svg></button>`;

function headMarkup(i, cell) {
  const w = i + 1;
  return `<div class="mh2"><select data-msym="${i}" aria-label="Instrument">`
    + `${KEYS.map((k) => option(k, k, k === cell.sym)).join('')}</select>`
    + `<select data-mtf="${i}" aria-label="Vaqt oralig'i">`
    + `${TFS.map(([c]) => option(c, c, c === cell.tf)).join('')}</select>`
    + `<span class="mp" id="mp${i}" data-notr></span><span class="sp"></span>`
    + `<button type="button" data-mmain="${i}" title="Bu grafikni asosiy grafik bilan almashtirish">Asosiy qilish</button>`
    + `<span class="wctl">${winButton('wmin', w, "Yig'ish", '<path d="M2.5 9h7"/>')}`
    + winButton('wmax', w, 'Yoyish', '<rect x="2.5" y="2.5" width="7" height="7" rx="1"/>')
    + winButton('wcls', w, 'Grafikni yopish', '<path d="M3 3l6 6M9 3l-6 6"/>')
    + `</span></div><div class="mb2"><div class="mlg" id="mlg${i}" data-notr></div>`
    + `<div class="mch" id="mch${i}"></div></div>`;
}

/** Builds the small chart of cell i into its element, loads it and keeps it in `MINI`. */
export function buildMini(i) {
  const el = $(`#mc${i + 1}`);
  const cell = ML.cells[i];
  if (!el || !cell) return null;
  el.innerHTML = headMarkup(i, cell);
  const ch = createChart($(`#mch${i}`), miniOpts());
  const cs = ch.addCandlestickSeries({ upColor: '#2BD07B', downColor: '#D9735A', borderVisible: false,
    wickUpColor: '#2BD07B', wickDownColor: '#D9735A' });
  const vs = ch.addHistogramSeries({ priceFormat: { type: 'volume' }, priceScaleId: 'v', lastValueVisible: false,
    priceLineVisible: false });
  ch.priceScale('v').applyOptions({ scaleMargins: { top: 0.85, bottom: 0 } });
  // `at`: the time of the bar under the crosshair, which the legend keeps through the ticks.
  const m = { i, ch, cs, vs, bars: [], sym: cell.sym, tf: cell.tf, isr: [], nb: 0, at: null };
  MINI[i] = m;
  loadMini(m);
  ch.subscribeCrosshairMove((p) => onMiniCross(m, p));
  try {
    applyCPmini(m);
  } catch {
    // The small chart keeps the kit's look.
  }
  tr(el);
  return m;
}

/** Points cell i's small chart at the cell's instrument and timeframe, with its header, and reloads it. */
export function reloadCell(i) {
  const m = MINI[i];
  const cell = ML.cells[i];
  if (!m || !cell) return;
  m.sym = cell.sym;
  m.tf = cell.tf;
  const sym = $(`[data-msym="${i}"]`);
  const tf = $(`[data-mtf="${i}"]`);
  if (sym) sym.value = cell.sym;
  if (tf) tf.value = cell.tf;
  loadMini(m);
}

/** Re-applies the theme's options to every built small chart. */
export function themeMinis() {
  for (const m of MINI) if (m) m.ch.applyOptions(miniOpts());
}

function tickMini(m, now) {
  const tf = TFM[m.tf];
  if (!tf || !m.bars.length) return;
  stepBar(m.bars, bStart(m.tf, now), SY[m.sym].p, tf.s, Math.random());
  const last = m.bars[m.bars.length - 1];
  m.cs.update(last);
  m.vs.update(volPoint(last));
  miniLegend(m, m.at);
}

let runs = 0;
// The tick's timer runs only while the grid shows a small chart (see `tickWhileShown`).
let ticking = null;

/** The live bar of every shown small chart, then its indicators when a bar was added or every fifth run. */
export function miniTick(now = nowS()) {
  // The small charts hold still during a bar replay: the replay moves them.
  if (S.rp) return;
  runs++;
  const shown = shownMinis();
  if (!shown.length && ticking !== null) {
    clearInterval(ticking);
    ticking = null;
  }
  for (const m of shown) {
    try {
      tickMini(m, now);
      if (ML.cells[m.i]?.inds?.length && (m.bars.length !== m.nb || runs % IND_EVERY === 0)) miniInds(m);
    } catch (err) {
      console.error(`small chart ${m.i} failed its tick`, err);
    }
  }
}

// A small chart whose current bar is not the next one after its last: it stood still for a while.
function behind(m, now) {
  const tf = TFM[m.tf];
  const last = m.bars[m.bars.length - 1];
  return Boolean(tf && last) && bStart(m.tf, now) > last.time + tf.s;
}

/**
 * Starts the small charts' tick when the grid shows one (its first run with none shown stops it).
 * A small chart that stood still while hidden is a bar or more behind: it catches up first.
 */
export function tickWhileShown(now = nowS()) {
  for (const m of shownMinis()) if (behind(m, now)) loadMini(m);
  if (ticking === null && shownMinis().length) ticking = setInterval(miniTick, TICK_MS);
}

onCrossMove(onMainCross);
ts.subscribeVisibleTimeRangeChange(onMainRange);

provide({ loadMinis });
