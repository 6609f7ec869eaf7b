// Rules of indicator instances without a chart: pane margins, series points, value texts and the
// checks of stored records.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { IND, defaultParams } from '../../../page/chart/indicators.js';
import {
  checkColours, checkParams, checkWidths, compactVol, heldScript, linePoints, paneLayout, savedOf,
} from '../../../page/chart/ind-model.js';
import { walkBars } from './indicators-bars.mjs';

const near = (a, b) => Math.abs(a - b) < 1e-12;

test('panes take 17 % each, at most 45 % together', () => {
  for (const [n, each] of [[1, 0.17], [2, 0.17], [3, 0.15], [4, 0.1125]]) {
    const L = paneLayout(n, false);
    assert.ok(near(L.tot, each * n), `${n} panes: total ${L.tot}`);
    assert.ok(near(L.right.bottom, L.tot + 0.05));
    L.panes.forEach((p, j) => {
      assert.ok(near(p.h, each) && near(p.top, 1 - L.tot + j * each), `${n} panes, pane ${j}`);
      assert.ok(near(p.margins.top, p.top + 0.02) && near(p.margins.bottom, L.tot - (j + 1) * each + 0.012));
    });
  }
  const none = paneLayout(0, false);
  assert.deepEqual([none.tot, none.right.bottom], [0, 0.05]);
  assert.ok(near(paneLayout(0, true).right.bottom, 0.15), 'a visible volume scale lifts the prices');
  assert.ok(near(paneLayout(2, true).vol.top, 1 - 0.34 - 0.13) && near(paneLayout(2, true).vol.bottom, 0.345));
});

test('pane margins stay below 1 however many panes there are', () => {
  for (const n of [14, 15, 20, 60]) {
    const L = paneLayout(n, true);
    L.panes.forEach((p, j) => {
      const sum = p.margins.top + p.margins.bottom;
      assert.ok(sum < 1 && p.margins.top >= p.top && p.margins.top < p.top + p.h, `${n} panes, pane ${j}: ${sum}`);
    });
    assert.ok(near(L.tot, 0.45));
  }
});

test('series points: shifted lines, future times and gaps', () => {
  const bars = walkBars(5);
  const fut = [9001, 9002];
  const values = [1, null, 3, 4, 5];
  assert.deepEqual(linePoints(bars, fut, values, 0).map((p) => p.value ?? null), values);
  const ahead = linePoints(bars, fut, values, 2);
  assert.deepEqual(ahead.map((p) => p.time), [bars[2].time, bars[3].time, bars[4].time, 9001, 9002]);
  assert.deepEqual(ahead[1], { time: bars[3].time }, 'a missing value is a gap');
  const back = linePoints(bars, fut, values, -2);
  assert.deepEqual(back.map((p) => [p.time, p.value]), [[bars[0].time, 3], [bars[1].time, 4], [bars[2].time, 5]]);
  // Spans displaced by 100 reach 99 bars ahead, of which 60 have times.
  const many = walkBars(200);
  const out = IND.ichi.f(many, { ...defaultParams(IND.ichi), disp: 100 });
  const times = Array.from({ length: 60 }, (_, i) => many.at(-1).time + (i + 1) * 3600);
  const pts = linePoints(many, times, out.a, 99);
  assert.equal(pts.at(-1).time, times[59]);
  assert.equal(pts.length, 200 - 99 + 60);
});

test('histogram columns: weakening ones pale, the first one strong', () => {
  const bars = walkBars(6);
  const pts = linePoints(bars, [], [null, 2, 3, 1, -1, -3], 0, 'hist');
  assert.deepEqual(pts.map((p) => p.color ?? null), [null, 'rgba(43,208,123,.85)', 'rgba(43,208,123,.85)',
    'rgba(43,208,123,.45)', 'rgba(217,115,90,.85)', 'rgba(217,115,90,.85)']);
  assert.equal(linePoints(bars, [], [-3, -1], 0, 'hist')[1].color, 'rgba(217,115,90,.45)');
  const vol = linePoints(bars, [], bars.map((b) => b.volume), 0, 'vol');
  vol.forEach((p, i) => assert.equal(p.color, bars[i].close >= bars[i].open ? 'rgba(43,208,123,.32)' : 'rgba(217,115,90,.32)'));
});

test('compact volume texts', () => {
  const cases = [[1_250_000, '1.25M'], [950_000, '950.00K'], [-3_400, '\u22123.40K'], [999, '999'], [0, '0'],
    [1_000, '1.00K'], [-12.4, '\u221212']];
  for (const [v, text] of cases) assert.equal(compactVol(v), text, String(v));
});

test('stored records are checked field by field', () => {
  const bb = IND.bb;
  assert.deepEqual(checkParams(bb, { len: 30, mult: 99, extra: 5 }), { len: 30, mult: 10 });
  assert.deepEqual(checkParams(bb, { len: 'x', mult: NaN }), { len: 20, mult: 2 });
  assert.deepEqual(checkParams(bb, null), defaultParams(bb));
  assert.deepEqual(checkColours(bb, ['#112233', 'red;background:url(x)', 'rgba(1,2,3,.5)', '#445566']),
    ['#112233', "#F2A541", 'rgba(1,2,3,.5)']);
  assert.deepEqual(checkColours(bb, '"><img>'), bb.L.map(([, , c]) => c));
  assert.deepEqual(checkWidths(bb, [2, -1]), [2, 1.5, 1.5]);
  assert.deepEqual(checkWidths(bb, [Infinity, 3, 4, 5]), [1.5, 3, 4]);
});

test('a stored length off the whole numbers the dialog steps in is read as the nearest whole one', () => {
  const bars = walkBars(80);
  for (const [kind, def] of Object.entries(IND)) {
    const wanted = defaultParams(def);
    // Whole-number parameters moved off their step; the fractional ones (SAR's step) kept as stored.
    const stored = Object.fromEntries(def.p.map(([key, , d]) => [key, d >= 1 ? d + 0.4 : d + 0.0004]));
    for (const [key, , d] of def.p) if (d < 1) wanted[key] = d + 0.0004;
    const p = checkParams(def, stored);
    assert.deepEqual(p, wanted, `${kind}: parameters`);
    assert.deepEqual(def.f(bars, p), def.f(bars, wanted), `${kind}: values`);
  }
  // A script input whose default is not a whole number keeps a stored fraction.
  const script = { p: [['x', 'x', 1.5, -1e9, 1e9], ['n', 'n', 3, -1e9, 1e9]] };
  assert.deepEqual(checkParams(script, { x: 2.25, n: 4.6 }), { x: 2.25, n: 5 });
});

test('the stored form owns copies of its lists', () => {
  const inst = { k: 'sma', p: { len: 9 }, c: ['#112233'], w: [2], vis: false, series: [1], def: null };
  const rec = savedOf(inst);
  assert.deepEqual(rec, { k: 'sma', p: { len: 9 }, c: ['#112233'], w: [2], vis: false });
  rec.p.len = 50;
  rec.c[0] = '#000000';
  assert.equal(inst.p.len, 9);
  assert.equal(inst.c[0], '#112233');
  assert.equal(savedOf({ ...inst, k: 'script', def: { src: 'plot(close)' } }).src, 'plot(close)');
});

test('a stored script held unbuilt keeps its checked fields and is stored as held, in the order of a built one', () => {
  const cases = [
    [{ k: 'script', src: 'plot(close)' }, { k: 'script', p: {}, c: [], w: [], vis: true, src: 'plot(close)' }],
    [{ k: 'script', src: 'x', p: { in0: 7, in1: 'no', in2: NaN }, c: ['#112233', 'red;x', 5], w: [2, Infinity], vis: false },
      { k: 'script', p: { in0: 7 }, c: ['#112233', null, null], w: [2, null], vis: false, src: 'x' }],
    [{ k: 'script', src: 'x', p: [1], c: '#112233', w: { 0: 2 }, vis: 'no' },
      { k: 'script', p: {}, c: [], w: [], vis: true, src: 'x' }],
    [{ k: 'script', src: 'x', c: Array(1000).fill('#112233') }, { k: 'script', p: {}, c: Array(64).fill('#112233'), w: [],
      vis: true, src: 'x' }],
  ];
  for (const [rec, want] of cases) {
    const held = heldScript(rec);
    assert.deepEqual(held, want, JSON.stringify(rec).slice(0, 80));
    assert.deepEqual(Object.keys(held), Object.keys(savedOf({ k: 'script', p: {}, c: [], w: [], vis: true, def: { src: '' } })));
    const stored = savedOf({ k: 'script', def: {}, p: {}, c: [], w: [], vis: true, held });
    assert.deepEqual(stored, want);
    stored.c.push('#000000');
    assert.deepEqual(held, want, 'the stored form is a copy');
  }
});
