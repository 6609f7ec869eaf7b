// Synthetic bar history from the deterministic price model: every timeframe samples the same path,
// so a bar's open is the same price whichever timeframe asks at that instant.
import { H } from '../core/hash.js';
import { SY, TFM, bStart, bNext, bPrev } from '../market/instruments.js';
import { pricePath } from '../market/price.js';

const DAY = 86400;
const SAMPLES = 10;

/** Bars a history holds for timeframe c: fewer for the long bars, whose path would drift too far. */
export const barCount = (c) => (c === '1M' ? 240 : c === '1W' ? 400 : 600);

/** The n bar start times that follow the bar starting at t, for timeframe c. */
export function nextTimes(c, t, n) {
  const out = [];
  for (let i = 0; i < n; i++) out.push((t = bNext(c, t)));
  return out;
}

function startTimes(c, now) {
  const times = [bStart(c, now)];
  while (times.length < barCount(c)) times.push(bPrev(c, times[times.length - 1]));
  return times.reverse();
}

/**
 * The bar history of instrument k at timeframe c up to `now` (Unix seconds): one bar per bucket,
 * each close equal to the next open, the last bar live and closing at the current mid.
 */
export function genBars(k, c, now) {
  return barHistory(k, c, now).bars;
}

// What a history's prices depend on besides their times: the anchoring of the instrument's path.
const pathMark = (k) => `${SY[k].ref} ${SY[k].l0}`;

// The closed bars of a kept history by start time, when it was built under the path's anchoring now.
function closedBars(k, kept) {
  if (!kept || kept.mark !== pathMark(k)) return new Map();
  return new Map(kept.bars.slice(0, -1).map((b) => [b.time, b]));
}

// One bar of instrument k from t0 to t1: it opens at `open` and closes at `close`, and its high and
// low come from the path `at`, which stands at `end` at t1, sampled across it.
function pricedBar(k, c, t0, t1, open, end, close, at) {
  const { seed, vol } = SY[k];
  const nom = TFM[c].s;
  const ext = vol * Math.sqrt(nom / SAMPLES / DAY) * 0.9;
  const volBase = vol * Math.sqrt(nom / DAY);
  let h = Math.max(open, end);
  let l = Math.min(open, end);
  for (let j = 1; j < SAMPLES; j++) {
    const v = at(t0 + ((t1 - t0) * j) / SAMPLES);
    if (v > h) h = v;
    if (v < l) l = v;
  }
  return {
    time: t0,
    open,
    high: Math.max(h, close) * (1 + ext * Math.abs(H((seed ^ t0) >>> 0))),
    low: Math.min(l, close) * (1 - ext * Math.abs(H((seed ^ (t0 + 7)) >>> 0))),
    close,
    volume: (300 + 700 * Math.abs(H(seed + 3 * t0)))
      * (1 + Math.abs(close - open) / (open * volBase)) * Math.sqrt(nom / 60),
  };
}

// The live bar of the bucket starting at t0, opening at `open`: up to now, closing at the current mid.
function liveBar(k, c, t0, now, open, at) {
  const t1 = Math.min(bNext(c, t0), now);
  return pricedBar(k, c, t0, t1, open, at(t1), SY[k].p, at);
}

// A kept history still ending in the bucket of now, under the path's anchoring now: its closed bars
// are the new window's, so only the live bar is priced again (a chart switched to and back).
function sameWindow(k, c, now, kept) {
  const n = kept?.bars.length ?? 0;
  return n === barCount(c) && kept.mark === pathMark(k) && kept.bars[n - 1].time === bStart(c, now);
}

/**
 * The history of `genBars` with the mark of the path it was built on: { mark, bars }. Given an
 * earlier history of the same instrument and timeframe (`kept`, whose bars nobody changed), its
 * closed bars that the new window still holds are taken as they are and only the others are
 * priced: the bars are the same to the last bit. The bars may be `kept`'s own objects.
 */
export function barHistory(k, c, now, kept = null) {
  const at = pricePath(k);
  if (sameWindow(k, c, now, kept)) {
    const closedOnes = kept.bars.slice(0, -1);
    const live = liveBar(k, c, kept.bars.at(-1).time, now, closedOnes.at(-1).close, at);
    return { mark: pathMark(k), bars: [...closedOnes, live] };
  }
  const times = startTimes(c, now);
  const last = times.length - 1;
  const closed = closedBars(k, kept);
  // A bar's close is the price at the next bar's start, that bar's open: each start is priced once.
  let open = null;
  const bars = times.map((t0, i) => {
    const old = i < last ? closed.get(t0) : undefined;
    if (old) {
      open = old.close;
      return old;
    }
    open ??= at(t0);
    if (i === last) return liveBar(k, c, t0, now, open, at);
    const end = at(times[i + 1]);
    const bar = pricedBar(k, c, t0, times[i + 1], open, end, end, at);
    open = end;
    return bar;
  });
  return { mark: pathMark(k), bars };
}

/** Heikin-Ashi form of a bar list: same length and times, no volume. */
export function heikin(bars) {
  const out = [];
  let prev = null;
  for (const b of bars) {
    const close = (b.open + b.high + b.low + b.close) / 4;
    const open = prev ? (prev.open + prev.close) / 2 : (b.open + b.close) / 2;
    prev = { time: b.time, open, high: Math.max(b.high, open, close), low: Math.min(b.low, open, close), close };
    out.push(prev);
  }
  return out;
}
