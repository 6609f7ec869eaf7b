// The script language over 600 and 100,000 bars for a script of SMA, EMA, RSI and a crossover,
// against the same computation written in plain JavaScript over the same primitives (ratio; the goal
// is at most 3); and one run over 100,000 bars of a script at the step budget (one more plot would
// pass it), against the 200 ms the budget is meant to keep a run under.
import { performance } from 'node:perf_hooks';
import { ema, sma, src } from '../page/chart/ta.js';
import { IND } from '../page/chart/indicators.js';
import { isLimit } from '../page/script/bounds.js';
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

// A mix of the built-ins that cost most per step, up to the budget over 100,000 bars.
const AT_BUDGET = ['x = close', 'a = rsi(x, 14)', 'b = sma(x, 20)', 'c = x > b ? a : 50', 'd = change(x, 3)',
  'e = highest(x, 20)', 'f = stdev(x, 20)', 'g = iff(d > 0, e, f)', 'plot(c)', 'plot(g)', 'plot(abs(d))',
  'plot(ema(f, 5))', 'plot(wma(x, 10))'].join('\n');
const BUDGET_GOAL_MS = 200;
{
  const bars = walkBars(100_000);
  const def = qzDef(AT_BUDGET, bars);
  let refused = false;
  try {
    qzDef(`${AT_BUDGET}\nplot(x[1])`, bars);
  } catch (err) {
    refused = isLimit(err);
  }
  if (!refused) throw new Error('the script is not at the step budget');
  // The first calculation takes the trial's values; the ones timed run the script.
  def.f(bars, {});
  const times = [];
  for (let r = 0; r < 7; r++) {
    const t0 = performance.now();
    def.f(bars, {});
    times.push(performance.now() - t0);
  }
  const ms = median(times);
  console.log(`script.at_step_budget.100k_bars ${ms.toFixed(3)} ms`);
  console.log(`script.at_step_budget.100k_bars.vs_goal_${BUDGET_GOAL_MS}ms ${(ms / BUDGET_GOAL_MS).toFixed(3)} ratio`);
}
