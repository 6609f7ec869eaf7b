import test from 'node:test';
import assert from 'node:assert/strict';
import { S } from '../../../page/core/state.js';
import { lgAt, tAtLg, bindKit, lgOf, tOfLg, lc, xOf, tOf, futT, yOf, withViewHeld } from '../../../page/chart/coords.js';

const MONTH = 2629800;
const bar = (time) => ({ time, open: 1, high: 1, low: 1, close: 1, volume: 1 });
// Month bars with their true, unequal lengths: Jan, Feb (28 days), Mar, Apr 2025.
const MONTHS = [Date.UTC(2025, 0, 1), Date.UTC(2025, 1, 1), Date.UTC(2025, 2, 1), Date.UTC(2025, 3, 1)]
  .map((ms) => bar(ms / 1000));
// Uneven bars: a gap of three buckets after the second bar.
const GAPPED = [0, 60, 240, 300].map(bar);

test('a bar start maps to its index less a half', () => {
  MONTHS.forEach((b, i) => assert.equal(lgAt(MONTHS, MONTH, b.time), i - 0.5));
  GAPPED.forEach((b, i) => assert.equal(lgAt(GAPPED, 60, b.time), i - 0.5));
  assert.equal(lgAt([], 60, 0), null);
});

test('inside the history the mapping follows each bar\'s own length', () => {
  const midFeb = MONTHS[1].time + 14 * 86400;
  assert.equal(lgAt(MONTHS, MONTH, midFeb), 1);
  assert.equal(lgAt(GAPPED, 60, 150), 1);
});

test('beyond the bars the nominal length extends the scale both ways', () => {
  const last = MONTHS[3].time;
  assert.equal(lgAt(MONTHS, MONTH, last + 2 * MONTH), 4.5);
  assert.equal(lgAt(MONTHS, MONTH, MONTHS[0].time - MONTH), -1.5);
  assert.equal(tAtLg(MONTHS, MONTH, 5.5), last + 3 * MONTH);
});

test('time to index and back returns the time inside, before and beyond the bars', () => {
  const cases = [
    [MONTHS, MONTH, [MONTHS[0].time - 3 * MONTH, MONTHS[0].time, MONTHS[1].time + 1234567, MONTHS[2].time + 0.5,
      MONTHS[3].time, MONTHS[3].time + 17 * MONTH + 99]],
    [GAPPED, 60, [-600, 0, 59.5, 61, 200, 300, 301, 10000]],
    [[bar(500)], 60, [0, 499, 500, 560, 9999]],
  ];
  for (const [bars, nom, times] of cases) {
    for (const t of times) assert.ok(Math.abs(tAtLg(bars, nom, lgAt(bars, nom, t)) - t) < 1e-6, `t=${t}`);
  }
});

// A kit stand-in that, like the real one, answers only whole logical indices.
const fakeScale = {
  logicalToCoordinate: (i) => (Number.isInteger(i) ? 100 + 9 * i : 0),
  coordinateToLogical: (x) => Math.round((x - 100) / 9),
};

test('pixels follow the fractional index and times beyond the last bar', () => {
  S.tf = '1M';
  S.bars = MONTHS;
  bindKit({ ts: fakeScale });
  assert.equal(lc(2.25), 100 + 9 * 2.25);
  assert.equal(xOf(MONTHS[2].time), 100 + 9 * 1.5);
  const future = MONTHS[3].time + 4.25 * MONTH;
  assert.ok(Math.abs(xOf(future) - (100 + 9 * 6.75)) < 1e-9);
  for (const t of [MONTHS[0].time - MONTH / 3, MONTHS[1].time + 86400 * 3.5, future]) {
    assert.ok(Math.abs(tOf(xOf(t)) - t) < 1e-3, `t=${t}`);
  }
  assert.equal(lgOf(MONTHS[1].time), 0.5);
  assert.equal(tOfLg(0.5), MONTHS[1].time);
  assert.deepEqual(futT(2), [Date.UTC(2025, 4, 1) / 1000, Date.UTC(2025, 5, 1) / 1000]);
});

test('no bars or no kit coordinate give no pixel and no time', () => {
  S.bars = [];
  bindKit({ ts: fakeScale });
  assert.equal(xOf(0), null);
  assert.equal(tOf(120), null);
  S.bars = GAPPED;
  S.tf = '1m';
  bindKit({ ts: { logicalToCoordinate: () => null, coordinateToLogical: () => null } });
  assert.equal(lc(1.5), null);
  assert.equal(tOf(120), null);
});

test('a held view asks the kit once for each time and price, and a view no longer held follows the kit again', () => {
  S.tf = '1m';
  S.bars = GAPPED;
  const asked = { x: 0, y: 0 };
  const view = { x0: 100, y0: 500 };
  const ts = { logicalToCoordinate: (i) => { asked.x += 1; return view.x0 + 9 * i; }, coordinateToLogical: () => null };
  const series = { priceToCoordinate: (p) => { asked.y += 1; return p === 3 ? null : view.y0 - p; } };
  bindKit({ ts, act: () => series });
  const look = () => [xOf(60), xOf(150), xOf(60), yOf(2), yOf(2), yOf(3), yOf(3)];
  const seen = withViewHeld(() => {
    const first = look();
    // A nested hold keeps the same pixels.
    assert.deepEqual(withViewHeld(look), first);
    return [first, look()];
  });
  assert.deepEqual(seen[0], [104.5, 109, 104.5, 498, 498, null, null]);
  assert.deepEqual(seen[1], seen[0]);
  // Two kit calls for each of the two times, one for each of the two prices.
  assert.deepEqual(asked, { x: 4, y: 2 });
  view.x0 = 0;
  view.y0 = 100;
  assert.deepEqual(look(), [4.5, 9, 4.5, 98, 98, null, null]);
  const thrown = () => withViewHeld(() => { xOf(60); throw new Error('render failed'); });
  assert.throws(thrown, /render failed/);
  view.x0 = 50;
  assert.equal(xOf(60), 54.5, 'a hold ended by an error keeps nothing');
});
