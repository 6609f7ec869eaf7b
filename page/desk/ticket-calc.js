// Figures the watchlist, account bar and order ticket show, from plain numbers. Pure.
import { NO_FIGURE, money, percent } from '../core/format.js';

export { dayChange } from '../core/format.js';

const MINUS = '\u2212';

/** A signed number with fixed decimals: 1.25 → "+1.3", −0.04 → "0.0", −2 → "−2.0". */
export function signed(x, digits) {
  if (!Number.isFinite(x)) return NO_FIGURE;
  const r = Number(Math.abs(x).toFixed(digits));
  const sign = r === 0 ? '' : x > 0 ? '+' : MINUS;
  return `${sign}${r.toFixed(digits)}`;
}

/** The volume after one step of the lot buttons: 0.1 lot from 1 lot on, else 0.01; never below 0.01. */
export function lotStep(v, dir) {
  const step = v >= 1 ? 0.1 : 0.01;
  return Math.max(0.01, Math.round((v + step * dir) * 100) / 100);
}

/**
 * The default prices of a pending order for quotes q = {p, ask, bid, vol, tick}: kind "limit",
 * "stop" or "sl" (stop-limit) and direction d. A stop-limit's limit lies half the offset inside.
 */
export function pendDefaults(kind, d, q) {
  const off = Math.max(10 * q.tick, q.p * q.vol * 0.15);
  const beyond = kind === 'limit' ? -1 : 1;
  const price = d > 0 ? q.ask + beyond * off : q.bid - beyond * off;
  const limit = kind === 'sl' ? price - (d * off) / 2 : null;
  return { price, limit };
}

/**
 * The price move a stop-loss ("sl") or take-profit ("tp") at v stands for, signed as a result.
 * dir is the pending order's direction, or null in market mode where it follows from v against
 * the mid; ref is the pending entry price, or null to enter at the ask or bid. Null when v is no number.
 */
export function stopMove(which, v, { dir, ref, mid, ask, bid }) {
  if (!Number.isFinite(v)) return null;
  // A stop below the mid guards a buy; a target above the mid is a buy's.
  const buy = which === 'sl' ? v < mid : v > mid;
  const d = dir ?? (buy ? 1 : -1);
  const px = Number.isFinite(ref) ? ref : d > 0 ? ask : bid;
  return (v - px) * d;
}

/** A stop hint: the signed amount and its share of the starting balance, rise or fall class. */
export function stopHint(val, start) {
  const pct = percent((Math.abs(val) / start) * 100);
  return { text: `${money(val, true)} · ${pct}`, cls: val >= 0 ? 'up' : 'down' };
}

/** A dollar amount without its "$": "−1 234.50". */
export const plain = (n) => money(n).replace('$', '');
