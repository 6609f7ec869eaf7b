import test from 'node:test';
import assert from 'node:assert/strict';
import { uniform } from '../../lib/uniform.mjs';
import { gauss } from '../../../page/core/hash.js';
import { KEYS, SY } from '../../../page/market/instruments.js';
import { P, initModel, modelNext } from '../../../page/market/price.js';
import { pxNext } from '../../../page/market/feed.js';

const LOAD = 1760000000.25;

function withRandom(rand, fn) {
  const saved = Math.random;
  Math.random = rand;
  try {
    return fn();
  } finally {
    Math.random = saved;
  }
}

test('the tick\'s model mid is the path at its time with its jitter, to the last bit, tick after tick', () => {
  initModel(LOAD);
  const runs = [
    ['a second apart across lattice points', Array.from({ length: 70 }, (_, i) => LOAD + 3590 + i)],
    ['late ticks', [LOAD + 20000, LOAD + 20003.5, LOAD + 20090, LOAD + 80000]],
    ['a clock set back', [LOAD + 80000, LOAD - 7200, LOAD - 7199, LOAD + 5]],
  ];
  for (const [name, times] of runs) {
    const ticks = withRandom(uniform(11), () => times.map((n) => KEYS.map((k) => pxNext(k, n))));
    const model = withRandom(uniform(11), () => times.map((n) => KEYS.map((k) => modelNext(k, n, gauss()))));
    ticks.forEach((mids, i) => mids.forEach((mid, j) => assert.equal(mid, model[i][j], `${KEYS[j]}, ${name}, at ${times[i]}`)));
  }
});

test('the tick\'s model follows a new anchoring of the path at once', () => {
  initModel(LOAD);
  const n = LOAD + 42;
  withRandom(() => 0.5, () => pxNext('EURUSD', n));
  const saved = SY.EURUSD.ref;
  SY.EURUSD.ref = saved * 1.02;
  try {
    const mid = withRandom(uniform(3), () => pxNext('EURUSD', n + 1));
    const model = withRandom(uniform(3), () => modelNext('EURUSD', n + 1, gauss()));
    assert.equal(mid, model);
    assert.equal(modelNext('EURUSD', n + 1, 0), P('EURUSD', n + 1));
  } finally {
    SY.EURUSD.ref = saved;
  }
});
