// The figures of the numeric drawings, worked out by hand: Fibonacci levels and extents, pattern
// ratios and label sides, fans, arcs, time zones, wedge and spiral, the long and short tools'
// money for an FX pair, a yen pair and gold, the ruler's text and the cloud's runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  arcOf, cloudRuns, fanRays, fibExtent, fibLevels, fibPrice, labelUp, lvOn, lvText, measureText, ratioText,
  riskFigures, spiralPoints, wedge, zoneX,
} from '../../../page/draw/figures.js';

const uz = (s) => s;
const near = (got, want, what) => assert.ok(Math.abs(got - want) < 1e-9, `${what}: ${got} ≠ ${want}`);

test('retracement and extension levels for rising and falling anchors, plain and reversed', () => {
  const cases = [
    ['fibr', false, [100, 110], [[0, 110], [0.5, 105], [1, 100], [1.618, 93.82]]],
    ['fibr', true, [100, 110], [[0, 100], [1, 110], [1.618, 116.18]]],
    ['fibr', false, [110, 100], [[0, 100], [0.618, 106.18], [1, 110]]],
    ['fibr', true, [110, 100], [[0, 110], [0.618, 103.82]]],
    ['fibe', false, [100, 110, 105], [[0, 105], [1, 115], [1.618, 121.18]]],
    ['fibe', true, [100, 110, 105], [[1, 105], [0, 115]]],
    ['fibe', false, [110, 100, 105], [[1, 95], [0.5, 100]]],
  ];
  for (const [type, rev, P, rows] of cases) {
    for (const [v, want] of rows) near(fibPrice(type, rev, P, v), want, `${type} rev=${rev} ${P} level ${v}`);
  }
});

test('only the levels that are on are drawn, sorted by value, each with its price', () => {
  const st = { rev: false, lv: [{ v: 1, c: '#a', on: true }, { v: 0.5, c: '#b', on: false },
    { v: 0, c: '#c', on: true }, { v: 0.382, c: '#d', on: true }] };
  const got = fibLevels('fibr', st, [100, 110]);
  assert.deepEqual(got.map((l) => [l.v, l.c]), [[0, '#c'], [0.382, '#d'], [1, '#a']]);
  near(got[1].p, 106.18, '0.382');
  assert.deepEqual(lvOn(st).map((l) => l.v), [1, 0, 0.382], 'stored order');
  assert.deepEqual(lvOn({}), []);
  assert.deepEqual([0.236, 1, 1.618, 1 / 3].map(lvText), ['0.236', '1', '1.618', '0.333333']);
});

test('level lines span the anchors, or to the plot edges when extended', () => {
  const off = { lx: false, rx: false };
  const cases = [
    ['fibr', [{ x: 100 }, { x: 40 }], off, [40, 100]],
    ['fibr', [{ x: 100 }, { x: 40 }], { lx: true, rx: false }, [0, 100]],
    ['fibr', [{ x: 100 }, { x: 40 }], { lx: false, rx: true }, [40, 800]],
    ['fibe', [{ x: 10 }, { x: 50 }, { x: 80 }], off, [50, 120]],
    ['fibe', [{ x: 50 }, { x: 50 }, { x: 80 }], off, [50, 140]],
    ['fibe', [{ x: 10 }, { x: 90 }, { x: 30 }], off, [30, 170]],
  ];
  for (const [type, q, st, want] of cases) assert.deepEqual(fibExtent(type, q, st, 800), want, `${type} ${JSON.stringify(q)}`);
});

test('pattern ratios and the side of each point label', () => {
  const abc = [100, 110, 105];
  assert.equal(ratioText(abc, 0, 1, 1, 2), '0.500');
  assert.equal(ratioText([100, 100, 105], 0, 1, 1, 2), '—');
  const xabcd = [100, 120, 110, 115, 105];
  const cases = [[[0, 1, 1, 2], '0.500'], [[1, 2, 2, 3], '0.500'], [[2, 3, 3, 4], '2.000'], [[0, 1, 1, 4], '0.750']];
  for (const [ix, want] of cases) assert.equal(ratioText(xabcd, ...ix), want, `ratio ${ix}`);
  assert.deepEqual([0, 1, 2].map((i) => labelUp(abc, i)), [true, true, false]);
  assert.equal(labelUp([110, 100], 0), false, 'a first point above the second is labelled below');
  assert.equal(labelUp([100], 0), false, 'a lone point is labelled below');
});

test('fan rays, arcs and time zones at known pixels', () => {
  assert.deepEqual(fanRays({ x: 0, y: 100 }, { x: 200, y: 0 }, 0.5), [{ x: 200, y: 50 }, { x: 100, y: 0 }]);
  // First anchor above the second: arcs open upwards, labels 8 px above each apex.
  assert.deepEqual(arcOf({ x: 0, y: 0 }, { x: 30, y: 40 }, 0.5), { r: 25, up: true, lx: 32, ly: 7 });
  // From a low to a high: the first anchor is lower on screen, so arcs open downwards.
  assert.deepEqual(arcOf({ x: 0, y: 80 }, { x: 30, y: 40 }, 1), { r: 50, up: false, lx: 32, ly: 98 });
  const xOf = (t) => (t === 7 ? null : t - 10);
  const cases = [[0, null], [5, -5], [4, null], [515, 505], [516, null], [7, null], [12, 2]];
  for (const [v, want] of cases) assert.equal(zoneX(xOf, 0, 1, v, 500), want, `level ${v}`);
});

test('the wedge turns the short way between its rays', () => {
  const w = wedge({ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 0, y: 10 });
  assert.deepEqual([w.a1, w.a2, w.turn, w.R], [0, Math.PI / 2, Math.PI / 2, 10]);
  // Rays either side of the left-pointing axis: the raw difference is near −2π, the turn is small.
  const across = wedge({ x: 0, y: 0 }, { x: -10, y: 1 }, { x: -10, y: -1 });
  near(across.turn, 2 * Math.atan(0.1), 'turn across ±π');
});

test('the spiral starts at φ^−8 of the anchor distance and stops beyond four plot spans', () => {
  const big = spiralPoints({ x: 0, y: 0 }, { x: 100, y: 0 }, 600, 400);
  assert.equal(big.length, 275, 'θ from −4π to 3π in steps of 0.08');
  assert.deepEqual(big[0], { x: 2.1, y: 0 });
  const small = spiralPoints({ x: 0, y: 0 }, { x: 100, y: 0 }, 60, 40);
  assert.equal(small.length, 214, 'the first radius beyond 400 px ends it');
  const last = small[small.length - 1];
  assert.ok(Math.hypot(last.x, last.y) <= 400);
});

test('long and short figures at a known volume for an FX pair, a yen pair and gold', () => {
  const cases = [
    ['EURUSD', 1, [1.16420, 1.16620, 1.16320], 0,
      'Maqsad: 0.00200 (0.17%) · +$20.00', "To'xtatish: 0.00100 (0.09%) · −$10.00", 'R:R nisbati 2.00 · 0.10 lot'],
    ['EURUSD', -1, [1.16420, 1.16220, 1.16520], 1,
      'Maqsad: 0.00200 (0.17%) · +$200.00', "To'xtatish: 0.00100 (0.09%) · −$100.00", 'R:R nisbati 2.00 · 1.00 lot'],
    ['USDJPY', 1, [151.420, 151.920, 151.170], 0.5,
      'Maqsad: 0.500 (0.33%) · +$165.10', "To'xtatish: 0.250 (0.17%) · −$82.55", 'R:R nisbati 2.00 · 0.50 lot'],
    ['XAUUSD', -1, [4012.50, 3992.50, 4022.50], 0.2,
      'Maqsad: 20.00 (0.50%) · +$400.00', "To'xtatish: 10.00 (0.25%) · −$200.00", 'R:R nisbati 2.00 · 0.20 lot'],
    ['XAUUSD', 1, [4000, 4030, 3990], 0.1,
      'Maqsad: 30.00 (0.75%) · +$300.00', "To'xtatish: 10.00 (0.25%) · −$100.00", 'R:R nisbati 3.00 · 0.10 lot'],
  ];
  for (const [k, dir, P, vol, target, stop, ratio] of cases) {
    const f = riskFigures(k, dir, P, vol, uz);
    assert.deepEqual([f.target, f.stop, f.ratio], [target, stop, ratio], `${k} ${dir} ${vol}`);
  }
});

test('the ruler reads its change, percentage and bars with a true minus', () => {
  const fmt = (v) => v.toFixed(2);
  assert.equal(measureText(100, 90, -5, fmt, uz), '\u221210.00 (\u221210.00%) · 5 sham');
  assert.equal(measureText(100, 102.5, 3, fmt, uz), '+2.50 (+2.50%) · 3 sham');
});

test('a cloud whose spans cross twice makes three runs meeting at the crossing bars', () => {
  const pt = (x, up) => ({ x, ya: 0, yb: 0, up });
  const sides = [true, true, false, false, true, true];
  const runs = cloudRuns(sides.map((up, i) => pt(i, up)));
  assert.deepEqual(runs.map((r) => [r.up, r.pts.map((p) => p.x)]), [[true, [0, 1, 2]], [false, [2, 3, 4]], [true, [4, 5]]]);
  assert.deepEqual(cloudRuns([pt(0, true), pt(1, false)]).map((r) => r.pts.length), [2], 'a one-point run is dropped');
  assert.deepEqual(cloudRuns([]), []);
});
