// Reading the numbers a trader types, and rounding money to the cent.

const LEADING_DECIMAL = /^[-+]?(\d+(\.\d*)?|\.\d+)/;

/**
 * A typed price or volume: blanks trimmed, the first comma read as a decimal point, the leading
 * decimal number taken ("1.5abc" → 1.5); null for an empty field, NaN when no number leads.
 */
export function num(value) {
  if (value == null) return null;
  const text = String(value).trim().replace(',', '.');
  if (text === '') return null;
  const m = text.match(LEADING_DECIMAL);
  return m ? Number(m[0]) : NaN;
}

// Twelve significant digits drop the binary noise of sums (2.675 × 100 = 267.4999…) before the
// half-up rounding, so an amount that reads as half a cent rounds up as the trader expects.
const clean = (x) => Number(x.toPrecision(12));

/** Rounded to two decimals, halves upward: the cent of booked money, the step of a volume. */
export function cents(v) {
  // Adding 0 turns the −0 of a rounded −0.004 into 0.
  return Math.round(clean(v * 100)) / 100 + 0;
}

/** Tolerance for comparing money sums that should be equal but carry binary noise. */
export const EPS = 1e-9;
