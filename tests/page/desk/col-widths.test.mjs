import test from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  CELL_FITS, CELL_PAD_PX, HEAD_FONT, HEAD_MONO, colPx, fitIndex, fitWidths, headFont, headPx, headWords,
} from '../../../page/desk/col-widths.js';

// A measure of 5 px a character in every font, 7 in the heading font: widths are easy to read.
const measure = (text, font) => text.length * (font === HEAD_FONT ? 7 : 5);
const PAD = CELL_PAD_PX + 2;

test('the module imports nothing', () => {
  const src = readFileSync(new URL('../../../page/desk/col-widths.js', import.meta.url), 'utf8');
  assert.deepEqual([...src.matchAll(/^import /gm)], []);
});

test('a heading breaks at spaces and after hyphens', () => {
  for (const [head, words] of [['Zararni cheklash', ['Zararni', 'cheklash']], ['Тейк-профит', ['Тейк-', 'профит']],
    ['Current  price', ['Current', 'price']], ['P/L', ['P/L']], ['', []]]) {
    assert.deepEqual(headWords(head), words, head);
  }
});

test("a heading's width is its widest word in capitals with the tracking", () => {
  // "cheklash": 8 characters of 7 px, and 1.2 px of tracking each.
  assert.equal(headPx('Zararni cheklash', measure), 8 * 7 + 8 * 1.2);
  assert.equal(headPx('', measure), 0);
});

test('a heading in the figures\' face is measured in it', () => {
  const mono = (text, font) => text.length * (font === HEAD_MONO ? 6 : 5);
  assert.equal(headPx('Hajm', mono, { mono: true }), 4 * 6 + 4 * 1.2);
  assert.equal(colPx('Hajm', [], mono, { mono: true }), Math.ceil(4 * 7.2) + PAD);
});

test('a column takes its widest value or its heading, whichever is wider, and the padding', () => {
  const cases = [
    // [heading, values, width]
    ['Hajm', [['0.10', 'mono'], ['1000.00', 'mono']], 7 * 5 + PAD],
    ['Zararni cheklash', [['1.16265', 'mono']], Math.ceil(8 * 8.2) + PAD],
    ['Turi', [['Limitli sotib olish', 'tag', 12]], 19 * 5 + 12 + PAD],
    ['', [58], 58 + PAD],
    ['Muddat', [], Math.ceil(6 * 8.2) + PAD],
  ];
  for (const [head, values, px] of cases) assert.equal(colPx(head, values, measure), px, head);
});

test('tighter spacing narrows the padding, and a smaller heading its tracking and its measure', () => {
  // Headings measured at their size: 0.7 px a character and a pixel of size.
  const sized = (text, font) => text.length * (font.startsWith('700') ? 0.7 * parseFloat(font.split(' ')[1]) : 5);
  const tight = CELL_FITS.at(-1);
  assert.equal(headFont(false, tight.head), `700 ${tight.head}px Figtree, sans-serif`);
  const head = (px) => Math.ceil(8 * 0.7 * px + 8 * 0.12 * px);
  for (const fit of CELL_FITS) {
    const pad = 2 * fit.pad + 2;
    assert.equal(colPx('Zararni cheklash', [['1.16', 'mono']], sized, { fit }), head(fit.head) + pad, `heading, ${fit.pad}`);
    assert.equal(colPx('Hajm', [['1000.00', 'mono']], sized, { fit }), 35 + pad, `value, ${fit.pad}`);
  }
});

test('a table takes the loosest spacing its columns fit, or is marked too wide past the tightest', () => {
  const cols = [['Hajm', [['1000.00', 'mono']], true], ['', [52], false]];
  const { widths, sums } = fitWidths(cols, measure);
  assert.equal(widths.length, CELL_FITS.length);
  assert.deepEqual(sums, widths.map((w) => w[0] + w[1]));
  assert.ok(sums.every((sum, i) => i === 0 || sum < sums[i - 1]), 'each step narrower');
  const cases = [
    // [area, spacing]
    [Infinity, 0],
    [sums[0], 0],
    [sums[0] - 1, 1],
    [sums[1], 1],
    [sums.at(-1), CELL_FITS.length - 1],
    [sums.at(-1) - 1, CELL_FITS.length],
    [0, CELL_FITS.length],
  ];
  for (const [area, step] of cases) assert.equal(fitIndex(sums, area), step, `area ${area}`);
});
