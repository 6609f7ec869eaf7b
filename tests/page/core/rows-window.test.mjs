import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LONG_TABLE, SPARE_ROWS, SPARE_VIEWS, overDrawn, rowsInView, rowsLive, runsOut } from '../../../page/core/rows-window.js';

// A view of 10 rows of 40 px has SPARE_VIEWS views of rows drawn on each side; a view of 2 rows
// has SPARE_ROWS, the fewest.
const SPARE_10 = SPARE_VIEWS * 10;

test('a long table draws the rows in view and a margin of a few views; a short one draws all', () => {
  assert.ok(SPARE_10 > SPARE_ROWS && SPARE_ROWS > SPARE_VIEWS * 2, 'the cases below see both margins');
  const cases = [
    ['short table', LONG_TABLE, 5000, 400, 40, [0, LONG_TABLE]],
    ['top of a long table', 10_000, 0, 400, 40, [0, 10 + SPARE_10]],
    ['middle', 10_000, 40 * 5000, 400, 40, [5000 - SPARE_10, 5010 + SPARE_10]],
    ['scrolled to the end', 10_000, 40 * 9990, 400, 40, [9990 - SPARE_10, 10_000]],
    ['beyond the end (a shrunk list)', 1000, 40 * 5000, 400, 40, [990 - SPARE_10, 1000]],
    ['a low view: the fewest spare rows', 10_000, 40 * 5000, 80, 40, [5000 - SPARE_ROWS, 5002 + SPARE_ROWS]],
    ['a view lower than a row', 10_000, 40 * 5000, 10, 40, [5000 - SPARE_ROWS, 5001 + SPARE_ROWS]],
    ['no row height yet', 1000, 0, 400, 0, [0, 1000]],
  ];
  for (const [label, count, top, viewH, rowH, want] of cases) assert.deepEqual(rowsInView(count, top, viewH, rowH), want, label);
});

test('the drawn rows are redrawn only when the view nears their edge', () => {
  for (const [viewH, spare] of [[400, SPARE_10], [80, SPARE_ROWS]]) {
    const rows = viewH / 40;
    const drawn = rowsInView(10_000, 40 * 5000, viewH, 40);
    const at = (row) => runsOut(drawn, 10_000, 40 * row, viewH, 40);
    assert.equal(at(5000), false, `${rows} rows in view, in the middle`);
    assert.equal(at(5000 + Math.floor(spare / 2)), false, `${rows} rows in view, half the margin below left`);
    assert.equal(at(5000 + spare - 2), true, `${rows} rows in view, near the lower edge`);
    assert.equal(at(5000 - spare + 2), true, `${rows} rows in view, near the upper edge`);
  }
  assert.equal(runsOut([0, 10_000], 10_000, 40 * 9000, 400, 40), false, 'everything drawn');
});

test('rows drawn for a taller view than the one shown are drawn again; the rows a view needs are not', () => {
  const mid = 40 * 5000;
  const cases = [
    ['drawn for this view', rowsInView(10_000, mid, 80, 40), 10_000, 80, 40, false],
    ['drawn for a view five times as tall (before it was measured)', rowsInView(10_000, mid, 400, 40), 10_000, 80, 40, true],
    ['drawn for a lower view, now taller', rowsInView(10_000, mid, 80, 40), 10_000, 400, 40, false],
    ['a short table, all drawn', [0, LONG_TABLE], LONG_TABLE, 80, 40, false],
    ['no row height yet', [0, 1000], 1000, 80, 0, false],
  ];
  for (const [label, drawn, count, viewH, rowH, want] of cases) assert.equal(overDrawn(drawn, count, mid, viewH, rowH), want, label);
});

test('the tick refreshes the drawn rows crossing the view alone, never beyond the drawn ones', () => {
  // 10 rows of 40 px in view of 400 px.
  const cases = [
    ['top of the table', [0, 10 + SPARE_ROWS], 0, 400, 40, [0, 10]],
    ['middle', [5000 - SPARE_ROWS, 5010 + SPARE_ROWS], 40 * 5000, 400, 40, [5000, 5010]],
    ['half a row down: the rows cut at both edges too', [5000 - SPARE_ROWS, 5010 + SPARE_ROWS], 40 * 5000 + 20, 400, 40,
      [5000, 5011]],
    ['scrolled to the end', [9990 - SPARE_ROWS, 10_000], 40 * 9990, 400, 40, [9990, 10_000]],
    ['a view beyond the drawn rows (before their redraw)', [0, 50], 40 * 5000, 400, 40, [50, 50]],
    ['a view taller than the drawn rows', [100, 120], 40 * 100, 4000, 40, [100, 120]],
    ['no row height yet', [0, 50], 0, 400, 0, [0, 50]],
    ['no view height yet, as a closed panel opens', [5000 - SPARE_ROWS, 5010 + SPARE_ROWS], 40 * 5000, 0, 40,
      [5000 - SPARE_ROWS, 5010 + SPARE_ROWS]],
  ];
  for (const [label, drawn, top, viewH, rowH, want] of cases) assert.deepEqual(rowsLive(drawn, top, viewH, rowH), want, label);
});
