// Column widths of the record tables. A column is as wide as the widest value it can hold or the
// widest word of its heading, whichever is wider: headings may wrap between words (and after a
// hyphen), values never do. Widths come from text measurement, so they follow the language, and
// a table whose columns would not fit its area takes tighter cell spacing first.

/** Cell spacing, loosest first: horizontal padding of a cell a side and the headings' size, in px. */
export const CELL_FITS = Object.freeze([
  Object.freeze({ pad: 6, head: 10 }),
  Object.freeze({ pad: 4, head: 10 }),
  Object.freeze({ pad: 3, head: 9 }),
]);
/** Horizontal padding of a cell, both sides together, in px, as the style sheet sets it. */
export const CELL_PAD_PX = 2 * CELL_FITS[0].pad;
const HEAD_TRACK_EM = 0.12;
// Measured widths round down by up to a pixel, and a cell's border takes one.
const SLACK_PX = 2;

/** Headings: small capitals with a tracking of .12em, in the face of their column's values. */
export const headFont = (mono, px = CELL_FITS[0].head) => `700 ${px}px ${mono ? "'JetBrains Mono', monospace" : 'Figtree, sans-serif'}`;
export const HEAD_FONT = headFont(false);
export const HEAD_MONO = headFont(true);

/** The words a heading may break into: at spaces, and after a hyphen. */
export const headWords = (head) => String(head).split(/\s+|(?<=-)/).filter(Boolean);

/** Width of a heading's widest word as the style sheet sets it (capitals, tracked), `mono` in the figures' face. */
export function headPx(head, measure, { mono = false, px = CELL_FITS[0].head } = {}) {
  const font = headFont(mono, px);
  const word = (w) => measure(w.toUpperCase(), font) + w.length * HEAD_TRACK_EM * px;
  return Math.max(0, ...headWords(head).map(word));
}

/**
 * Width in px of a column with heading `head` whose values are `values`: each [text, font, extra
 * px beside the text (a chip's padding and tracking)], or a number (a fixed width, such as a row
 * of buttons). `measure(text, font)` answers a text's width; the heading is set in the figures'
 * face when `mono`, with the spacing `fit`.
 */
export function colPx(head, values, measure, { mono = false, fit = CELL_FITS[0] } = {}) {
  const widest = Math.max(0, ...values.map((v) => (typeof v === 'number' ? v : measure(v[0], v[1]) + (v[2] ?? 0))));
  return Math.ceil(Math.max(widest, headPx(head, measure, { mono, px: fit.head })) + 2 * fit.pad + SLACK_PX);
}

/**
 * The widths of a table's columns at each spacing of `CELL_FITS`, and their sums: `cols` are
 * [heading, values, mono] as `colPx` takes them.
 */
export function fitWidths(cols, measure) {
  const widths = CELL_FITS.map((fit) => cols.map(([head, values, mono]) => colPx(head, values, measure, { mono, fit })));
  return { widths, sums: widths.map((w) => w.reduce((a, b) => a + b, 0)) };
}

/**
 * Which spacing a table takes in an area `areaPx` wide, given the sums of its widths at each: the
 * loosest that fits, or `CELL_FITS.length` when none does (the table then takes the tightest and
 * scrolls sideways).
 */
export function fitIndex(sums, areaPx) {
  const i = sums.findIndex((sum) => sum <= areaPx);
  return i < 0 ? CELL_FITS.length : i;
}
