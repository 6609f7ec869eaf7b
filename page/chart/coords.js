// The mapping between chart pixels, bar times and prices that every overlay drawing uses. Bar i
// spans logical indices i − 0.5 … i + 0.5 with its start time at i − 0.5, so months of unequal
// length map exactly; beyond the bars the timeframe's nominal length extends the scale. The kit's
// own calls answer only whole indices and times that are bars, so they serve only as anchors.
import { S } from '../core/state.js';
import { TFM } from '../market/instruments.js';
import { nextTimes } from './bars.js';

/** Fractional logical index of time t over the bars; nom is the timeframe's nominal seconds. */
export function lgAt(bars, nom, t) {
  const n = bars.length;
  if (n === 0) return null;
  const first = bars[0];
  const last = bars[n - 1];
  if (t >= last.time) return n - 1 + (t - last.time) / nom - 0.5;
  if (t < first.time) return (t - first.time) / nom - 0.5;
  let lo = 0;
  let hi = n - 1;
  while (hi - lo > 1) {
    const mid = (lo + hi) >> 1;
    if (bars[mid].time <= t) lo = mid;
    else hi = mid;
  }
  return lo + (t - bars[lo].time) / (bars[lo + 1].time - bars[lo].time) - 0.5;
}

/** Time at fractional logical index lg over the bars (at least one). */
export function tAtLg(bars, nom, lg) {
  const n = bars.length;
  const x = lg + 0.5;
  if (x >= n - 1) return bars[n - 1].time + (x - (n - 1)) * nom;
  if (x < 0) return bars[0].time + x * nom;
  const i = Math.floor(x);
  return bars[i].time + (x - i) * (bars[i + 1].time - bars[i].time);
}

// The kit objects the pixel side reads; the chart binds them once it exists.
const kit = { ts: null, act: () => null, cw: null, scale: null, paneSize: null };

/** Binds the time scale, the active-series getter, the chart cell, the right price scale and the pane size. */
export function bindKit(parts) {
  Object.assign(kit, parts);
}

const nom = () => TFM[S.tf].s;

/** Fractional logical index of a time on the main chart, or null without bars. */
export const lgOf = (t) => lgAt(S.bars, nom(), t);

/** Time at a fractional logical index of the main chart (needs at least one bar). */
export const tOfLg = (lg) => tAtLg(S.bars, nom(), lg);

/** The n bar start times after the last bar of the main chart. */
export const futT = (n) => nextTimes(S.tf, S.bars[S.bars.length - 1].time, n);

/** X pixel of a fractional logical index, or null where the kit has no coordinate. */
export function lc(lg) {
  if (!kit.ts || lg == null || !Number.isFinite(lg)) return null;
  const i = Math.floor(lg);
  const a = kit.ts.logicalToCoordinate(i);
  const b = kit.ts.logicalToCoordinate(i + 1);
  if (a == null || b == null) return null;
  return a + (b - a) * (lg - i);
}

// While a view is held (a render of the overlay, in which the view does not move), the pixel of
// each time and of each price, and the plot's size, are found once: the drawings, their levels and
// the labels ask for the same anchors and edges again and again. Null when no view is held.
let held = null;

/** Runs `work` with the view held: each time's and each price's pixel and the plot's size are asked of the kit once. */
export function withViewHeld(work) {
  if (held) return work();
  held = { x: new Map(), y: new Map(), w: null, h: null };
  try {
    return work();
  } finally {
    held = null;
  }
}

// The pixel of `key` kept in `store`, found by `find` the first time.
function heldPixel(store, key, find) {
  let v = store.get(key);
  if (v === undefined) {
    v = find(key);
    store.set(key, v);
  }
  return v;
}

const xFound = (t) => lc(lgOf(t));

/** X pixel of a time (inside, before or beyond the bars), or null. */
export const xOf = (t) => (held ? heldPixel(held.x, t, xFound) : xFound(t));

/** Time under an x pixel, or null. */
export function tOf(x) {
  if (!kit.ts || S.bars.length === 0) return null;
  const near = kit.ts.coordinateToLogical(x);
  if (near == null) return null;
  const i = Math.round(near);
  const a = lc(i);
  const b = lc(i + 1);
  if (a == null || b == null) return null;
  const sp = b - a;
  return tOfLg(sp === 0 ? i : i + (x - a) / sp);
}

function yFound(price) {
  const s = kit.act();
  return s ? s.priceToCoordinate(price) ?? null : null;
}

/** Y pixel of a price on the active series, or null. */
export const yOf = (price) => (held ? heldPixel(held.y, price, yFound) : yFound(price));

/** Price at a y pixel on the active series, or null. */
export function pOf(y) {
  const s = kit.act();
  return s ? s.coordinateToPrice(y) ?? null : null;
}

const plotW = () => (kit.ts ? kit.ts.width() : 0);
// The kit keeps the plot's size from its own resize observer: reading it lays nothing out.
const plotH = () => (kit.paneSize ? kit.paneSize().height : 0);

/** Plot width in pixels. */
export const paneW = () => (held ? (held.w ??= plotW()) : plotW());

/** Plot height in pixels: the chart cell less the time axis. */
export const paneH = () => (held ? (held.h ??= plotH()) : plotH());

/** Height of the price chart's own band at the plot's top, above the indicator panes. */
export const mainH = () => paneH() * (1 - (S.paneTot ?? 0));

/** Width of the price axis in pixels. */
export const axisW = () => (kit.scale ? kit.scale.width() : 0);
