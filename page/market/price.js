// One deterministic price path per instrument, a function of time alone, so every timeframe, the
// mini charts and the market tick agree. Normalised once at load so the price then equals `ref`.
import { H, vn } from '../core/hash.js';
import { SY, KEYS } from './instruments.js';

/** Noise periods of the path in seconds, shortest first. */
export const PER = Object.freeze([4, 15, 60, 240, 900, 3600, 14400, 57600, 230400, 921600, 3686400,
  14745600, 58982400]);
// The two slowest layers weigh less, so months of drift stay within a trader's sense of the market.
const WEIGHT = Object.freeze(PER.map((per) => (per > 4000000 ? 0.32 : 0.62)));
const DAY = 86400;
// Each layer's amplitude per unit of volatility, worked out once: the path is read thousands of
// times when a bar history is built.
const ROOT = Object.freeze(PER.map((per) => Math.sqrt(per / DAY)));

/**
 * The time the path is normalised at, in Unix seconds: the first start's load time, kept so that
 * every start and every window shows one market. Set once by `initModel`.
 */
export let T0 = 0;

/** The path's logarithmic value of instrument k at time t (seconds). */
export function lp(k, t) {
  const { vol, seed } = SY[k];
  let sum = 0;
  for (let i = 0; i < PER.length; i++) sum += vol * ROOT[i] * WEIGHT[i] * vn((seed + 101 * i) >>> 0, t / PER[i]);
  return sum;
}

/** The model mid of instrument k at any time t; reads `ref` afresh, so anchoring scales the whole path. */
export const P = (k, t) => SY[k].ref * Math.exp(lp(k, t) - SY[k].l0);

/**
 * `P(k, ·)` to the last bit, for many times close to each other, as a bar history reads the path:
 * each layer keeps the two lattice values its last time lay between, which the next time mostly
 * shares, since most periods are far longer than the steps between the times.
 */
export function pricePath(k) {
  const { vol, seed } = SY[k];
  const n = PER.length;
  const per = Float64Array.from(PER);
  const amp = Float64Array.from(PER, (_, i) => vol * ROOT[i] * WEIGHT[i]);
  const base = Float64Array.from(PER, (_, i) => Math.imul((seed + 101 * i) >>> 0, 7919) >>> 0);
  const knot = new Float64Array(n).fill(NaN);
  const left = new Float64Array(n);
  const right = new Float64Array(n);
  return (t) => {
    let sum = 0;
    for (let i = 0; i < n; i++) {
      const x = t / per[i];
      const at = Math.floor(x);
      if (at !== knot[i]) {
        left[i] = at === knot[i] + 1 ? right[i] : H(base[i] + at);
        right[i] = H(base[i] + at + 1);
        knot[i] = at;
      }
      const f = x - at;
      sum += amp[i] * (left[i] + (right[i] - left[i]) * (f * f * (3 - 2 * f)));
    }
    return SY[k].ref * Math.exp(sum - SY[k].l0);
  };
}

/** The current bid of instrument k. */
export const bid = (k) => SY[k].p - SY[k].sp / 2;

/** The current ask of instrument k. */
export const ask = (k) => SY[k].p + SY[k].sp / 2;

/**
 * Fixes the normalisation time t0 and, for every instrument, the path offset, the current and
 * previous mid at the moment `now` and the day open (the model price at 00:00 UTC of that day).
 */
export function initModel(t0, now = t0) {
  T0 = t0;
  const dayStart = Math.floor(now / DAY) * DAY;
  for (const k of KEYS) {
    const r = SY[k];
    r.l0 = lp(k, t0);
    r.p = P(k, now);
    r.prev = r.p;
    r.open = P(k, dayStart);
  }
}

/** A stored normalisation time when it is a finite time not after now, else null. */
export const readT0 = (v, now) => (typeof v === 'number' && Number.isFinite(v) && v >= 0 && v <= now ? v : null);

/**
 * The model's next mid for the tick at time n: the path plus a jitter from the standard normal g.
 * `path` is the path's mid at n when the caller has it already (from a kept `pricePath`).
 */
export const modelNext = (k, n, g, path = P(k, n)) => path * (1 + SY[k].vol * Math.sqrt(4 / DAY) * g * 0.35);
