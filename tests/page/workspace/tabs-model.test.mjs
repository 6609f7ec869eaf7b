import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mtTF, tabLabel, readTabs, readTabi, closeTab, MAX_TABS } from '../../../page/workspace/tabs-model.js';

const isSym = (s) => ['EURUSD', 'XAUUSD', 'US30'].includes(s);
const isTf = (c) => ['1m', '1h', '1D'].includes(c);

test('short timeframe forms', () => {
  const cases = [['1h', 'H1'], ['1M', 'MN1'], ['30s', 'S30'], ['1D', 'D1'], ['1W', 'W1'], ['15m', 'M15'],
    ['4h', 'H4'], ['h1', 'h1'], ['', ''], ['1x', '1x']];
  for (const [c, want] of cases) assert.equal(mtTF(c), want, c);
  assert.equal(tabLabel({ s: 'EURUSD', tf: '1h' }), 'EURUSD,H1');
  assert.equal(tabLabel({ s: null, tf: null }), '—,—');
});

test('stored tabs are checked when read', () => {
  const cases = [
    ['not a list', 'x', null],
    ['empty list', [], null],
    ['only bad tabs', [{ s: 'BTCUSD', tf: '1h' }, { s: 'EURUSD', tf: '7h' }, null, 5], null],
    ['bad tabs keep their place', [{ s: '<img src=x>', tf: '1h' }, { s: 'EURUSD', tf: '1h' }, { s: 'US30', tf: '7x' },
      null, { s: 'US30', tf: '1D' }],
    [{ s: null, tf: '1h' }, { s: 'EURUSD', tf: '1h' }, { s: 'US30', tf: null }, { s: null, tf: null },
      { s: 'US30', tf: '1D' }]],
    ['look kept when a record', [{ s: 'XAUUSD', tf: '1m', v: { name: '' } }, { s: 'XAUUSD', tf: '1m', v: [1] },
      { s: 'BTCUSD', tf: '1m', v: { name: '' } }],
    [{ s: 'XAUUSD', tf: '1m', v: { name: '' } }, { s: 'XAUUSD', tf: '1m' }, { s: null, tf: '1m', v: { name: '' } }]],
  ];
  for (const [name, raw, want] of cases) assert.deepEqual(readTabs(raw, isSym, isTf), want, name);
  const many = Array.from({ length: 20 }, () => ({ s: 'EURUSD', tf: '1h' }));
  assert.equal(readTabs(many, isSym, isTf).length, MAX_TABS);
});

test('stored active index', () => {
  for (const [raw, want] of [[3, 3], ['2', 0], [null, 0], [NaN, 0], [Infinity, 0], [1.7, 1]]) {
    assert.equal(readTabi(raw), want, String(raw));
  }
});

test('closing a tab', () => {
  const t3 = ['a', 'b', 'c'];
  const cases = [
    // tabs, active, closed → rest, active, reopen
    [t3, 2, 2, ['a', 'b'], 1, true],
    [t3, 1, 1, ['a', 'c'], 1, true],
    [t3, 2, 0, ['b', 'c'], 1, false],
    [t3, 0, 2, ['a', 'b'], 0, false],
    [t3, 0, 0, ['b', 'c'], 0, true],
  ];
  for (const [tabs, cti, i, rest, next, reopen] of cases) {
    assert.deepEqual(closeTab(tabs, cti, i), { tabs: rest, cti: next, reopen }, `close ${i} of ${tabs} at ${cti}`);
  }
  assert.equal(closeTab(['a'], 0, 0), null, 'the last tab stays');
  assert.equal(closeTab(t3, 0, 5), null, 'no such tab');
});
