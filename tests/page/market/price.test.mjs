import test from 'node:test';
import assert from 'node:assert/strict';
import { uniform } from '../../lib/uniform.mjs';
import { gauss, vn } from '../../../page/core/hash.js';
import { KEYS, SY } from '../../../page/market/instruments.js';
import { PER, lp, P, bid, ask, initModel, modelNext, pricePath, readT0 } from '../../../page/market/price.js';

const LOAD_A = 1760000000.25;
const LOAD_B = 1760050000.5;
const TIMES = [0, 1500000000, LOAD_A - 86400 * 40, LOAD_A + 3.7, LOAD_B + 1e6];

function withRef(k, ref, fn) {
  const saved = SY[k].ref;
  SY[k].ref = ref;
  try { fn(); } finally { SY[k].ref = saved; }
}

test('the noise periods, each four times the one before except two', () => {
  assert.deepEqual(PER, [4, 15, 60, 240, 900, 3600, 14400, 57600, 230400, 921600, 3686400, 14745600, 58982400]);
});

test('right after load every price equals its reference and the day open is the midnight price', () => {
  initModel(LOAD_A);
  for (const k of KEYS) {
    const r = SY[k];
    assert.equal(r.p, r.ref, k);
    assert.equal(r.prev, r.p, k);
    assert.equal(P(k, LOAD_A), r.ref, k);
    assert.equal(r.open, P(k, Math.floor(LOAD_A / 86400) * 86400), k);
  }
  assert.equal(SY.EURUSD.p, 1.1642);
  assert.equal(SY.XAUUSD.p, 4012.5);
});

test('the path is one function of time, bounded by the layer amplitudes', () => {
  initModel(LOAD_A);
  for (const k of ['EURUSD', 'US30', 'TSLA']) {
    for (const t of TIMES) {
      assert.equal(P(k, t), P(k, t), `${k} at ${t}`);
      assert.ok(Math.abs(lp(k, t)) < 20.65 * SY[k].vol, `${k} at ${t}`);
    }
  }
  assert.notEqual(lp('EURUSD', LOAD_A), lp('GBPUSD', LOAD_A), 'each instrument has its own path');
});

test('the path is its noise layers summed in order, each weighted by the root of its period, to the last bit', () => {
  const layers = (k, t) => {
    const { vol, seed } = SY[k];
    let sum = 0;
    PER.forEach((per, i) => { sum += vol * Math.sqrt(per / 86400) * (per > 4000000 ? 0.32 : 0.62) * vn((seed + 101 * i) >>> 0, t / per); });
    return sum;
  };
  for (const k of KEYS) for (const t of [...TIMES, LOAD_A + 0.125, LOAD_A - 9 * 3600 - 17.5]) assert.equal(lp(k, t), layers(k, t), `${k} at ${t}`);
});

test('a path read time after time gives P to the last bit, in any order and across lattice points', () => {
  initModel(LOAD_A);
  const runs = [
    ['rising in small steps', Array.from({ length: 400 }, (_, i) => LOAD_A - 3600 + i * 9.25)],
    ['falling', Array.from({ length: 200 }, (_, i) => LOAD_A - i * 13.5)],
    ['on and beside lattice points', [3600, 3599.999, 3600, 3604, 3615, 3614.5, 57600, 57600 * 2, 57600 * 2 + 4]],
    ['far jumps', [...TIMES, LOAD_A, 0, LOAD_B + 1e6, LOAD_A]],
  ];
  for (const k of ['XAUUSD', 'EURUSD', 'US30', 'TSLA']) {
    const at = pricePath(k);
    for (const [name, times] of runs) for (const t of times) assert.equal(at(t), P(k, t), `${k}, ${name}, at ${t}`);
  }
  withRef('EURUSD', SY.EURUSD.ref * 1.02, () => {
    assert.equal(pricePath('EURUSD')(LOAD_A + 7), P('EURUSD', LOAD_A + 7), 'the anchoring of the moment');
  });
});

test('two loads differ by one constant ratio at every instant', () => {
  initModel(LOAD_A);
  const first = TIMES.map((t) => P('XAUUSD', t));
  const l0a = SY.XAUUSD.l0;
  initModel(LOAD_B);
  const ratio = Math.exp(SY.XAUUSD.l0 - l0a);
  assert.notEqual(ratio, 1);
  TIMES.forEach((t, i) => {
    const r = first[i] / P('XAUUSD', t);
    assert.ok(Math.abs(r - ratio) < 1e-12, `at ${t}: ${r} vs ${ratio}`);
  });
});

test('a later start on the first start\'s time shows that start\'s prices at every instant', () => {
  initModel(LOAD_A);
  const first = TIMES.map((t) => P('XAUUSD', t));
  const later = LOAD_A + 120;
  initModel(LOAD_A, later);
  TIMES.forEach((t, i) => assert.equal(P('XAUUSD', t), first[i], `at ${t}`));
  for (const k of KEYS) {
    assert.equal(SY[k].p, P(k, later), k);
    assert.equal(SY[k].prev, SY[k].p, k);
    assert.equal(SY[k].open, P(k, Math.floor(later / 86400) * 86400), k);
  }
  assert.notEqual(SY.XAUUSD.p, SY.XAUUSD.ref, 'the price of the moment, not the reference');
});

test('a stored normalisation time is taken only when it is a finite time not after now', () => {
  const now = LOAD_B;
  const cases = [[LOAD_A, LOAD_A], [now, now], [now + 1, null], [Infinity, null], [NaN, null], [-1, null],
    ['1700000000', null], [null, null], [0, 0]];
  for (const [v, want] of cases) assert.equal(readT0(v, now), want, String(v));
});

test('anchoring by a factor scales the whole path and keeps the open and the offset', () => {
  initModel(LOAD_A);
  const before = TIMES.map((t) => P('EURUSD', t));
  const { open, l0, ref } = SY.EURUSD;
  withRef('EURUSD', ref * 1.013, () => {
    TIMES.forEach((t, i) => assert.ok(Math.abs(P('EURUSD', t) / before[i] - 1.013) < 1e-12, `at ${t}`));
    assert.equal(SY.EURUSD.open, open);
    assert.equal(SY.EURUSD.l0, l0);
  });
});

test('the spread between ask and bid is the instrument spread', () => {
  initModel(LOAD_A);
  assert.ok(Math.abs(ask('EURUSD') - bid('EURUSD') - 0.00008) < 1e-12);
  for (const k of KEYS) assert.ok(Math.abs(ask(k) - bid(k) - SY[k].sp) < 1e-9 * SY[k].p, k);
  assert.equal((ask('US30') + bid('US30')) / 2, SY.US30.p);
});

test('tick jitter scatters around the path with zero mean and the stated deviation', () => {
  initModel(LOAD_A);
  const rand = uniform(7);
  for (const [k, priceSd] of [['EURUSD', 0.000014], ['XAUUSD', 0.12], ['US30', 1]]) {
    const n = LOAD_A + 60;
    const path = P(k, n);
    const moves = Array.from({ length: 20000 }, () => modelNext(k, n, gauss(rand)) / path - 1);
    const mean = moves.reduce((a, b) => a + b, 0) / moves.length;
    const sd = Math.sqrt(moves.reduce((a, b) => a + (b - mean) ** 2, 0) / moves.length);
    const expected = SY[k].vol * Math.sqrt(4 / 86400) * 0.35;
    assert.ok(Math.abs(sd / expected - 1) < 0.03, `${k} deviation ${sd} vs ${expected}`);
    assert.ok(Math.abs(mean) < 4 * expected / Math.sqrt(moves.length), `${k} mean ${mean}`);
    assert.ok(Math.abs(expected * path / priceSd - 1) < 0.1, `${k} is about ${priceSd} in price`);
    assert.equal(modelNext(k, n, 0), path, 'no jitter without a draw');
  }
});
