import { test } from 'node:test';
import assert from 'node:assert/strict';
import './book.mjs';
import { num, cents } from '../../../page/trading/numbers.js';
import { lotsOf, expiryFor } from '../../../page/trading/ticket.js';

test('typed numbers: trimmed, first comma as point, leading number, empty is null', () => {
  const cases = [
    ['1.5', 1.5], ['  2.25 ', 2.25], ['0,25', 0.25], ['1,234.5', 1.234], ['1.5abc', 1.5], ['-3', -3],
    ['.5', 0.5], ['', null], ['   ', null], [null, null], [undefined, null], ['abc', NaN], ['Infinity', NaN],
    [7, 7],
  ];
  for (const [input, want] of cases) assert.deepEqual(num(input), want, `num(${JSON.stringify(input)})`);
});

test('volumes round to 0.01 lot, halves upward; anything not positive is 0', () => {
  const cases = [['0,25', 0.25], ['0.004', 0], ['0.005', 0.01], ['1.005', 1.01], ['50', 50], ['50.01', 50.01],
    ['-1', 0], ['x', 0], ['', 0]];
  for (const [input, want] of cases) assert.equal(lotsOf(input), want, `lotsOf(${input})`);
});

test('money rounds to the cent with halves upward, also where binary noise hides the half', () => {
  const cases = [[2.675, 2.68], [1.005, 1.01], [-2.675, -2.67], [0.004, 0], [449.999999999, 450], [-0.005, 0]];
  for (const [input, want] of cases) assert.equal(cents(input), want, `cents(${input})`);
});

test('expiry: end of the UTC day, a UTC+5 wall-clock moment, or until cancelled', () => {
  const n = Date.UTC(2025, 0, 7, 15, 0, 0) / 1000;
  assert.deepEqual(expiryFor('day', '', n), { k: 'day', t: Date.UTC(2025, 0, 7, 23, 59, 59) / 1000 });
  assert.deepEqual(expiryFor('at', '2025-01-08T10:30', n), { k: 'at', t: Date.UTC(2025, 0, 8, 5, 30) / 1000 });
  assert.equal(expiryFor('at', '', n), null);
  assert.equal(expiryFor('at', 'tomorrow', n), null);
  assert.deepEqual(expiryFor('gtc', '', n), { k: 'gtc' });
});
