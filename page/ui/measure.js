// Text measurement for what the page lays out itself: the overlay's labels and the record
// tables' column widths. One canvas context measures every text, made on the first text measured.

let measure = null;
let lastFont = '';
// Widths measured, by font and text: the same labels come back frame after frame. Forgotten once
// a font has loaded (the widths change then) and whenever the store grows past its bound.
const widths = new Map();
const WIDTHS_MAX = 4000;
document.fonts?.addEventListener?.('loadingdone', () => widths.clear());

// Every digit of a face with tabular figures is as wide as "0".
const DIGITS = /[0-9]/g;

/**
 * Width in pixels of a text in a CSS font whose digits all have one width (the monospace face): a
 * figure that moved (a result, a price) has the width of the one measured before it.
 */
export const figureWidth = (text, font) => textWidth(String(text).replace(DIGITS, '0'), font);

/** Width in pixels of a text in a CSS font. */
export function textWidth(text, font) {
  const key = `${font}\n${text}`;
  let w = widths.get(key);
  if (w !== undefined) return w;
  measure ??= document.createElement('canvas').getContext('2d');
  // Setting the font parses it again each time, even the same one.
  if (lastFont !== font) {
    measure.font = font;
    lastFont = font;
  }
  w = measure.measureText(String(text)).width;
  if (widths.size >= WIDTHS_MAX) widths.clear();
  widths.set(key, w);
  return w;
}
