import test from 'node:test';
import assert from 'node:assert/strict';
import { hstr, H } from '../../../page/core/hash.js';
import {
  G, KEYS, SY, isSym, TFS, TFM, TFG, isTF, MON0, tick, pipOf, rnd, fx, q2u, valOf, marginOf, bStart, bNext, bPrev,
} from '../../../page/market/instruments.js';

const utc = (iso) => Date.parse(iso) / 1000;
const close = (a, b, msg) => assert.ok(Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(b)), `${msg}: ${a} ≠ ${b}`);

test('the instrument table holds the 32 symbols in list order with their groups', () => {
  assert.deepEqual(KEYS, ['EURUSD', 'GBPUSD', 'USDJPY', 'USDCHF', 'AUDUSD', 'USDCAD', 'NZDUSD', 'EURGBP', 'EURJPY',
    'GBPJPY', 'EURCHF', 'AUDJPY', 'EURAUD', 'GBPCHF', 'CADJPY', 'XAUUSD', 'XAGUSD', 'US30', 'NAS100', 'SPX500',
    'GER40', 'UK100', 'AAPL', 'MSFT', 'NVDA', 'TSLA', 'AMZN', 'META', 'GOOGL', 'NFLX', 'AMD', 'JPM']);
  assert.deepEqual(Object.keys(SY), KEYS);
  assert.deepEqual(Object.keys(G), ['fx', 'met', 'idx', 'stk']);
  const groups = KEYS.map((k) => SY[k].g).join('');
  assert.equal(groups, 'fx'.repeat(15) + 'met'.repeat(2) + 'idx'.repeat(5) + 'stk'.repeat(10));
});

test('rows carry their constants, kind defaults and the symbol hash as seed', () => {
  // [symbol, d, ref, dg, cs, sp, vol, lev, q]
  const rows = [
    ['EURUSD', 'Yevro / AQSh dollari', 1.1642, 5, 100000, 0.00008, 0.005, 100, 'USD'],
    ['USDJPY', 'AQSh dollari / Yapon iyenasi', 151.42, 3, 100000, 0.012, 0.006, 100, 'JPY'],
    ['EURAUD', 'Yevro / Avstraliya dollari', 1.7795, 5, 100000, 0.0002, 0.006, 100, 'AUD'],
    ['XAUUSD', 'Oltin / AQSh dollari', 4012.5, 2, 100, 0.3, 0.013, 30, 'USD'],
    ['XAGUSD', 'Kumush / AQSh dollari', 48.4, 3, 5000, 0.025, 0.02, 30, 'USD'],
    ['GER40', 'Germaniya 40', 24180, 1, 1, 1.5, 0.011, 20, 'EUR'],
    ['UK100', 'Buyuk Britaniya 100', 9640, 1, 1, 1.2, 0.008, 20, 'GBP'],
    ['AAPL', 'Apple', 268.4, 2, 100, 0.04, 0.022, 5, 'USD'],
    ['TSLA', 'Tesla', 438.2, 2, 100, 0.04, 0.035, 5, 'USD'],
    ['JPM', 'JPMorgan Chase', 304.7, 2, 100, 0.04, 0.015, 5, 'USD'],
  ];
  for (const [k, d, ref, dg, cs, sp, vol, lev, q] of rows) {
    const { g, seed, l0, p, prev, open, ...fixed } = SY[k];
    assert.deepEqual(fixed, { d, ref, dg, cs, sp, vol, lev, q }, k);
    assert.equal(seed, hstr(k), k);
  }
  for (const k of KEYS) {
    assert.deepEqual(Object.keys(SY[k]), ['g', 'd', 'ref', 'dg', 'cs', 'sp', 'vol', 'lev', 'q', 'seed', 'l0', 'p',
      'prev', 'open'], k);
  }
});

test('hash known answers under the seeds', () => {
  assert.equal(hstr('abc'), 440920331);
  assert.equal(hstr(''), 2166136261);
  assert.equal(H(0), -0.7704245098866522);
  assert.equal(H(1), -0.5064200623892248);
});

test('only real symbols and timeframe codes are keys of the tables', () => {
  for (const k of ['__proto__', 'constructor', 'toString', 'hasOwnProperty', 'eurusd', '', 42, null]) {
    assert.equal(isSym(k), false, String(k));
  }
  for (const c of ['__proto__', 'constructor', '1H', '1d', '60', 60]) assert.equal(isTF(c), false, String(c));
  assert.equal(SY.__proto__, undefined);
  assert.equal(TFM.constructor, undefined);
  assert.throws(() => { 'use strict'; SY.BTCUSD = {}; });
  assert.ok(isSym('US30') && isTF('1m') && isTF('1M'));
});

test('the timeframe table holds the 19 codes in menu order', () => {
  assert.deepEqual(TFS.map(([c, s]) => `${c}=${s}`).join(' '),
    '1s=1 5s=5 15s=15 30s=30 1m=60 2m=120 3m=180 5m=300 10m=600 15m=900 30m=1800 45m=2700 1h=3600 2h=7200 '
    + '3h=10800 4h=14400 1D=86400 1W=604800 1M=2629800');
  assert.deepEqual(Object.keys(TFM), TFS.map(([c]) => c));
  assert.deepEqual(TFM['45m'], { c: '45m', s: 2700, n: '45 daqiqa', g: 'm' });
  assert.deepEqual(TFM['1M'], { c: '1M', s: 2629800, n: '1 oy', g: 'd' });
  assert.notDeepEqual(TFM['1m'], TFM['1M']);
  assert.deepEqual(TFG, { s: 'Soniyalar', m: 'Daqiqalar', h: 'Soatlar', d: 'Kunlar' });
  assert.deepEqual([...new Set(TFS.map(([, , , g]) => g))], Object.keys(TFG));
  for (const [, s] of TFS.slice(0, 17)) assert.equal(86400 % s, 0, `${s} divides a day`);
});

test('price steps are exact decimals; pips', () => {
  const cases = [['EURUSD', 0.00001, 0.0001], ['USDJPY', 0.001, 0.01], ['US30', 0.1, 1], ['XAUUSD', 0.01, 0.1],
    ['XAGUSD', 0.001, 0.01], ['AAPL', 0.01, 0.01], ['GBPJPY', 0.001, 0.01]];
  for (const [k, step, pip] of cases) {
    assert.equal(tick(k), step, `tick ${k}`);
    close(pipOf(k), pip, `pip ${k}`);
  }
  // Every digit count of the table, four and five included, where 10 ** -d carries binary noise.
  for (const k of KEYS) assert.equal(String(tick(k)), SY[k].dg === 0 ? '1' : `0.${'0'.repeat(SY[k].dg - 1)}1`, k);
});

test('rounding and formatting of prices', () => {
  assert.equal(rnd('EURUSD', '1.164204'), 1.1642);
  assert.equal(rnd('EURUSD', 1.164206), 1.16421);
  assert.equal(rnd('XAUUSD', -2.345), -2.35);
  assert.ok(Number.isNaN(rnd('EURUSD', 'abc')));
  const shown = [[null, '—'], [undefined, '—'], [NaN, '—'], ['x', '—'], [Infinity, '—'], [4012.5, '4012.50'],
    ['4012.5', '4012.50'], [0, '0.00'], [-1.005, '-1.00']];
  for (const [v, text] of shown) assert.equal(fx('XAUUSD', v), text, String(v));
  assert.equal(fx('EURUSD', 1.1642), '1.16420');
  assert.equal(fx('US30'), '—');
});

test('money values and margins follow the current mids', () => {
  close(marginOf('EURUSD', 1), 1164.2, 'EURUSD margin');
  close(marginOf('XAUUSD', 1), 13375, 'XAUUSD margin');
  close(marginOf('USDJPY', 1), 1000, 'USDJPY margin');
  close(marginOf('USDCAD', 2.5), 2500, 'USDCAD margin');
  close(marginOf('USDCHF', 1, 0), 1000, 'a zero price means the mid');
  close(marginOf('AAPL', 1, 300), 6000, 'AAPL margin at a given price');
  close(valOf('EURUSD', pipOf('EURUSD'), 1), 10, 'EURUSD pip value');
  close(valOf('US30', 1, 1), 1, 'US30 point value');
  close(valOf('GER40', 1, 1), SY.EURUSD.p, 'GER40 point value');
  close(valOf('UK100', -2, 1), -2 * SY.GBPUSD.p, 'UK100 loss');
  close(valOf('USDJPY', 0.01, 1), 1000 / SY.USDJPY.p, 'USDJPY pip value');
  assert.deepEqual(['USD', 'XYZ', '__proto__'].map(q2u), [1, 1, 1]);
  const saved = SY.EURUSD.p;
  SY.EURUSD.p = 1.2;
  try {
    close(valOf('GER40', 1, 1), 1.2, 'GER40 follows the EURUSD mid');
  } finally {
    SY.EURUSD.p = saved;
  }
});

test('bar starts and neighbours in UTC', () => {
  // [code, time, start, next, previous]
  const cases = [
    ['1W', utc('2024-03-10T12:00:00Z'), utc('2024-03-04T00:00:00Z'), utc('2024-03-11T00:00:00Z'), utc('2024-02-26T00:00:00Z')],
    ['1W', utc('2024-03-11T00:00:00Z'), utc('2024-03-11T00:00:00Z'), utc('2024-03-18T00:00:00Z'), utc('2024-03-04T00:00:00Z')],
    ['1W', MON0 - 1, MON0 - 604800, MON0, MON0 - 2 * 604800],
    ['1M', utc('2024-01-31T23:59:59Z'), utc('2024-01-01T00:00:00Z'), utc('2024-02-01T00:00:00Z'), utc('2023-12-01T00:00:00Z')],
    ['1M', utc('2024-12-01T00:00:00Z'), utc('2024-12-01T00:00:00Z'), utc('2025-01-01T00:00:00Z'), utc('2024-11-01T00:00:00Z')],
    ['1M', utc('2024-03-01T00:00:00Z'), utc('2024-03-01T00:00:00Z'), utc('2024-04-01T00:00:00Z'), utc('2024-02-01T00:00:00Z')],
    ['1M', utc('2024-02-29T10:00:00Z') + 0.75, utc('2024-02-01T00:00:00Z'), utc('2024-03-01T00:00:00Z'), utc('2024-01-01T00:00:00Z')],
    ['45m', utc('2024-05-06T00:50:00Z'), utc('2024-05-06T00:45:00Z'), utc('2024-05-06T01:30:00Z'), utc('2024-05-06T00:00:00Z')],
    ['45m', utc('2024-05-06T23:59:00Z'), utc('2024-05-06T23:15:00Z'), utc('2024-05-07T00:00:00Z'), utc('2024-05-06T22:30:00Z')],
    ['1D', utc('2024-05-06T23:59:00Z'), utc('2024-05-06T00:00:00Z'), utc('2024-05-07T00:00:00Z'), utc('2024-05-05T00:00:00Z')],
    ['4h', utc('2024-05-06T07:59:59Z'), utc('2024-05-06T04:00:00Z'), utc('2024-05-06T08:00:00Z'), utc('2024-05-06T00:00:00Z')],
    ['1m', 1700000090.9, 1700000040, 1700000100, 1699999980],
    ['1M', 1700000090.9, utc('2023-11-01T00:00:00Z'), utc('2023-12-01T00:00:00Z'), utc('2023-10-01T00:00:00Z')],
    ['1s', 1700000000.999, 1700000000, 1700000001, 1699999999],
  ];
  for (const [c, t, start, next, prev] of cases) {
    const s = bStart(c, t);
    assert.deepEqual([s, bNext(c, s), bPrev(c, s)], [start, next, prev], `${c} at ${t}`);
    assert.ok(Number.isInteger(s), `${c} at ${t} starts on a whole second`);
  }
});
