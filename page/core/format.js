// Text forms shared by the whole interface: escaping for markup, amounts, padded numbers, icons.

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

/** Text form of any value, safe inside markup and inside either kind of quoted attribute. */
export function esc(value) {
  return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

/** Whole absolute value with a plain space between groups of three digits: 1234567.5 → "1 234 568". */
export function grp(n) {
  return String(Math.round(Math.abs(n))).replace(/\B(?=(\d{3})+(?!\d))/g, ' ');
}

/** Two digits at least: 7 → "07". */
export function pad(n) {
  return String(n).padStart(2, '0');
}

const MINUS = '\u2212';

/** Dollar amount to the cent: −1234.5 → "−$1 234.50"; `sign` adds "+" to amounts above half a cent. */
export function money(n, sign = false) {
  const cents = Math.round(Math.abs(n) * 100);
  const prefix = n < -0.004 ? MINUS : sign && n > 0.004 ? '+' : '';
  return `${prefix}$${grp(Math.floor(cents / 100))}.${pad(cents % 100)}`;
}

/** Markup of an inline icon from the page's sprite. */
export function ic(id) {
  return `<svg class="pi" aria-hidden="true"><use href="#${esc(id)}"/></svg>`;
}
