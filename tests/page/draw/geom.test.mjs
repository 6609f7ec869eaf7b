// Overlay geometry and figures: label placement, line extension, arrow heads, channel offset,
// the trend, range and countdown texts, the magnet and the long and short tools' points.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arrowHead, chanOffset, changeText, clipLine, clearOfBoxes, countdownText, gannLabel, n1, n2, placeIn, placer, rangeText,
  riskPoints, snapTo,
} from '../../../page/draw/geom.js';

const uz = (s) => s;
const fmt2 = (v) => v.toFixed(2);

test('labels on one row stack leftwards; 21 px apart they keep their place', () => {
  const cases = [[20, 400 - 100 - 6], [21, 400], [-20, 294]];
  for (const [dy, want] of cases) {
    const boxes = [];
    placeIn(boxes, 400, 100, 100);
    assert.equal(placeIn(boxes, 400, 100 + dy, 100), want, `${dy} px apart`);
  }
  const boxes = [];
  placeIn(boxes, 10, 50, 100);
  assert.equal(placeIn(boxes, 10, 50, 100), 4, 'never left of 4 px');
  assert.equal(boxes.length, 2);
});

test('with a right bound, a label out of room on the left takes the nearest free place, or none', () => {
  // A held place (the legend's price line, 18 px high) across the left of the plot.
  const held = () => [{ x: 6, y: 90, w: 390, h: 18 }];
  const cases = [
    // [label x0, y, width, right bound, x]
    [300, 90, 100, 700, 402], // past the held place's right end
    [300, 110, 100, 700, 300], // 20 px lower: clear of it, in place
    [300, 90, 320, 700, null], // too wide for the room right of it: no place
    [500, 90, 100, 700, 500], // never met it
  ];
  for (const [x0, y, w, right, want] of cases) {
    const boxes = held();
    assert.equal(placeIn(boxes, x0, y, w, right), want, `${x0} ${y} ${w}`);
    assert.equal(boxes.length, want === null ? 1 : 2, 'only a placed label is kept');
  }
  // Two labels on one row with no room left of the first: the second goes right of it.
  const boxes = [];
  placeIn(boxes, 10, 50, 100, 500);
  assert.equal(placeIn(boxes, 10, 50, 100, 500), 116);
});

test('a run of labels, many turned away at one place, is placed as each label alone would be', () => {
  // Right-aligned before a bound of 500 px: three of 120 px fit on the row, the rest of their width
  // do not; a narrower one still finds the room left at the edge; a lower row and a label from
  // further left are placed as ever. Without a bound none is turned away: it stops at 4 px.
  const at = (y, w) => [500 - w - 64, y, w];
  const wide = at(100, 120);
  const run = [wide, wide, wide, wide, wide, at(100, 50), wide, wide, at(100, 119), at(100, 120.5), at(130, 120), wide,
    [60, 100, 120], wide];
  for (const [right, turnedAway] of [[500, 9], [null, 0]]) {
    const boxes = [{ x: 6, y: 200, w: 30, h: 18 }];
    const place = placer(boxes);
    const got = run.map(([x0, y, w], i) => {
      const alone = [...boxes];
      const want = placeIn(alone, x0, y, w, right);
      const x = place(x0, y, w, right);
      assert.equal(x, want, `label ${i} (${x0}, ${y}, ${w}), bound ${right}`);
      assert.deepEqual(boxes, alone, `boxes after label ${i}, bound ${right}`);
      return x;
    });
    assert.equal(got.filter((x) => x === null).length, turnedAway, `turned away, bound ${right}: ${got}`);
  }
});

test('a bar moves below the held boxes it meets, else beside them, else stays', () => {
  const legend = [{ x: 6, y: 17.5, w: 223, h: 23 }, { x: 10, y: 55, w: 280, h: 44 }, { x: 6, y: 90, w: 393, h: 18 }];
  const cases = [
    // [x, y, bar w, bar h, right, bottom, place]
    [300, 88, 470, 38, 950, 550, { x: 300, y: 105 }], // below the price line
    [300, 88, 470, 38, 950, 120, { x: 405, y: 88 }], // no room below: beside the price line
    [300, 88, 470, 38, 700, 120, { x: 300, y: 88 }], // no room at all: where it was
    [300, 200, 470, 38, 950, 550, { x: 300, y: 200 }], // clear already
    [4, 4, 200, 38, 950, 550, { x: 4, y: 105 }], // the corner: below every line it meets
  ];
  for (const [x, y, w, h, right, bottom, want] of cases) {
    assert.deepEqual(clearOfBoxes(x, y, w, h, legend, right, bottom), want, `${x}, ${y}`);
  }
});

test('a line extends far along its direction; a point stays a point', () => {
  assert.deepEqual(clipLine(5, 5, 5, 5, true, true, 800, 400), [5, 5, 5, 5]);
  const [x1, y1, x2, y2] = clipLine(0, 0, 10, 0, true, true, 800, 400);
  assert.deepEqual([x1, y1, x2, y2], [-4800, 0, 4810, 0]);
  assert.deepEqual(clipLine(0, 0, 10, 0, false, false, 800, 400), [0, 0, 10, 0]);
});

test('arrow heads, channel offsets and Gann fan labels', () => {
  const [h1, h2] = arrowHead({ x: 0, y: 0 }, { x: 100, y: 0 }, 2);
  assert.ok(Math.abs(Math.hypot(h1.x - 100, h1.y) - 14) < 1e-9, 'length 10 + 2w');
  assert.ok(h1.y * h2.y < 0 && h1.x < 100 && h2.x < 100, 'one stroke each side, pointing back');
  assert.equal(chanOffset({ x: 0, y: 0 }, { x: 100, y: 100 }, { x: 50, y: 80 }), 30);
  assert.equal(chanOffset({ x: 10, y: 0 }, { x: 10, y: 100 }, { x: 10, y: 80 }), 80, 'a vertical base line');
  assert.deepEqual([8, 4, 3, 2, 1, 0.5, 1 / 3, 0.25, 0.125].map(gannLabel),
    ['8x1', '4x1', '3x1', '2x1', '1x1', '1x2', '1x3', '1x4', '1x8']);
});

test('the trend change, price range and countdown texts', () => {
  assert.equal(changeText(2000, 1990, fmt2), '\u221210.00 (-0.50%)');
  assert.equal(changeText(2000, 2010, fmt2), '+10.00 (0.50%)');
  assert.equal(rangeText(100, 95, -12, 93600 + 300, fmt2, uz), '\u22125.00 (\u22125.00%) · 12 sham, 1k 2s');
  assert.equal(rangeText(100, 101, 3, 3 * 3600 + 25 * 60, fmt2, uz), '+1.00 (+1.00%) · 3 sham, 3s 25d');
  const cd = [[86400 + 2 * 3600 + 300, '1k 02s'], [307, '05:07'], [3 * 3600 + 65, '03:01:05'], [0, '00:00']];
  for (const [rem, want] of cd) assert.equal(countdownText(rem, uz), want, String(rem));
});

test('the magnet takes the nearest of open, high, low, close at the bar\'s middle', () => {
  const bars = [{ time: 0, open: 10, high: 14, low: 9, close: 12 }, { time: 3600, open: 12, high: 13, low: 11, close: 11.5 }];
  assert.deepEqual(snapTo(bars, 0, 14.4, 3600), { t: 1800, p: 14 });
  assert.deepEqual(snapTo(bars, 0, 11, 3600), { t: 1800, p: 10 }, 'a tie goes to the earlier');
  assert.deepEqual(snapTo(bars, 1, 10, 7200), { t: 3600 + 3600, p: 11 }, 'the last bar takes half the nominal length');
});

test('the long and short tools: target at twice the stop distance, both at the box\'s right edge', () => {
  const round = (v) => Number(v.toFixed(2));
  assert.deepEqual(riskPoints({ t: 5, p: 2000 }, 1, 10, 99, round), [{ t: 5, p: 2000 }, { t: 99, p: 2020 }, { t: 99, p: 1990 }]);
  assert.deepEqual(riskPoints({ t: 5, p: 2000 }, -1, 10, 99, round), [{ t: 5, p: 2000 }, { t: 99, p: 1980 }, { t: 99, p: 2010 }]);
});

test('tenths are written as the rounded number would be', () => {
  const cases = [[0, '0'], [0.5, '0.5'], [-0.5, '-0.5'], [12.34, '12.3'], [-12.36, '-12.4'], [4, '4'], [-0.04, '0'],
    [1234.56, '1234.6'], [-10000, '-10000'], [0.96, '1']];
  for (const [v, want] of cases) {
    assert.equal(n1(v), want, String(v));
    assert.equal(n1(v), String(Math.round(v * 10) / 10) === '-0' ? '0' : String(Math.round(v * 10) / 10));
  }
});

test('hundredths are written as the rounded number would be', () => {
  const cases = [[0, '0'], [-0, '0'], [0.005, '0.01'], [-0.004, '0'], [-0.07, '-0.07'], [0.1, '0.1'], [12.3, '12.3'],
    [-12.346, '-12.35'], [-12.345, '-12.34'], [1234.567, '1234.57'], [-1234.5, '-1234.5'], [0.999, '1'], [8000, '8000'], [-4810.06, '-4810.06'],
    [1e16, '10000000000000000'], [NaN, 'NaN'], [Infinity, 'Infinity']];
  for (const [v, want] of cases) {
    assert.equal(n2(v), want, String(v));
    assert.equal(n2(v), String(Math.round(v * 100) / 100), `${v} as the plain rounding writes it`);
  }
});
