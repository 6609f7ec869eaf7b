// Text forms shared by the whole interface: escaping for markup, amounts, padded numbers, icons.

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
const UNSAFE = /[&<>"']/;

/** Text form of any value, safe inside markup and inside either kind of quoted attribute. */
export function esc(value) {
  const text = String(value);
  // Most values (colours, numbers, ids) need nothing: they are given back as they are.
  return UNSAFE.test(text) ? text.replace(/[&<>"']/g, (c) => ESCAPES[c]) : text;
}

/** Most characters a name of a layout or a script keeps. */
export const NAME_MAX = 64;

/** A name as kept: its first NAME_MAX characters. */
export const cutName = (name) => String(name).slice(0, NAME_MAX);

/** Whole absolute value with a plain space between groups of three digits: 1234567.5 → "1 234 568". */
export function grp(n) {
  return wholeDigits(Math.round(Math.abs(n))).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

// From 1e21 on, String() writes a number with an exponent ("1e+23"), which no grouping can read.
// The formatter is made on first need: making one costs the page's start several milliseconds.
let wholeFormat = null;
function wholeDigits(n) {
  if (n < 1e21) return String(n);
  wholeFormat ??= new Intl.NumberFormat('en-US', { useGrouping: false, maximumFractionDigits: 0 });
  return wholeFormat.format(n);
}

/** Two digits at least: 7 → "07". */
export function pad(n) {
  return String(n).padStart(2, '0');
}

const MINUS = '\u2212';

/** What a figure that is no finite number shows: the empty-cell mark. */
export const NO_FIGURE = '—';

// Twelve significant digits drop the binary noise of sums (2.675 × 100 = 267.4999…) before the
// half-up rounding, so an amount that reads as half a cent rounds up as the trader expects.
const clean = (x) => Number(x.toPrecision(12));

/** Rounded to two decimals, halves upward: the cent of booked money, the step of a volume. */
export function cents(v) {
  // Adding 0 turns the −0 of a rounded −0.004 into 0.
  return Math.round(clean(v * 100)) / 100 + 0;
}

/**
 * Dollar amount to the cent, rounded as the account books it: −1234.5 → "−$1 234.50"; `sign`
 * adds "+" to amounts of a cent or more. A value that is no finite number shows the empty mark.
 */
export function money(n, sign = false) {
  const whole = typeof n === 'number' ? Math.round(Math.abs(cents(n)) * 100) : NaN;
  if (!Number.isFinite(whole)) return NO_FIGURE;
  const prefix = n < 0 && whole > 0 ? MINUS : sign && n > 0 && whole > 0 ? '+' : '';
  // Past the integers a number holds exactly, cents are noise: the amount shows in whole dollars.
  if (whole > Number.MAX_SAFE_INTEGER) return `${prefix}$${grp(n)}.00`;
  return `${prefix}$${grp(Math.floor(whole / 100))}.${pad(whole % 100)}`;
}

/** A figure with fixed decimals; one that is no finite number shows the empty mark. */
export const fixed = (v, digits) => (typeof v === 'number' && Number.isFinite(v) ? v.toFixed(digits) : NO_FIGURE);

/** A share in per cent with two decimals: 12.345 → "12.35%"; the empty mark for no finite number. */
export const percent = (v) => (typeof v === 'number' && Number.isFinite(v) ? `${v.toFixed(2)}%` : NO_FIGURE);

/** Markup of an inline icon from the page's sprite. */
export function ic(id) {
  return `<svg class="pi" aria-hidden="true"><use href="#${esc(id)}"/></svg>`;
}

/** The day change of a mid against the day's opening: "+0.25%" rising (or flat), "−1.10%" falling. */
export function dayChange(p, open) {
  const ch = ((p - open) / open) * 100;
  const up = !(ch < 0);
  if (!Number.isFinite(ch)) return { text: NO_FIGURE, cls: '' };
  return { text: `${up ? '+' : MINUS}${Math.abs(ch).toFixed(2)}%`, cls: up ? 'up' : 'down' };
}
