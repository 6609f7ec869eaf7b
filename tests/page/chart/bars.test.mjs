import test from 'node:test';
import assert from 'node:assert/strict';
import { SY, TFS, bStart, bNext } from '../../../page/market/instruments.js';
import { P, initModel } from '../../../page/market/price.js';
import { barHistory, genBars, heikin, nextTimes } from '../../../page/chart/bars.js';

// A Wednesday in mid-month, a few minutes into an hour.
const LOAD = 1760537123.4;
const NOW = LOAD + 95.25;
initModel(LOAD);

test('a history holds 240 month bars, 400 week bars and 600 bars of every other timeframe', () => {
  for (const [c] of TFS) {
    const want = c === '1M' ? 240 : c === '1W' ? 400 : 600;
    assert.equal(genBars('EURUSD', c, NOW).length, want, c);
  }
});

test('bars follow bucket by bucket, each close the next open, the live bar at the present mid', () => {
  for (const [k, c] of [['XAUUSD', '1h'], ['EURUSD', '1M'], ['US30', '1W'], ['AAPL', '45m'], ['USDJPY', '1s']]) {
    const bars = genBars(k, c, NOW);
    const last = bars[bars.length - 1];
    assert.equal(last.time, bStart(c, NOW), `${k} ${c} live bucket`);
    assert.equal(last.close, SY[k].p, `${k} ${c} live close`);
    for (let i = 1; i < bars.length; i++) {
      assert.equal(bars[i].time, bNext(c, bars[i - 1].time), `${k} ${c} bucket ${i}`);
      assert.equal(bars[i - 1].close, bars[i].open, `${k} ${c} continuity ${i}`);
    }
    for (const b of bars) {
      assert.ok(b.high >= Math.max(b.open, b.close) && b.low <= Math.min(b.open, b.close), `${k} ${c} range`);
      assert.ok(b.volume > 0 && Number.isFinite(b.volume), `${k} ${c} volume`);
    }
  }
});

test('two loads inside one bucket give the same bars except the live one', () => {
  const a = genBars('GBPUSD', '15m', NOW);
  const b = genBars('GBPUSD', '15m', NOW + 30);
  assert.equal(bStart('15m', NOW), bStart('15m', NOW + 30));
  assert.deepEqual(a.slice(0, -1), b.slice(0, -1));
  assert.equal(a.at(-1).open, b.at(-1).open);
  assert.deepEqual(genBars('GBPUSD', '15m', NOW), a);
});

test('every timeframe opens at the model price of its bar start', () => {
  const t = bStart('4h', NOW) - 4 * 3600;
  for (const c of ['1m', '5m', '15m', '30m', '1h', '4h']) {
    const bar = genBars('XAUUSD', c, NOW).find((b) => b.time === t);
    assert.equal(bar.open, P('XAUUSD', t), c);
  }
});

test('month bars run from the first of one UTC month to the first of the next', () => {
  const bars = genBars('EURUSD', '1M', NOW);
  for (const b of bars) assert.equal(new Date(b.time * 1000).getUTCDate(), 1);
  assert.deepEqual(nextTimes('1M', Date.UTC(2025, 10, 1) / 1000, 3),
    [Date.UTC(2025, 11, 1) / 1000, Date.UTC(2026, 0, 1) / 1000, Date.UTC(2026, 1, 1) / 1000]);
});

test('Heikin-Ashi bars average the bar and the previous Heikin-Ashi body', () => {
  const bars = [
    { time: 0, open: 10, high: 14, low: 8, close: 12, volume: 1 },
    { time: 60, open: 12, high: 13, low: 5, close: 6, volume: 1 },
  ];
  assert.deepEqual(heikin(bars), [
    { time: 0, open: 11, high: 14, low: 8, close: 11 },
    { time: 60, open: 11, high: 13, low: 5, close: 9 },
  ]);
  assert.deepEqual(heikin([]), []);
});

test('a history built on an earlier one is the same to the last bit as one built afresh', () => {
  const DAY = 86400;
  // [instrument, timeframe, seconds from the earlier history to the new one]
  const cases = [
    ['XAUUSD', '1h', 30], ['XAUUSD', '1h', 3600], ['XAUUSD', '1h', 5 * 3600 + 17], ['XAUUSD', '1h', -2 * 3600],
    ['EURUSD', '1m', 61], ['EURUSD', '1m', 1000 * 60], ['US30', '1W', 8 * DAY], ['AAPL', '1M', 40 * DAY],
    ['USDJPY', '1s', 1], ['USDJPY', '1s', 0],
    // Still in the live bucket of the earlier history, later or earlier in it: only the live bar moves.
    ['EURUSD', '15m', 120], ['XAUUSD', '1h', -20], ['US30', '1W', DAY],
  ];
  for (const [k, c, dt] of cases) {
    const kept = barHistory(k, c, NOW);
    assert.deepEqual(barHistory(k, c, NOW + dt, kept).bars, genBars(k, c, NOW + dt), `${k} ${c} ${dt}`);
  }
  // A path anchored anew (a live quote) prices every bar again.
  const kept = barHistory('GBPUSD', '15m', NOW);
  const ref = SY.GBPUSD.ref;
  try {
    SY.GBPUSD.ref = ref * 1.001;
    assert.deepEqual(barHistory('GBPUSD', '15m', NOW + 60, kept).bars, genBars('GBPUSD', '15m', NOW + 60));
  } finally {
    SY.GBPUSD.ref = ref;
  }
});
