// Values of the script language and their conversions. A value is a series (an array with one
// entry per bar, oldest first), a number, a text (string) or missing (null). Inside a series an
// entry that is not a finite number counts as missing wherever the entry is read.
import { isNum } from '../chart/ta.js';

export { isNum };

export const isSeries = Array.isArray;

/** The number a text spells: "14" is 14; an empty or wordy text is not a number. */
const textNum = (s) => (s.trim() === '' ? NaN : Number(s));

/** A single value as a number; missing stays missing. */
export function toNum(v) {
  if (typeof v === 'string') return textNum(v);
  return v === undefined ? null : v;
}

/** A value where one value is needed: a series gives its value at the last bar. */
export function last(v) {
  if (!isSeries(v)) return v === undefined ? null : v;
  return v.length ? v[v.length - 1] : null;
}

/** A value where one number is needed (length, offset, default, width, level); missing is NaN. */
export function one(v) {
  const x = toNum(last(v));
  return x === null ? NaN : x;
}

/** A number is true unless 0 or not-a-number; a text unless empty; missing is false. */
export function truthy(v) {
  if (typeof v === 'number') return v !== 0 && !Number.isNaN(v);
  if (typeof v === 'string') return v !== '';
  return false;
}

/** n entries of one value. */
export const fill = (n, v) => new Array(n).fill(v);

/** A value taken per bar: a series as it is, a single value repeated at every bar. */
export function ser(v, n) {
  return isSeries(v) ? v : fill(n, toNum(v));
}

/**
 * fn(entry, index) for every entry of a list, as `map` gives it (a gap stays a gap); into the list
 * itself when `reuse` (a series nothing else reads), so no second list is built.
 */
export function mapSeries(x, fn, reuse = false) {
  const out = reuse ? x : new Array(x.length);
  for (let i = 0; i < x.length; i++) {
    const v = x[i];
    if (v !== undefined || i in x) out[i] = fn(v, i);
  }
  return out;
}

/** An entry of a series as a value: not finite means missing. */
export const entry = (v) => (isNum(v) ? v : null);

/** Rounded to the nearest whole number, halves up. */
export const roundHalfUp = (x) => Math.round(x);

/**
 * fn per bar over two values, each a series or a single value standing for every bar: missing
 * where either side is missing; a result that is not finite becomes missing. The result goes into
 * `into` when given (one of the two series, which nothing else reads), else into a new list.
 */
export function perBar(a, b, n, fn, into = new Array(n)) {
  const out = into;
  if (isSeries(a) && isSeries(b)) {
    for (let i = 0; i < n; i++) {
      const x = a[i];
      const y = b[i];
      const r = isNum(x) && isNum(y) ? fn(x, y) : null;
      out[i] = isNum(r) ? r : null;
    }
  } else if (isSeries(a)) {
    if (b === null) return fill(n, null);
    for (let i = 0; i < n; i++) {
      const x = a[i];
      const r = isNum(x) ? fn(x, b) : null;
      out[i] = isNum(r) ? r : null;
    }
  } else {
    if (a === null) return fill(n, null);
    for (let i = 0; i < n; i++) {
      const y = b[i];
      const r = isNum(y) ? fn(a, y) : null;
      out[i] = isNum(r) ? r : null;
    }
  }
  return out;
}
