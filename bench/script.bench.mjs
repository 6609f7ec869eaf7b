// The script language over 600 and 100,000 bars for a script of SMA, EMA, RSI and a crossover,
// against the same computation written in plain JavaScript over the same primitives (ratio; the goal
// is at most 3).
import { performance } from 'node:perf_hooks';
import { ema, sma, src } from '../page/chart/ta.js';
import { IND } from '../page/chart/indicators.js';
import { qzDef } from '../page/script/def.js';
import { walkBars } from '../tests/page/chart/indicators-bars.mjs';

const SCRIPT = [
  'fast = sma(close, 20)',
  'slow = ema(close, 50)',
  'plot(fast)',
  'plot(slow)',
  'plot(rsi(close, 14))',
  'plot(crossover(fast, slow))',
].join('\n');

function plain(bars) {
  const c = src(bars);
  const fast = sma(c, 20);
  const slow = ema(c, 50);
  const r = IND.rsi.f(bars, { len: 14 }).v;
  const x = new Array(bars.length).fill(null);
  for (let i = 1; i < bars.length; i++) {
    if (fast[i] === null || slow[i] === null || fast[i - 1] === null || slow[i - 1] === null) continue;
    x[i] = fast[i] > slow[i] && fast[i - 1] <= slow[i - 1] ? 1 : 0;
  }
  return { p0: fast, p1: slow, p2: r, p3: x };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

// Runs of both, interleaved so that a busy moment of the machine falls on both alike.
function measure(fnA, fnB, runs) {
  const a = [];
  const b = [];
  for (let r = 0; r < runs; r++) {
    let t0 = performance.now();
    fnA();
    a.push(performance.now() - t0);
    t0 = performance.now();
    fnB();
    b.push(performance.now() - t0);
  }
  return [median(a), median(b)];
}

for (const [label, n, runs] of [['600_bars', 600, 301], ['100k_bars', 100_000, 21]]) {
  const bars = walkBars(n);
  const def = qzDef(SCRIPT, bars);
  const ours = () => def.f(bars, {});
  const theirs = () => plain(bars);
  const a = ours();
  const b = theirs();
  for (const key of Object.keys(b)) {
    if (JSON.stringify(a[key]) !== JSON.stringify(b[key])) throw new Error(`script and plain JavaScript differ in ${key}`);
  }
  measure(ours, theirs, Math.min(runs, 20));
  const [mine, other] = measure(ours, theirs, runs);
  console.log(`script.sma_ema_rsi_cross.${label} ${mine.toFixed(3)} ms`);
  console.log(`script.sma_ema_rsi_cross.${label}.plain_js ${other.toFixed(3)} ms`);
  console.log(`script.sma_ema_rsi_cross.${label}.vs_plain_js ${(mine / other).toFixed(3)} ratio`);
}
