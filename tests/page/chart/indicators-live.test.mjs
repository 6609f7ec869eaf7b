// Indicators continued tick by tick: a run that recomputes only the bars from the first changed
// one must give what a full calculation over the same bars gives, for every kind, over a long run
// of ticks that move the live bar and now and then start a new one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Run, sma, smaState, ema, rma, wma, stdev } from '../../../page/chart/ta.js';
import { IND, IND_KINDS, defaultParams } from '../../../page/chart/indicators.js';
import { walkBars } from './indicators-bars.mjs';

const TOL = 1e-12;
const same = (a, b) => (a === null || b === null ? a === b
  : Math.abs(a - b) <= TOL * Math.max(1, Math.abs(a), Math.abs(b)));

function assertLines(actual, expected, label) {
  assert.deepEqual(Object.keys(actual).sort(), Object.keys(expected).sort(), `${label}: lines`);
  for (const [key, want] of Object.entries(expected)) {
    const got = actual[key];
    assert.equal(got.length, want.length, `${label}.${key}: length`);
    for (let i = 0; i < want.length; i++) {
      if (!same(got[i], want[i])) assert.fail(`${label}.${key}[${i}] = ${got[i]}, a full run gives ${want[i]}`);
    }
  }
}

// Small generator so every run sees the same ticks.
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1103515245) + 12345) >>> 0;
    return s / 2 ** 32;
  };
}

// One tick of the live bar, as the market tick moves it: a new bar every `every` ticks (opening
// at the last close), otherwise the last bar's close moves and its range and volume widen.
function tick(bars, r, i, every) {
  const last = bars[bars.length - 1];
  const px = last.close * (1 + (r() - 0.5) * 0.004);
  if (i % every === every - 1) {
    const open = last.close;
    bars.push({ time: last.time + 3600, open, high: Math.max(open, px), low: Math.min(open, px), close: px, volume: 40 });
    return;
  }
  last.close = px;
  last.high = Math.max(last.high, px);
  last.low = Math.min(last.low, px);
  last.volume += 4 + r() * 25;
}

// Parameter sets: the defaults of each kind, and short windows that make the recursions turn often.
const SETS = IND_KINDS.flatMap((kind) => {
  const def = IND[kind];
  const short = Object.fromEntries(def.p.map(([key, , d, min]) => [key, ['mult', 'step', 'max'].includes(key) ? d
    : Math.max(min, Math.min(d, 3))]));
  return [[kind, defaultParams(def)], [kind, short]];
});

test('every kind continued over 600 ticks equals a full calculation at each tick', () => {
  for (const [kind, p] of SETS) {
    const f = IND[kind].f;
    const bars = walkBars(260, { seed: 11 });
    const r = rng(kind.length * 97 + Object.keys(p).length);
    const memo = {};
    f(bars, p, new Run(memo, 0));
    for (let i = 0; i < 600; i++) {
      const before = bars.length;
      tick(bars, r, i, 7);
      const live = f(bars, p, new Run(memo, before - 1));
      assertLines(live, f(bars, p), `${kind} ${JSON.stringify(p)} tick ${i}`);
    }
  }
});

test('a continued run that starts early, or without its lists, computes everything', () => {
  const bars = walkBars(40);
  for (const kind of IND_KINDS) {
    const p = defaultParams(IND[kind]);
    const full = IND[kind].f(bars, p);
    assertLines(IND[kind].f(bars, p, new Run({}, 39)), full, `${kind} with an empty memo`);
    const memo = {};
    IND[kind].f(walkBars(2), p, new Run(memo, 0));
    assertLines(IND[kind].f(bars, p, new Run(memo, 1)), full, `${kind} from bar 1`);
  }
});

test('primitives continue over missing entries as a full run computes them', () => {
  const a = [null, 3, 1, null, 4, 1, 5, null, null, 9, 2, 6];
  const cases = [
    ['ema', (prev, from) => ema(a, 3, prev, from), () => ema(a, 3)],
    ['rma', (prev, from) => rma(a, 4, prev, from), () => rma(a, 4)],
    ['wma', (prev, from) => wma(a, 3, prev, from), () => wma(a, 3)],
    ['stdev', (prev, from) => stdev(a, 3, sma(a, 3), prev, from), () => stdev(a, 3, sma(a, 3))],
  ];
  for (let from = 2; from < a.length; from++) {
    const st = smaState(a.slice(0, from), 3);
    assertLines({ v: smaState(a, 3, st, from).out }, { v: sma(a, 3) }, `sma from ${from}`);
  }
  for (const [name, resume, full] of cases) {
    const want = full();
    for (let from = 2; from < a.length; from++) {
      // An earlier run over the first `from` entries only, then the rest continued.
      const prev = full().slice(0, from);
      assertLines({ v: resume(prev, from) }, { v: want }, `${name} from ${from}`);
    }
  }
});
