// Definitions built from script texts: their fields, their calculation, and the sample scripts
// against the catalogue's own MACD, RSI, EMA, SMA and channel.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { qzDef } from '../../../page/script/def.js';
import { NEW_SCRIPT, QZT } from '../../../page/script/samples.js';
import { IND } from '../../../page/chart/indicators.js';
import { walkBars } from '../chart/indicators-bars.mjs';
import { BARS } from './fixture.mjs';

const bars = walkBars(400);
const sample = (name) => QZT.find(([n]) => n === name)[1];

test('the MACD sample equals the catalogue MACD in every number, with defaults and other inputs', () => {
  const def = qzDef(sample("MACD (o'zim yozgan)"), bars);
  for (const [p, q] of [[{ in0: 12, in1: 26, in2: 9 }, { fast: 12, slow: 26, sig: 9 }],
    [{ in0: 5, in1: 35, in2: 4 }, { fast: 5, slow: 35, sig: 4 }]]) {
    const ours = def.f(bars, p);
    const theirs = IND.macd.f(bars, q);
    assert.deepEqual([ours.p0, ours.p1, ours.p2], [theirs.h, theirs.m, theirs.s]);
  }
});

test('the RSI sample equals the catalogue RSI in every number', () => {
  const def = qzDef(sample('RSI darajalari'), bars);
  assert.deepEqual(def.f(bars, { in0: 14 }).p0, IND.rsi.f(bars, { len: 14 }).v);
  assert.deepEqual(def.f(bars, { in0: 3 }).p0, IND.rsi.f(bars, { len: 3 }).v);
});

test('the averages and the channel samples equal their catalogue kinds', () => {
  const emas = qzDef(sample('Ikki EMA kesishuvi'), bars).f(bars, {});
  assert.deepEqual([emas.p0, emas.p1], [IND.ema.f(bars, { len: 9 }).v, IND.ema.f(bars, { len: 21 }).v]);
  const chan = qzDef(sample('Narx kanali'), bars).f(bars, { in0: 30 });
  const dc = IND.dc.f(bars, { len: 30 });
  assert.deepEqual([chan.p0, chan.p1, chan.p2], [dc.u, dc.l, dc.m]);
  assert.deepEqual(qzDef(NEW_SCRIPT, bars).f(bars, {}).p0, IND.sma.f(bars, { len: 20 }).v);
});

test('the fields of a definition', () => {
  const src = 'indicator("Mine", pane=true)\nn = input(2, "Davr")\nm = input(1000000000000)\n'
    + 'plot(sma(close, n), "Avg", color=#112233, width=3)\nplot(close - open, style="hist")\n'
    + 'plot(close, style="circles")\nplot(open, style="area")\nhline(70)\nhline(30)';
  const def = qzDef(src, BARS);
  const { f, ...fields } = def;
  assert.deepEqual(fields, {
    n: 'Mine', s: 'Mine', cat: 'script', pane: 1, lv: [70, 30],
    p: [['in0', 'Davr', 2, -1e9, 1e9], ['in1', 'in1', 1e9, -1e9, 1e9]],
    L: [['p0', 'Avg', '#112233', null], ['p1', 'Plot 2', '#4E8BF5', 'hist'], ['p2', 'Plot 3', '#D9735A', 'dots'],
      ['p3', 'Plot 4', '#F7F4EC', null]],
    src,
    w: [3, 1.5, 1.5, 1.5],
  });
  assert.deepEqual(f(BARS, { in0: 3 }), {
    p0: [null, null, 3, 14 / 3, 16 / 3], p1: [1, 2, -1, 4, -1], p2: [2, 4, 3, 7, 6], p3: [1, 2, 4, 3, 7],
  });
  const plain = qzDef('plot(close)', BARS);
  assert.deepEqual([plain.n, plain.pane, plain.lv, plain.p], ['QZ Skript', 0, null, []]);
});

test('a calculation raises where its inputs make the script fail, and the trial run raises at once', () => {
  const def = qzDef('n = input(5)\nplot(sma(close, n))', BARS);
  assert.throws(() => def.f(BARS, { in0: 0 }), { name: 'QZErr', line: 2 });
  assert.throws(() => qzDef('plot(foo)', BARS), { name: 'QZErr', line: 1 });
  assert.throws(() => qzDef('x = (', BARS), { name: 'QZErr' });
});

test('each sample script checks without errors and has its name and lines', () => {
  const want = [['Ikki EMA', 0, 2, null], ['Mening RSI', 1, 1, [70, 30]], ['Hajm nisbati', 1, 1, [2]],
    ['Narx kanali', 0, 3, null], ['Mening MACD', 1, 3, [0]]];
  assert.deepEqual(QZT.map(([, src]) => {
    const d = qzDef(src, bars);
    return [d.n, d.pane, d.L.length, d.lv];
  }), want);
  assert.equal(qzDef(NEW_SCRIPT, bars).n, 'Yangi skript');
});

test('the first calculation after the trial answers for the bars and parameters as they stand', () => {
  const bars = BARS.map((b) => ({ ...b }));
  const def = qzDef('plot(close)', bars);
  bars[4] = { ...bars[4], close: 60 };
  assert.deepEqual(def.f(bars, {}).p0, [2, 4, 3, 7, 60], 'the live bar moved after the trial');
  const scaled = qzDef('n = input(1)\nplot(close * n)', bars);
  assert.deepEqual(scaled.f(bars, { in0: 2 }).p0, [4, 8, 6, 14, 120], 'other parameters');
  const same = qzDef('n = input(1)\nplot(close * n)', bars);
  assert.deepEqual(same.f(bars, { in0: 1 }).p0, [2, 4, 3, 7, 60]);
  assert.deepEqual(same.f(bars, { in0: 1 }).p0, [2, 4, 3, 7, 60], 'and again');
});
