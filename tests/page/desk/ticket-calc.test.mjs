import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dayChange, lotStep, pendDefaults, plain, signed, stopHint, stopMove } from '../../../page/desk/ticket-calc.js';

test('the lot buttons step by 0.01 below one lot, by 0.1 from one lot on, never below 0.01', () => {
  const cases = [
    // volume, direction → new volume
    [0.99, 1, 1], [1, 1, 1.1], [1, -1, 0.9], [0.1, 1, 0.11], [0.1, -1, 0.09],
    [0.01, -1, 0.01], [0, 1, 0.01], [0, -1, 0.01], [49.9, 1, 50], [1.05, -1, 0.95],
  ];
  for (const [v, dir, want] of cases) assert.equal(lotStep(v, dir).toFixed(2), want.toFixed(2), `${v} ${dir > 0 ? '+' : '−'}`);
});

test('default pending prices lie one offset from the quotes, a stop-limit limit half an offset back', () => {
  // off = max(10 ticks, p × vol × 0.15) = max(0.1, 4000 × 0.01 × 0.15) = 6
  const q = { p: 4000, ask: 4000.5, bid: 3999.5, vol: 0.01, tick: 0.01 };
  const cases = [
    ['limit', 1, 3994.5, null], ['limit', -1, 4005.5, null],
    ['stop', 1, 4006.5, null], ['stop', -1, 3993.5, null],
    ['sl', 1, 4006.5, 4003.5], ['sl', -1, 3993.5, 3996.5],
  ];
  for (const [kind, d, price, limit] of cases) {
    const got = pendDefaults(kind, d, q);
    assert.ok(Math.abs(got.price - price) < 1e-9, `${kind} ${d}: price ${got.price}`);
    assert.equal(got.limit === null ? null : Number(got.limit.toFixed(6)), limit, `${kind} ${d}: limit`);
  }
  // A quiet price keeps at least ten price steps of distance.
  assert.ok(Math.abs(pendDefaults('limit', 1, { p: 1, ask: 1.0001, bid: 0.9999, vol: 0.0001, tick: 0.00001 }).price - 1) < 1e-9);
});

test('in market mode a stop is valued by its side of the mid, a pending stop from the order price', () => {
  const q = { dir: null, ref: null, mid: 100, ask: 101, bid: 99 };
  const cases = [
    // which, value, quotes → move
    ['sl', 95, q, -6],          // below the mid: a buy entered at the ask
    ['sl', 105, q, -6],         // above the mid: a sell entered at the bid
    ['tp', 110, q, 9],          // above: a buy from the ask
    ['tp', 90, q, 9],           // below: a sell from the bid
    ['sl', 100, q, -1],         // at the mid: a sell
    ['tp', 100, q, -1],         // at the mid: a sell
    ['sl', 95, { ...q, dir: 1, ref: 97 }, -2],
    ['tp', 90, { ...q, dir: -1, ref: 93 }, 3],
    ['sl', 95, { ...q, dir: 1, ref: NaN }, -6], // an unreadable entry falls back to the quote
  ];
  for (const [which, v, quotes, want] of cases) assert.equal(stopMove(which, v, quotes), want, `${which} ${v} ${JSON.stringify(quotes)}`);
  for (const v of [null, NaN]) assert.equal(stopMove('sl', v, q), null);
});

test('hints, day change and plain amounts read as the trader sees them', () => {
  assert.deepEqual(stopHint(-150, 15000), { text: '\u2212$150.00 · 1.00%', cls: 'down' });
  assert.deepEqual(stopHint(0, 15000), { text: '$0.00 · 0.00%', cls: 'up' });
  assert.deepEqual(dayChange(100, 100), { text: '+0.00%', cls: 'up' });
  assert.deepEqual(dayChange(98.9, 100), { text: '\u22121.10%', cls: 'down' });
  assert.deepEqual(dayChange(100.25, 100), { text: '+0.25%', cls: 'up' });
  assert.deepEqual(['+12.3', '\u22122.0', '0.0', '0.0'], [signed(12.26, 1), signed(-2, 1), signed(-0.04, 1), signed(0, 1)]);
  assert.deepEqual([plain(-1234.5), plain(15820), plain(0)], ['\u22121 234.50', '15 820.00', '0.00']);
  // A figure that is no finite number shows the empty mark, never NaN or Infinity.
  assert.deepEqual([signed(NaN, 1), signed(Infinity, 1), dayChange(1, 0).text, dayChange(NaN, 1).text,
    stopHint(Infinity, 15000).text, plain(1e308), plain(NaN)], ['—', '—', '—', '—', '— · —', '—', '—']);
});
