// Plain rules of indicator instances: pane margins, series points with their colours, value texts
// and the checks that stored indicator records pass through.
import { clamp } from '../core/num.js';
import { isColor, isObj, isStr } from '../core/store.js';
import { isNum } from './ta.js';

/** Width of a line when none is given. */
export const DEFAULT_W = 1.5;
/** Bar times after the last bar that shifted lines may use. */
export const FUTURE_BARS = 60;

const PANE_TOP = 0.02;
const PANE_BOTTOM = 0.012;

/**
 * Scale margins for n own-pane instances, with or without a visible volume scale. Panes take at
 * most 45 % of the height, each at most 17 %. A pane's own top and bottom gaps shrink when the panes
 * get thin, so that its margins never reach 1 together: the chart kit throws on such margins.
 */
export function paneLayout(n, vol) {
  const f = n ? Math.min(0.17, 0.45 / n) : 0;
  const tot = f * n;
  const gap = Math.min(1, f / 2 / (PANE_TOP + PANE_BOTTOM));
  const panes = Array.from({ length: n }, (_, j) => ({
    top: 1 - tot + j * f,
    h: f,
    margins: { top: 1 - tot + j * f + PANE_TOP * gap, bottom: tot - (j + 1) * f + PANE_BOTTOM * gap },
  }));
  return {
    tot,
    right: { top: 0.08, bottom: tot + (vol ? 0.15 : 0.05) },
    vol: { top: 1 - tot - 0.13, bottom: tot + 0.005 },
    panes,
  };
}

const HIST_UP = ['rgba(43,208,123,.85)', 'rgba(43,208,123,.45)'];
const HIST_DN = ['rgba(217,115,90,.85)', 'rgba(217,115,90,.45)'];
const VOL_UP = 'rgba(43,208,123,.32)';
const VOL_DN = 'rgba(217,115,90,.32)';

// A column weaker than the one before (closer to zero) is drawn paler.
function histColour(v, prev) {
  const weaker = isNum(prev) && (v >= 0 ? v < prev : v > prev);
  return (v >= 0 ? HIST_UP : HIST_DN)[weaker ? 1 : 0];
}

/**
 * The chart point of value i of an output line: it lands on bar i + shift, past the last bar on
 * the given future times (a function of the index past the last bar); a missing value is a point
 * with its time only. Null before the first bar, undefined beyond the future times.
 */
export function pointAt(bars, fut, values, i, shift, style) {
  const n = bars.length;
  const at = i + shift;
  if (at < 0) return null;
  const time = at < n ? bars[at].time : fut(at - n);
  if (time === undefined) return undefined;
  const v = values[i];
  if (!isNum(v)) return { time };
  if (style === 'hist') return { time, value: v, color: histColour(v, values[i - 1]) };
  if (style === 'vol') return { time, value: v, color: bars[i].close >= bars[i].open ? VOL_UP : VOL_DN };
  return { time, value: v };
}

/** Chart points of one output line, as `pointAt` places each value; fut is the future times. */
export function linePoints(bars, fut, values, shift, style) {
  const out = [];
  const future = (k) => fut[k];
  for (let i = 0; i < values.length; i++) {
    const pt = pointAt(bars, future, values, i, shift, style);
    if (pt === undefined) break;
    if (pt) out.push(pt);
  }
  return out;
}

const MINUS = '\u2212';

/** Compact volume text: 1.25M, 950.00K, −3.40K, 512. */
export function compactVol(v) {
  const a = Math.abs(v);
  const sign = v < 0 ? MINUS : '';
  if (a >= 1e6) return `${sign}${(a / 1e6).toFixed(2)}M`;
  if (a >= 1e3) return `${sign}${(a / 1e3).toFixed(2)}K`;
  return `${sign}${a.toFixed(0)}`;
}

// A parameter whose default is a whole number is one (a length, a count of bars): the settings
// dialog steps it by one, and the window scans index bars by it.
const isWhole = (d) => Number.isInteger(d) && d >= 1;

/**
 * The parameter map of a definition from a stored one: known keys, finite, within bounds, and
 * whole where the default is.
 */
export function checkParams(def, p) {
  const given = p !== null && typeof p === 'object' ? p : {};
  return Object.fromEntries(def.p.map(([key, , d, min, max]) => {
    if (!isNum(given[key])) return [key, d];
    const v = clamp(given[key], min, max);
    return [key, isWhole(d) ? clamp(Math.round(v), min, max) : v];
  }));
}

/** Colours per line from a stored list: padded or cut to the lines, unknown forms take the default. */
export function checkColours(def, c) {
  const given = Array.isArray(c) ? c : [];
  return def.L.map(([, , d], j) => (isColor(given[j]) ? given[j] : d));
}

const MAX_W = 10;

/** Widths per line from a stored list, padded or cut; a width outside (0, 10] takes 1.5. */
export function checkWidths(def, w) {
  const given = Array.isArray(w) ? w : [];
  return def.L.map((_, j) => (isNum(given[j]) && given[j] > 0 && given[j] <= MAX_W ? given[j] : DEFAULT_W));
}

/** A saved indicator record names its kind; its other fields are checked when it is restored. */
export const isSavedInd = (rec) => isObj(rec) && isStr(rec.k);

// Far more lines and inputs than a script may have: a stored record held unbuilt keeps no more.
const HELD_MAX = 64;

/**
 * A stored script record held while its script is not built yet, checked as far as it can be
 * without the script's definition: numeric parameters, colours and widths (a bad one left for the
 * definition's default), the visibility and the text. It is stored as it is until the script is built.
 */
export function heldScript(rec) {
  const p = isObj(rec.p) ? Object.entries(rec.p).filter(([, v]) => isNum(v)).slice(0, HELD_MAX) : [];
  const list = (xs, ok) => (Array.isArray(xs) ? xs.slice(0, HELD_MAX).map((x) => (ok(x) ? x : null)) : []);
  return { k: 'script', p: Object.fromEntries(p), c: list(rec.c, isColor), w: list(rec.w, isNum), vis: rec.vis !== false,
    src: String(rec.src) };
}

/** The stored record of an instance. */
export function savedOf(inst) {
  if (inst.held) return structuredClone(inst.held);
  const rec = { k: inst.k, p: { ...inst.p }, c: [...inst.c], w: [...inst.w], vis: inst.vis };
  if (inst.k === 'script') rec.src = inst.def?.src ?? '';
  return rec;
}
