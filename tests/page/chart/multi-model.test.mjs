// The chart grid's rules: layouts, stored cells, closing, which windows show, the grid cut, the
// small charts' indicator kinds and their limit, and the bar at a time.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { IND } from '../../../page/chart/indicators.js';
import { SY, TFM } from '../../../page/market/instruments.js';
import {
  LAYS, barAt, closeCell, gridFor, miniKinds, nMiniOf, readCells, shrinkMode, toggleKind, winState,
} from '../../../page/chart/multi-model.js';

const checks = {
  isSym: (k) => typeof k === 'string' && Object.hasOwn(SY, k),
  isTF: (c) => typeof c === 'string' && Object.hasOwn(TFM, c),
  kinds: miniKinds(IND),
};
const DEF = [{ sym: 'EURUSD', tf: '1h' }, { sym: 'US30', tf: '1h' }, { sym: 'NAS100', tf: '1h' }];

test('five layouts with 0 to 3 small charts', () => {
  assert.deepEqual(LAYS.map(([id]) => [id, nMiniOf(id)]), [['l1', 0], ['l2h', 1], ['l2v', 1], ['l3', 2], ['l4', 3]]);
  assert.equal(nMiniOf('nope'), 0);
});

test('small charts carry only plain overlay lines without shift', () => {
  assert.deepEqual(miniKinds(IND), ['sma', 'ema', 'wma', 'bb', 'kc', 'dc', 'vwap', 'st']);
});

test('stored cells are checked one by one; a bad one takes its place default', () => {
  const cases = [
    ['nothing', null, DEF],
    ['not a list', { a: 1 }, DEF],
    ['unknown symbol and timeframe', [{ sym: 'ZZZ', tf: '1h' }, { sym: 'XAUUSD', tf: '7x' }], [DEF[0],
      { sym: 'XAUUSD', tf: '1h' }, DEF[2]]],
    ['markup as symbol', [{ sym: '<img src=x onerror=1>', tf: '5m' }], [{ sym: 'EURUSD', tf: '5m' }, DEF[1], DEF[2]]],
    ['more than three cells', [DEF[2], DEF[1], DEF[0], { sym: 'AAPL', tf: '1D' }], [DEF[2], DEF[1], DEF[0]]],
    ['indicators: allowed, unique, at most four', [{ sym: 'AAPL', tf: '1D', inds: [{ k: 'rsi' }, { k: 'sma' }, { k: 'sma' },
      { k: 'ema' }, { k: 'bb' }, { k: 'kc' }, { k: 'dc' }, 'x'] }],
    [{ sym: 'AAPL', tf: '1D', inds: [{ k: 'sma' }, { k: 'ema' }, { k: 'bb' }, { k: 'kc' }] }, DEF[1], DEF[2]]],
    ['indicators not a list', [{ sym: 'AAPL', tf: '1D', inds: 'sma' }], [{ sym: 'AAPL', tf: '1D' }, DEF[1], DEF[2]]],
  ];
  for (const [name, raw, want] of cases) assert.deepEqual(readCells(raw, checks), want, name);
});

test('closing a small chart: its cell goes last and the layout shrinks', () => {
  const cells = ['a', 'b', 'c'];
  assert.deepEqual(closeCell(cells, 1), ['a', 'c', 'b']);
  assert.deepEqual(closeCell(cells, 0), ['b', 'c', 'a']);
  assert.deepEqual(cells, ['a', 'b', 'c'], 'the list given is left alone');
  const modes = [['l4', 'l3'], ['l3', 'l2h'], ['l2h', 'l1'], ['l2v', 'l1']];
  for (const [from, to] of modes) assert.equal(shrinkMode(from), to, from);
});

test('which windows show', () => {
  const cases = [
    // [windows, minimised, maximised, want {min, max, shown}]
    [4, [], null, { min: [], max: null, shown: [0, 1, 2, 3] }],
    [4, [1], null, { min: [1], max: null, shown: [0, 2, 3] }],
    [4, [], 2, { min: [], max: 2, shown: [2] }],
    [4, [2], 2, { min: [2], max: null, shown: [0, 1, 3] }],
    [2, [5], 7, { min: [], max: null, shown: [0, 1] }],
    [1, [0], 0, { min: [], max: null, shown: [0] }],
    [3, [0, 1, 2], null, { min: [1, 2], max: null, shown: [0] }],
  ];
  for (const [n, min, max, want] of cases) assert.deepEqual(winState(n, min, max), want, `${n} ${min} ${max}`);
});

test('the grid is cut for the visible windows only once one is minimised or maximised', () => {
  const cases = [
    ['l4', 4, false, null], ['l4', 3, true, '1fr 1fr/1.4fr 1fr'], ['l4', 2, true, '1fr/1fr 1fr'],
    ['l2v', 2, true, '1fr 1fr/1fr'], ['l4', 1, true, '1fr/1fr'], ['l4', 4, true, '1fr 1fr/1fr 1fr'],
  ];
  for (const [mode, k, changed, want] of cases) assert.equal(gridFor(mode, k, changed), want, `${mode} ${k}`);
});

test('choosing a small chart indicator adds, removes, and refuses a fifth', () => {
  const four = [{ k: 'sma' }, { k: 'ema' }, { k: 'bb' }, { k: 'kc' }];
  assert.deepEqual(toggleKind(undefined, 'sma'), [{ k: 'sma' }]);
  assert.deepEqual(toggleKind(four, 'ema'), [{ k: 'sma' }, { k: 'bb' }, { k: 'kc' }]);
  assert.equal(toggleKind(four, 'dc'), null);
});

test('the bar at a time: the last bar starting at or before it', () => {
  const bars = [10, 20, 30, 40].map((time) => ({ time }));
  const cases = [[5, null], [10, 10], [19, 10], [20, 20], [35, 30], [40, 40], [99, 40]];
  for (const [t, want] of cases) assert.equal(barAt(bars, t)?.time ?? null, want, String(t));
  assert.equal(barAt([], 10), null);
});
