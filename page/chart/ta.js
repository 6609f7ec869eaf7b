// Calculation primitives over bar series. A value series has one entry per bar: a number, or
// null where there is no value. Every function returns a list of its input's length: a new one,
// or, given the list of an earlier run (`out`) and the first index that changed since (`from`),
// that list with only the entries from `from` on computed again.

const isNum = (v) => typeof v === 'number' && Number.isFinite(v);

// A window length below one (possible from script inputs) gives no values rather than garbage.
const winLen = (n) => (Number.isFinite(n) && n >= 1 ? Math.floor(n) : 0);

const nulls = (len) => new Array(len).fill(null);

// A list of plain numbers, NaN where a calculation gives no value: every reader takes NaN, as null,
// for missing, and the list costs no collected object per entry. For lists no caller is handed.
const noNumbers = (len) => new Float64Array(len).fill(NaN);

/** True when a call continues an earlier run rather than starting a new list. */
const resumes = (out, from) => Array.isArray(out) && from > 0;

/**
 * fn(i, list) for every index from `from` on, into `out` (cut or grown to len); a new list of len
 * entries when there is no earlier run. fn may read the entries before i from the list.
 */
export function fillFrom(len, out, from, fn) {
  const list = resumes(out, from) ? out : nulls(len);
  list.length = len;
  for (let i = resumes(out, from) ? from : 0; i < len; i++) list[i] = fn(i, list);
  return list;
}

/** The closes of a bar list. */
export function src(bars, out, from) {
  return fillFrom(bars.length, out, from, (i) => bars[i].close);
}

// The window of the last len present values before index `end`, each in the slot that a running
// count of `count` values gives it.
function ringBefore(a, end, len, count) {
  const ring = new Array(len);
  let c = count;
  for (let j = end - 1; j >= 0 && c > count - len && c > 0; j--) if (isNum(a[j])) ring[--c % len] = a[j];
  return ring;
}

// The running average of the last len present values from index `start` on, into `st.out` (`none`
// where it has no value), continuing the running sum and count `st` holds before `start`; `keep`
// records them per index.
function smaFrom(a, len, st, start, keep, none = null) {
  let sum = start ? st.sum[start - 1] : 0;
  let count = start ? st.cnt[start - 1] : 0;
  const ring = len ? ringBefore(a, start, len, count) : [];
  for (let i = start; i < a.length; i++) {
    const v = a[i];
    st.out[i] = none;
    if (len && isNum(v)) {
      const slot = count % len;
      if (count >= len) sum -= ring[slot];
      ring[slot] = v;
      sum += v;
      count++;
      if (count >= len) st.out[i] = sum / len;
    }
    if (keep) {
      st.sum[i] = sum;
      st.cnt[i] = count;
    }
  }
  return st;
}

/**
 * A simple moving average with its running state: `out`, and per index the running sum and the
 * count of values present so far, so that a later call continues the sums exactly where they
 * stood (a sum computed afresh would round differently).
 */
export function smaState(a, n, prev, from) {
  const len = winLen(n);
  const go = resumes(prev?.out, from);
  const st = go ? prev : { out: nulls(a.length), sum: new Array(a.length), cnt: new Array(a.length) };
  for (const list of [st.out, st.sum, st.cnt]) list.length = a.length;
  return smaFrom(a, len, st, go ? from : 0, true);
}

/**
 * Simple moving average of the last n values present; missing entries give null and are not
 * counted, so a series whose missing entries lead starts at its n-th value.
 */
export function sma(a, n) {
  return smaFrom(a, winLen(n), { out: nulls(a.length) }, 0, false).out;
}

/** `sma` as plain numbers, NaN where `sma` gives null: for a list only a further calculation reads. */
export const smaNumbers = (a, n) => smaFrom(a, winLen(n), { out: noNumbers(a.length) }, 0, false, NaN).out;

// The state of a seeded recursion before index i, read back from an earlier run: the last value
// it gave, or, while it is still seeding, the value that index i completes (null before that).
function seededAt(a, out, i, len, step) {
  const v = a[i];
  if (!isNum(v)) return null;
  for (let j = i - 1; j >= 0; j--) if (isNum(out[j])) return step(out[j], v, len);
  let e = 0;
  let count = 0;
  for (let j = 0; j <= i; j++) {
    if (!isNum(a[j])) continue;
    e += a[j];
    count++;
  }
  return count === len ? e / len : null;
}

// Shared by ema and rma: seeded with the mean of the first n values present, then each further
// value steps the recursion; missing entries leave the state untouched.
function seeded(a, n, step, prev, from) {
  const len = winLen(n);
  if (resumes(prev, from)) return fillFrom(a.length, prev, from, (i) => (len ? seededAt(a, prev, i, len, step) : null));
  return seedInto(nulls(a.length), a, len, step);
}

// The seeded recursion into `out`, whose entries stay as they are where it gives no value.
function seedInto(out, a, len, step) {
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
export function ema(a, n, prev, from) {
  return seeded(a, n, emaStep, prev, from);
}

/** Wilder's smoothing: e = (e × (n − 1) + v) / n, seeded like `ema`. */
export function rma(a, n, prev, from) {
  return seeded(a, n, rmaStep, prev, from);
}

/** `rma` as plain numbers, NaN where `rma` gives null: for a list only a further calculation reads. */
export const rmaNumbers = (a, n) => seedInto(noNumbers(a.length), a, winLen(n), rmaStep);

/** Linearly weighted moving average; a missing entry inside the window counts as 0. */
export function wma(a, n, prev, from) {
  const len = winLen(n);
  const denom = (len * (len + 1)) / 2;
  return fillFrom(a.length, prev, from, (i) => {
    if (!len || i < len - 1) return null;
    let sum = 0;
    for (let j = 0; j < len; j++) {
      const v = a[i - j];
      if (isNum(v)) sum += v * (len - j);
    }
    return sum / denom;
  });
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
export function trs(bars, prev, from) {
  return fillFrom(bars.length, prev, from, (i) => {
    const b = bars[i];
    const range = b.high - b.low;
    if (i === 0) return range;
    const pc = bars[i - 1].close;
    return Math.max(range, Math.abs(b.high - pc), Math.abs(b.low - pc));
  });
}

/** Population deviation of the last n values around the given mean series. */
export function stdev(a, n, mean, prev, from) {
  const len = winLen(n);
  return fillFrom(a.length, prev, from, (i) => {
    const m = mean[i];
    if (!len || i < len - 1 || !isNum(m)) return null;
    let sum = 0;
    for (let j = i - len + 1; j <= i; j++) {
      const d = (isNum(a[j]) ? a[j] : 0) - m;
      sum += d * d;
    }
    return Math.sqrt(sum / len);
  });
}

/**
 * One calculation over bars that may continue an earlier one: `memo` keeps every list of the
 * calculation by name, and `from` is the first bar that changed since it ran. Without a memo, or
 * from bar 0 or 1 (whose neighbours seed some recursions), everything is computed afresh.
 */
export class Run {
  constructor(memo = null, from = 0) {
    this.memo = memo ?? {};
    this.from = memo && from > 1 ? from : 0;
  }

  keep(key, calc) {
    const list = calc(this.from ? this.memo[key] : undefined, this.from);
    this.memo[key] = list;
    return list;
  }

  /** fn(i, list) per index, as `fillFrom`. */
  each(key, len, fn) {
    return this.keep(key, (prev, from) => fillFrom(len, prev, from, fn));
  }

  /** fn(i) from index `start` on, null before. */
  after(key, len, start, fn) {
    return this.each(key, len, (i) => (i >= start ? fn(i) : null));
  }

  /** fn(x, y) where both series have a value, null elsewhere. */
  zip(key, fn, a, b) {
    return this.each(key, a.length, (i) => (isNum(a[i]) && isNum(b[i]) ? fn(a[i], b[i]) : null));
  }

  src(key, bars) { return this.keep(key, (prev, from) => src(bars, prev, from)); }

  trs(key, bars) { return this.keep(key, (prev, from) => trs(bars, prev, from)); }

  sma(key, a, n) { return this.keep(key, (prev, from) => smaState(a, n, prev, from)).out; }

  ema(key, a, n) { return this.keep(key, (prev, from) => ema(a, n, prev, from)); }

  rma(key, a, n) { return this.keep(key, (prev, from) => rma(a, n, prev, from)); }

  wma(key, a, n) { return this.keep(key, (prev, from) => wma(a, n, prev, from)); }

  stdev(key, a, n, mean) { return this.keep(key, (prev, from) => stdev(a, n, mean, prev, from)); }
}

export { isNum };
