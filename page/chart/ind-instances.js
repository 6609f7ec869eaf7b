// Indicators on the main chart: each instance in S.inds has one kit series per output line. The
// own-pane instances share the one kit pane and are stacked under the price chart by scale margins.
import { afterFirstPaint } from '../core/first-paint.js';
import { call, provide } from '../core/hooks.js';
import { fm, t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { isArr, isObj, isStr, store } from '../core/store.js';
import { fx } from '../market/instruments.js';
import { log } from '../trading/messages.js';
import { CNT } from '../trading/records.js';
import { applyChanged, batchUpdates, chart, futT, priceFormat } from './chart.js';
import { IND } from './indicators.js';
import { Run } from './ta.js';
import {
  FUTURE_BARS, checkColours, checkParams, checkWidths, compactVol, heldScript, linePoints, paneLayout, pointAt,
  savedOf,
} from './ind-model.js';
import { renderILegend } from './ind-legend.js';

const LEVEL_LINE = { color: 'rgba(151,166,192,.5)', lineWidth: 1, lineStyle: 2, axisLabelVisible: false, title: '' };
const HISTOGRAMS = ['hist', 'vol'];
const isHist = (style) => HISTOGRAMS.includes(style);

/** The definition of an instance: its script definition, else the catalogue's. */
export const indDef = (inst) => inst.def ?? IND[inst.k];

/** True when the instance is drawn in a pane of its own. */
export const isPane = (inst) => Boolean(indDef(inst)?.pane);

const scaleOf = (inst) => (isPane(inst) ? `p${inst.id}` : indDef(inst).volPane ? 'vol' : 'right');

function seriesOptions(inst, j, scaleId) {
  const [, , , style] = indDef(inst).L[j];
  const common = { priceScaleId: scaleId, lastValueVisible: false, priceLineVisible: false,
    crosshairMarkerVisible: !style };
  if (isHist(style)) {
    const priceFormat = style === 'vol' ? { type: 'volume' } : { type: 'price', precision: 4, minMove: 0.0001 };
    return { kind: 'histogram', opts: { ...common, priceFormat } };
  }
  const dots = style === 'dots';
  return { kind: 'line', opts: { ...common, color: inst.c[j], lineWidth: inst.w[j], lineVisible: !dots,
    pointMarkersVisible: dots, pointMarkersRadius: 1.6,
    priceFormat: isPane(inst) ? { type: 'price', precision: 2, minMove: 0.01 } : priceFormat(S.sym) } };
}

function addSeries(inst) {
  const scaleId = scaleOf(inst);
  inst.handed = [];
  inst.series = indDef(inst).L.map((_, j) => {
    const { kind, opts } = seriesOptions(inst, j, scaleId);
    return kind === 'histogram' ? chart.addHistogramSeries(opts) : chart.addLineSeries(opts);
  });
}

// The dashed level lines sit on the first plain line (the first output when none is plain).
function addLevels(inst) {
  const D = indDef(inst);
  if (!D.lv) return;
  const plain = D.L.findIndex(([, , , style]) => !style);
  const host = inst.series[Math.max(0, plain)];
  inst.lvl = D.lv.map((price) => host.createPriceLine({ ...LEVEL_LINE, price }));
}

// While a stored list is added, the panes are laid out and the list is stored once, after the last.
let restoring = false;
// While a stored list is added for a chart about to be loaded, whose loading computes them all.
let deferred = false;

// Every instance owns its chart series and is computed again at each tick: a chart holds at most
// this many, whatever a stored list or an imported file brings.
const INDS_MAX = 100;

/** The refusal of one more indicator on the chart, or null while it has room. */
export function indsFull() {
  return S.inds.length < INDS_MAX ? null : fm("Grafikda ko'pi bilan {0} ta indikator", INDS_MAX);
}

/**
 * Adds an indicator of that kind (or a script definition) with optional parameters, colours and
 * widths; missing ones take the definition's defaults. Returns the instance, or null for an unknown
 * kind or a chart that holds as many as it may.
 */
export function addInd(kind, p, c, w, def = null) {
  const D = def ?? IND[kind];
  if (!D || indsFull()) return null;
  const inst = { id: CNT.IID++, k: kind, def, p: checkParams(D, p), c: checkColours(D, c), w: checkWidths(D, w),
    vis: true, series: [], lvl: [], sh: {} };
  addSeries(inst);
  addLevels(inst);
  S.inds.push(inst);
  if (!deferred) tryCalc(inst);
  if (!restoring) {
    layoutPanes();
    saveInds();
  }
  bump();
  return inst;
}

/** Removes the instance with that id and its series; unknown ids are ignored. */
export function removeInd(id) {
  const at = S.inds.findIndex((inst) => inst.id === id);
  if (at < 0) return;
  const [inst] = S.inds.splice(at, 1);
  for (const s of inst.series) chart.removeSeries(s);
  layoutPanes();
  saveInds();
  renderILegend();
  bump();
}

/**
 * Applies visibility, colours and widths to the instance's series; a series shown again first takes
 * the points the ticks left out while it was hidden.
 */
export function styleInd(inst) {
  if (inst.vis && inst.behind && inst.vals) setAllPoints(inst, indDef(inst));
  indDef(inst).L.forEach(([, , , style], j) => {
    const s = inst.series[j];
    if (!s) return;
    applyChanged(s, isHist(style) ? { visible: inst.vis } : { visible: inst.vis, color: inst.c[j], lineWidth: inst.w[j] });
  });
}

// The run an instance's calculation continues: a catalogue kind keeps its lists with the bars
// they were computed from, and a later call on the same bars, changed only in the live bar or
// grown by one, recomputes just those; a script kind, or anything else, computes afresh. Either
// records the bars it was computed on, so a chart built on them computes it no second time.
function runOf(inst, fresh) {
  const n = S.bars.length;
  const last = inst.run;
  const goesOn = !fresh && !inst.def && last?.bars === S.bars && (n === last.n || n === last.n + 1);
  inst.run = { bars: S.bars, n, memo: goesOn ? last.memo : {} };
  const run = inst.def ? undefined : new Run(inst.run.memo, goesOn ? last.n - 1 : 0);
  return { run, goesOn, grew: goesOn && n > last.n };
}

function compute(inst, run) {
  const D = indDef(inst);
  inst.vals = D.f(S.bars, inst.p, run) ?? {};
  inst.sh = D.shift ? D.shift(inst.p) : {};
  return D;
}

function setAllPoints(inst, D) {
  inst.behind = false;
  inst.handed = [];
  const fut = futT(FUTURE_BARS);
  D.L.forEach(([key, , , style], j) => {
    const s = inst.series[j];
    if (!s) return;
    const pts = linePoints(S.bars, fut, inst.vals[key] ?? [], inst.sh[key] ?? 0, style);
    s.setData(pts);
    inst.handed[j] = pts.at(-1);
  });
}

// Computes the instance from the current bars and sets its series data.
function calcNow(inst) {
  if (!S.bars.length) return;
  setAllPoints(inst, compute(inst, runOf(inst, true).run));
  styleInd(inst);
}

/**
 * Computes the instance from the current bars and sets its series data; a calculation that fails
 * (a script's length set below 1 in its settings) stays with the instance, as at every tick.
 */
export const calcInd = (inst) => tryCalc(inst);

// A point as the chart holds it already: same time, value and colour.
const samePoint = (a, b) => b !== undefined && a.time === b.time && a.value === b.value && a.color === b.color;

// Hands the points of values `from` to the last value of each line to the chart, oldest first,
// leaving out a point the same as the last one the line took (in a replay the bar before the new
// one was final already, and its values stay): each point handed costs the kit a pass over the
// chart's times. `inst.handed` keeps each line's last point, and whatever sets a line's whole data
// starts it again.
function updatePoints(inst, D, from) {
  const last = S.bars.length - 1;
  let fut = null;
  const future = (k) => (fut ??= futT(FUTURE_BARS))[k];
  D.L.forEach(([key, , , style], j) => {
    const s = inst.series[j];
    for (let i = Math.max(0, from); i <= last; i++) {
      const pt = pointAt(S.bars, future, inst.vals[key] ?? [], i, inst.sh[key] ?? 0, style);
      if (!pt || !s || samePoint(pt, inst.handed[j])) continue;
      inst.handed[j] = undefined;
      s.update(pt);
      inst.handed[j] = pt;
    }
  });
}

// A line shifted forward stands partly on future times, which a new bar replaces.
const standsAhead = (inst, D) => D.L.some(([key]) => (inst.sh[key] ?? 0) > 0);

// The market tick's and the replay's update: only the live bar's values are computed again, and
// only the points of the values computed again are handed to the chart (with a new bar, the bar
// before it, whose values were recomputed from its final prices, and the new one). A new bar moves
// the points of a line shifted forward, so then every point is set again (from the values, not
// computed again). A hidden instance keeps its values (its legend shows them) and hands the chart
// nothing, each update asking the kit for a new layout of the panes: it is set afresh as it shows.
function tickInd(inst) {
  const { run, goesOn, grew } = runOf(inst, false);
  if (!goesOn) {
    calcNow(inst);
    return;
  }
  const D = compute(inst, run);
  if (!inst.vis) inst.behind = true;
  else if (grew && standsAhead(inst, D)) setAllPoints(inst, D);
  else updatePoints(inst, D, S.bars.length - (grew ? 2 : 1));
}

// A calculation that fails (a script raising an error) stays with its instance, which keeps its
// last values; the other instances and the market tick go on.
function tryCalc(inst, calc = calcNow) {
  if (inst.held) return;
  try {
    calc(inst);
  } catch (err) {
    inst.run = null;
    console.warn(`indicator ${inst.k} #${inst.id} not computed:`, err);
  }
}

/**
 * Empties the series of every instance that a recomputation fills again (before the chart takes bars
 * of other times: lines still holding the old ones would have the kit move the old and the new times
 * together on every line set after them).
 */
export function emptyInds() {
  for (const inst of S.inds) {
    if (inst.held) continue;
    for (const s of inst.series) s.setData([]);
    inst.handed = [];
  }
}

/** Recomputes every instance in order. */
export function calcAll() {
  for (const inst of S.inds) tryCalc(inst);
}

/** Computes the instances that are not computed on the current bars yet. */
export function calcStale() {
  for (const inst of S.inds) if (!(inst.run?.bars === S.bars && inst.run.n === S.bars.length)) tryCalc(inst);
}

/** The market tick's update of every instance: the live bar's values only. */
export function tickInds() {
  if (!S.bars.length) return;
  batchUpdates(() => {
    for (const inst of S.inds) tryCalc(inst, tickInd);
  });
}

// A price scale takes new margins only when they differ from its own: the kit lays out and
// scales the whole chart again on any change of a scale's options.
function setMargins(id, margins) {
  const scale = chart.priceScale(id);
  const now = scale.options().scaleMargins;
  if (now?.top !== margins.top || now?.bottom !== margins.bottom) scale.applyOptions({ scaleMargins: margins });
}

/** Lays out price chart, volume scale and the panes under them. */
export function layoutPanes() {
  const panes = S.inds.filter(isPane);
  const vol = S.inds.some((inst) => inst.vis && inst.k === 'vol');
  const L = paneLayout(panes.length, vol);
  setMargins('right', L.right);
  if (S.inds.some((inst) => scaleOf(inst) === 'vol')) setMargins('vol', L.vol);
  panes.forEach((inst, j) => {
    const { top, h, margins } = L.panes[j];
    inst.pane = { top, h };
    setMargins(`p${inst.id}`, margins);
  });
  S.paneTot = L.tot;
  renderILegend();
  bump();
}

// The list as stored and the active chart tab's look follow the instances.
function storeInds() {
  store.keep('inds', S.inds.map(savedOf));
  call('ctKeepLook');
}

/** Stores the indicator list; the active chart tab's look and the layout follow it. */
export function saveInds() {
  storeInds();
  call('dirty');
}

/** Text of an indicator value: compact for volume kinds, two decimals in a pane, else price digits. */
export function fmtV(inst, v) {
  if (typeof v !== 'number' || !Number.isFinite(v)) return '—';
  if (inst.k === 'vol' || inst.k === 'obv') return compactVol(v);
  return isPane(inst) ? v.toFixed(2) : fx(S.sym, v);
}

/** Short name and parameter values: "EMA 21", "BB 20 2", "VWAP". */
export function indTitle(inst) {
  const D = indDef(inst);
  return [t(D.s), ...D.p.map(([key]) => inst.p[key])].join(' ');
}

/** Hides or shows the instance and stores the change. */
export function toggleInd(id) {
  const inst = S.inds.find((i) => i.id === id);
  if (!inst) return;
  inst.vis = !inst.vis;
  styleInd(inst);
  layoutPanes();
  saveInds();
}

/**
/**
 * Whether the shown instances are exactly those of a stored list, in its order: a look that brings
 * the same indicators keeps them (new bars recompute them) instead of building them again.
 */
export function showsInds(list) {
  return isArr(list) && list.length === S.inds.length
    && list.every((rec, i) => JSON.stringify(rec) === JSON.stringify(savedOf(S.inds[i])));
}

/**
 * Removes every instance (applying a layout or template, the trash menu). With `relayout` false
 * the panes, the stored list and the legend are left for the caller, which restores a list next.
 */
export function clearInds(relayout = true) {
  if (!S.inds.length) return;
  for (const inst of S.inds.splice(0)) for (const s of inst.series) chart.removeSeries(s);
  if (!relayout) return;
  layoutPanes();
  saveInds();
  renderILegend();
  bump();
}

// A stored script is rebuilt by the script compiler; one that no longer compiles is dropped, and
// one past a bound of the language (a text from before the bounds, an imported file) says so in
// the journal.
function scriptDef(rec) {
  if (!isStr(rec.src)) return null;
  try {
    return call('qzDef', rec.src) ?? null;
  } catch (err) {
    if (err?.limit === true) {
      log(fm('Skript indikatori tashlab ketildi: {0}', fm('{0}-qator: {1}', err.line, err.message)), true);
    }
    return null;
  }
}

/**
 * Adds the instances of a stored list (start-up, layouts, templates); records of unknown kinds
 * and scripts that do not compile are skipped, and every field is checked. With `computed` false
 * the instances are left for the chart load that follows, which computes every instance.
 */
export function restoreInds(list, computed = true) {
  restoreList(list, computed, false);
}

/**
 * The list the page starts with, as `restoreInds` adds it, except that a stored script, whose run
 * may take a long task, keeps its place unbuilt: once the chart has painted, each such script is
 * built and computed in a task of its own, and appears.
 */
export function restoreStartInds(list) {
  restoreList(list, true, true);
  if (S.inds.some((inst) => inst.held)) afterFirstPaint(() => nextTask(buildHeld));
}

function restoreList(list, computed, scriptsLater) {
  if (!isArr(list)) return;
  let added = 0;
  restoring = true;
  deferred = !computed;
  let cut = false;
  try {
    for (const rec of list) {
      if ((cut = Boolean(indsFull()))) break;
      if (restoreOne(rec, scriptsLater)) added++;
    }
  } finally {
    restoring = false;
    deferred = false;
  }
  if (cut) log(fm('Indikatorlar tashlab ketildi: {0}', indsFull()), true);
  if (!added) return;
  layoutPanes();
  saveInds();
}

// Every script is run over the whole history at each tick: a chart computes at most this many.
const SCRIPTS_MAX = 6;

/** The refusal of one more script indicator on the chart, or null while it has room. */
export function scriptsFull() {
  const full = indsFull();
  if (full) return full;
  if (S.inds.filter((inst) => inst.k === 'script').length < SCRIPTS_MAX) return null;
  return fm("Grafikda ko'pi bilan {0} ta skript indikatori", SCRIPTS_MAX);
}

// One stored record added as an instance (hidden when it was saved hidden), or held unbuilt when
// its script is built later; false when skipped. A script past the chart's count says so.
function restoreOne(rec, scriptsLater) {
  if (!isObj(rec)) return false;
  const full = rec.k === 'script' ? scriptsFull() : null;
  if (full) {
    log(fm('Skript indikatori tashlab ketildi: {0}', full), true);
    return false;
  }
  if (scriptsLater && rec.k === 'script' && isStr(rec.src)) return holdScript(rec);
  const def = rec.k === 'script' ? scriptDef(rec) : null;
  if (rec.k === 'script' ? !def : !(isStr(rec.k) && Object.hasOwn(IND, rec.k))) return false;
  let inst;
  try {
    inst = addInd(rec.k, rec.p, rec.c, rec.w, def);
  } catch (err) {
    console.warn(`stored indicator ${rec.k} not restored:`, err);
    return false;
  }
  if (inst && rec.vis === false) {
    inst.vis = false;
    styleInd(inst);
  }
  return Boolean(inst);
}

// The definition of a script instance not built yet: no lines, no levels, no pane, no values.
const UNBUILT = Object.freeze({ n: '', s: '', cat: 'script', pane: 0, lv: null, p: Object.freeze([]),
  L: Object.freeze([]), w: Object.freeze([]), f: () => ({}) });

// A stored script kept in its place in the list, unbuilt: it has its id, no series, no legend row
// and nothing to compute, and it is stored as it was read (`held`) until it is built.
function holdScript(rec) {
  S.inds.push({ id: CNT.IID++, k: 'script', def: UNBUILT, p: {}, c: [], w: [], vis: rec.vis !== false, series: [],
    lvl: [], sh: {}, handed: [], held: heldScript(rec) });
  bump();
  return true;
}

// A task of its own, behind the ones queued now.
const nextTask = (fn) => setTimeout(fn, 0);

// One held script built in each task, in the order of the list, until none is left; one removed
// meanwhile (by the trader, a layout or a chart tab) is no longer in the list and is not built.
function buildHeld() {
  const inst = S.inds.find((i) => i.held);
  if (!inst) return;
  try {
    buildScript(inst);
  } finally {
    if (S.inds.some((i) => i.held)) nextTask(buildHeld);
  }
}

// The held script compiled and computed on the bars shown now, in its place; one that does not
// compile (or is past a bound of the language) is dropped, as a start that built it would have.
// The list is stored again without marking the layout changed: nothing the trader did changed it.
function buildScript(inst) {
  const rec = inst.held;
  const def = scriptDef(rec);
  inst.held = null;
  if (!def || !attach(inst, def, rec)) S.inds.splice(S.inds.indexOf(inst), 1);
  else restack(S.inds.indexOf(inst) + 1);
  layoutPanes();
  storeInds();
}

// The definition, the checked fields, the series and the values of a held script; false when the
// chart refused its series.
function attach(inst, def, rec) {
  Object.assign(inst, { def, p: checkParams(def, rec.p), c: checkColours(def, rec.c), w: checkWidths(def, rec.w) });
  try {
    addSeries(inst);
    addLevels(inst);
  } catch (err) {
    for (const s of inst.series) chart.removeSeries(s);
    console.warn('stored script indicator not restored:', err);
    return false;
  }
  tryCalc(inst);
  styleInd(inst);
  return true;
}

// Series added later lie on top: the built instances after one built late take their series
// again, in the order of the list, so the lines lie as they would had all been built at once.
function restack(from) {
  for (const inst of S.inds.slice(from)) {
    if (inst.held) continue;
    for (const s of inst.series) chart.removeSeries(s);
    addSeries(inst);
    addLevels(inst);
    if (inst.vals) setAllPoints(inst, indDef(inst));
    styleInd(inst);
  }
}

/**
 * Once per store: empties the stored indicator list and drops the lists kept in layouts. It is
 * marked done only once the store took its writes, so a refused one is tried again at the next start.
 */
export function cleanOnce() {
  if (store.get('clean1', false) === true) return;
  const layouts = store.get('layouts', null);
  if (isArr(layouts)) for (const lay of layouts) if (isObj(lay)) delete lay.inds;
  const taken = store.set('inds', []) && (!isArr(layouts) || store.set('layouts', layouts));
  if (taken) store.set('clean1', true);
}

/** The instrument's price format for every plain line drawn over the prices. */
export function indPriceFormat(pf) {
  for (const inst of S.inds) {
    if (isPane(inst)) continue;
    indDef(inst).L.forEach(([, , , style], j) => {
      if (!style && inst.series[j]) applyChanged(inst.series[j], { priceFormat: pf });
    });
  }
}

// The series that carries a pane's scale: its first line without a special style, else its first.
function hostSeries(inst) {
  const plain = indDef(inst).L.findIndex(([, , , style]) => !style);
  return inst.series[Math.max(0, plain)];
}

/** Whether the pane has a series to carry its scale. */
export const hasPaneScale = (inst) => Boolean(hostSeries(inst));

/** The y of the value v on the pane's scale, or null off it. */
export const paneYOf = (inst, v) => hostSeries(inst)?.priceToCoordinate(v) ?? null;

/** The value on the pane's scale at the y, or null off it. */
export const panePriceAt = (inst, y) => hostSeries(inst)?.coordinateToPrice(y) ?? null;

/** The y of the value v on the scale of the instance's line j, or null. */
export const lineYOf = (inst, j, v) => inst.series[j]?.priceToCoordinate(v) ?? null;

const HIT_PX = 7;
const COLUMN_SLACK = 2;

// Value of a line at bar ix, read back through its shift.
const valueAt = (inst, key, ix) => inst.vals?.[key]?.[ix - (inst.sh?.[key] ?? 0)];

/** The instance under the pointer for the kit's mouse-event parameters, or null. */
export function indHit(p) {
  const hovered = p?.hoveredSeries;
  if (hovered) {
    const owner = S.inds.find((inst) => inst.series.includes(hovered));
    if (owner) return owner;
  }
  if (!p?.point || p.logical == null) return null;
  const ix = Math.round(p.logical);
  const py = p.point.y;
  let best = null;
  let bestD = HIT_PX;
  for (const inst of S.inds) {
    if (!inst.vis || !inst.vals) continue;
    const L = indDef(inst).L;
    for (let j = 0; j < L.length; j++) {
      const [key, , , style] = L[j];
      const v = valueAt(inst, key, ix);
      if (typeof v !== 'number' || !Number.isFinite(v)) continue;
      const y = inst.series[j]?.priceToCoordinate(v);
      if (y == null) continue;
      if (isHist(style)) {
        const zero = inst.series[j].priceToCoordinate(0) ?? y;
        const inside = py >= Math.min(y, zero) - COLUMN_SLACK && py <= Math.max(y, zero) + COLUMN_SLACK;
        if (inside && !best) return inst;
      } else if (Math.abs(y - py) < bestD) {
        best = inst;
        bestD = Math.abs(y - py);
      }
    }
  }
  return best;
}

// A click on an indicator line opens its menu while the pointer tool is the cursor.
chart.subscribeClick((p) => {
  if (S.tool !== 'cursor') return;
  const inst = indHit(p);
  if (!inst || !p.point) return;
  const e = p.sourceEvent;
  const r = chart.chartElement().getBoundingClientRect();
  const x = Number.isFinite(e?.clientX) ? e.clientX : r.left + p.point.x;
  const y = Number.isFinite(e?.clientY) ? e.clientY : r.top + p.point.y;
  call('chartHit', inst, x, y);
});

provide({ tickInds });

// Before layouts and stored indicators are read at start-up.
cleanOnce();
