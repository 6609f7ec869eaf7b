// Calculation primitives over bar series. A value series has one entry per bar: a number, or
// null where there is no value. Every function returns a new list of its input's length.

const isNum = (v) => typeof v === 'number' && Number.isFinite(v);

// A window length below one (possible from script inputs) gives no values rather than garbage.
const winLen = (n) => (Number.isFinite(n) && n >= 1 ? Math.floor(n) : 0);

const nulls = (len) => new Array(len).fill(null);

/** The closes of a bar list. */
export function src(bars) {
  return bars.map((b) => b.close);
}

/**
 * Simple moving average of the last n values present; missing entries give null and are not
 * counted, so a series whose missing entries lead starts at its n-th value.
 */
export function sma(a, n) {
  const len = winLen(n);
  const out = nulls(a.length);
  if (!len) return out;
  const ring = new Array(len);
  let sum = 0;
  let count = 0;
  for (let i = 0; i < a.length; i++) {
    const v = a[i];
    if (!isNum(v)) continue;
    const slot = count % len;
    if (count >= len) sum -= ring[slot];
    ring[slot] = v;
    sum += v;
    count++;
    if (count >= len) out[i] = sum / len;
  }
  return out;
}

// Shared by ema and rma: seeded with the mean of the first n values present, then each further
// value steps the recursion; missing entries leave the state untouched.
function seeded(a, n, step) {
  const len = winLen(n);
  const out = nulls(a.length);
  if (!len) return out;
  let count = 0;
  let e = 0;
  for (let i = 0; i < a.length; i++) {
    const v = a[i];
    if (!isNum(v)) continue;
    if (count < len) {
      e += v;
      count++;
      if (count < len) continue;
      e /= len;
    } else {
      e = step(e, v, len);
    }
    out[i] = e;
  }
  return out;
}

const emaStep = (e, v, n) => {
  const k = 2 / (n + 1);
  return v * k + e * (1 - k);
};
const rmaStep = (e, v, n) => (e * (n - 1) + v) / n;

/** Exponential moving average, k = 2 / (n + 1), seeded with the mean of the first n values. */
export function ema(a, n) {
  return seeded(a, n, emaStep);
}

/** Wilder's smoothing: e = (e × (n − 1) + v) / n, seeded like `ema`. */
export function rma(a, n) {
  return seeded(a, n, rmaStep);
}

/** Linearly weighted moving average; a missing entry inside the window counts as 0. */
export function wma(a, n) {
  const len = winLen(n);
  const out = nulls(a.length);
  if (!len) return out;
  const denom = (len * (len + 1)) / 2;
  for (let i = len - 1; i < a.length; i++) {
    let sum = 0;
    for (let j = 0; j < len; j++) {
      const v = a[i - j];
      if (isNum(v)) sum += v * (len - j);
    }
    out[i] = sum / denom;
  }
  return out;
}

/** Highest high of the bars from max(0, i − n + 1) to i. */
export function hh(bars, i, n) {
  let best = -Infinity;
  for (let j = Math.max(0, i - winLen(n) + 1); j <= i; j++) if (bars[j].high > best) best = bars[j].high;
  return best;
}

/** Lowest low of the bars from max(0, i − n + 1) to i. */
export function ll(bars, i, n) {
  let best = Infinity;
  for (let j = Math.max(0, i - winLen(n) + 1); j <= i; j++) if (bars[j].low < best) best = bars[j].low;
  return best;
}

/** True range per bar; the first bar has no previous close and gives its high − low. */
export function trs(bars) {
  return bars.map((b, i) => {
    const range = b.high - b.low;
    if (i === 0) return range;
    const pc = bars[i - 1].close;
    return Math.max(range, Math.abs(b.high - pc), Math.abs(b.low - pc));
  });
}

/** Population deviation of the last n values around the given mean series. */
export function stdev(a, n, mean) {
  const len = winLen(n);
  const out = nulls(a.length);
  if (!len) return out;
  for (let i = len - 1; i < a.length; i++) {
    const m = mean[i];
    if (!isNum(m)) continue;
    let sum = 0;
    for (let j = i - len + 1; j <= i; j++) {
      const d = (isNum(a[j]) ? a[j] : 0) - m;
      sum += d * d;
    }
    out[i] = Math.sqrt(sum / len);
  }
  return out;
}

export { isNum };
