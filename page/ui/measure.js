// Text measurement for what the page lays out itself: the overlay's labels and the record
// tables' column widths. One canvas context measures every text, made on the first text measured.

let measure = null;
let lastFont = '';
// Widths measured, by font and text: the same labels come back frame after frame. Forgotten once
// a font has loaded (the widths change then) and whenever the store grows past its bound.
const widths = new Map();
const WIDTHS_MAX = 4000;
document.fonts?.addEventListener?.('loadingdone', () => widths.clear());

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
