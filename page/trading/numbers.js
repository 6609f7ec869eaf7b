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

// Money is rounded where it is shown as well as where it is booked, by the one rule.
export { cents } from '../core/format.js';

/** Tolerance for comparing money sums that should be equal but carry binary noise. */
export const EPS = 1e-9;
