// The quote feed's rules that need no socket: where it may run, which address it may use, and
// which quotes it accepts.
import { SY, isSym, tick } from './instruments.js';

/** The quote server's path; its host is the maker's domain. */
export const FEED_PATH = '/ws/narx';

// Only a local server may replace the maker's: a stored address must never send the page elsewhere.
const LOCAL_URL = /^wss?:\/\/(localhost|127\.0\.0\.1)(:\d+)?\//;

/** The address to use: the stored override when it names a local server, else the default. */
export const feedUrl = (stored, fallback) => (typeof stored === 'string' && LOCAL_URL.test(stored) ? stored : fallback);

/**
 * True where the feed may connect: the desktop shell's page scheme, "capacitor:", or a web page
 * served from localhost, 127.0.0.1 or the maker's domain and its sub-domains.
 */
export function originOK({ protocol, hostname }, domain) {
  if (protocol === 'tvk:' || protocol === 'capacitor:') return true;
  if (protocol !== 'http:' && protocol !== 'https:') return false;
  const host = String(hostname).toLowerCase();
  const site = String(domain).toLowerCase();
  return host === 'localhost' || host === '127.0.0.1' || (site !== '' && (host === site || host.endsWith(`.${site}`)));
}

// Numbers and decimal texts only: JSON true, [1] or the hexadecimal "0x1" must not pass as a price.
const DECIMAL = /^\s*[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?\s*$/;

function num(v) {
  if (typeof v === 'number') return v;
  if (typeof v === 'string' && DECIMAL.test(v)) return Number(v);
  return NaN;
}

/** The largest factor by which one quote may move an instrument's price, either way. */
export const MAX_STEP = 1.5;

/** Whether a quoted mid is a plausible step from the current price (any mid when there is none). */
export const plausible = (mid, current) => !(current > 0) || (mid <= current * MAX_STEP && mid * MAX_STEP >= current);

/** The widest spread a quote may show, as a share of its mid. */
export const MAX_SPREAD = 0.01;

/** Whether a quoted spread is one a market could show: at most one per cent of the mid. */
export const narrowSpread = (sp, mid) => sp <= mid * MAX_SPREAD;

/** The longest text frame read, in characters; a longer one is dropped before it is parsed. */
export const FRAME_MAX = 1024 * 1024;

/**
 * A server quote [bid, ask, time ms] of symbol k as {mid, sp, ms}, or null when k is no instrument
 * or the prices are not a positive bid with an ask at or above it. `now` stands in for a missing time.
 */
export function readQuote(k, v, now) {
  if (!isSym(k) || !Array.isArray(v)) return null;
  const b = num(v[0]);
  const a = num(v[1]);
  if (!(b > 0 && a >= b && Number.isFinite(a))) return null;
  const dg = SY[k].dg;
  const sp = Math.max(Number((a - b).toFixed(dg + 1)), tick(k));
  const t = num(v[2]);
  return { mid: (a + b) / 2, sp, ms: Number.isFinite(t) && t !== 0 ? t : now };
}
