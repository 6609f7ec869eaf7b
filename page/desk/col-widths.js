// Column widths of the record tables. A column is as wide as the widest value it can hold or the
// widest word of its heading, whichever is wider: headings may wrap between words (and after a
// hyphen), values never do. Widths come from text measurement, so they follow the language.

/** Horizontal padding of a cell, both sides together, in px (the style sheet's 6 px a side). */
export const CELL_PAD_PX = 12;
/** Headings: small capitals with a tracking of .12em, in the face of their column's values. */
export const HEAD_FONT = '700 10px Figtree, sans-serif';
export const HEAD_MONO = "700 10px 'JetBrains Mono', monospace";
const HEAD_TRACK_EM = 0.12;
const HEAD_FONT_PX = 10;
// Measured widths round down by up to a pixel, and a cell's border takes one.
const SLACK_PX = 2;

/** The words a heading may break into: at spaces, and after a hyphen. */
export const headWords = (head) => String(head).split(/\s+|(?<=-)/).filter(Boolean);

/** Width of a heading's widest word as the style sheet sets it (capitals, tracked) in `font`. */
export function headPx(head, measure, font = HEAD_FONT) {
  const word = (w) => measure(w.toUpperCase(), font) + w.length * HEAD_TRACK_EM * HEAD_FONT_PX;
  return Math.max(0, ...headWords(head).map(word));
}

/**
 * Width in px of a column with heading `head` whose values are `values`: each [text, font, extra
 * px beside the text (a chip's padding and tracking)], or a number (a fixed width, such as a row
 * of buttons). `measure(text, font)` answers a text's width; the heading is set in `headFont`.
 */
export function colPx(head, values, measure, headFont = HEAD_FONT) {
  const widest = Math.max(0, ...values.map((v) => (typeof v === 'number' ? v : measure(v[0], v[1]) + (v[2] ?? 0))));
  return Math.ceil(Math.max(widest, headPx(head, measure, headFont)) + CELL_PAD_PX + SLACK_PX);
}
