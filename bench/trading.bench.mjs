// One market tick of the trading engine with 1, 100 and 1,000 open positions and as many pending
// orders, none of them near its price; the median of repeated ticks, in milliseconds.
import { performance } from 'node:perf_hooks';

// The engine runs without a page: no element exists and no notification hook is installed.
globalThis.document ??= { getElementById: () => null };

const { initModel } = await import('../page/market/price.js');
const { SY } = await import('../page/market/instruments.js');
const { CLOCK } = await import('../page/trading/clock.js');
const { ACC, POS, ORD } = await import('../page/trading/records.js');
const { engine } = await import('../page/trading/tick.js');

// A Tuesday 10:00 in New York: no weekend, no Friday close.
const T = Date.UTC(2025, 0, 7, 15) / 1000;
const SIZES = [1, 100, 1000];
const WARMUP = 20;
const RUNS = 101;

function book(n) {
  POS.length = 0;
  ORD.length = 0;
  // Capital large enough that the spread of a thousand positions breaches no limit.
  Object.assign(ACC, { start: 1e9, balance: 1e9, dayStart: 1e9, breached: null, dayKey: null });
  const px = SY.EURUSD.p;
  for (let i = 0; i < n; i++) {
    POS.push({ id: i + 1, sym: 'EURUSD', dir: i % 2 ? 1 : -1, lots: 0.01, entry: px, sl: i % 2 ? px / 2 : px * 2,
      tp: null, t: T });
    ORD.push({ id: n + i + 1, sym: 'EURUSD', type: 'buy_limit', lots: 0.01, price: px / 2, limit: null, sl: px / 3,
      tp: null, exp: { k: 'gtc' }, t: T, stage: null });
  }
}

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

initModel(T);
for (const n of SIZES) {
  book(n);
  let now = T;
  const times = [];
  for (let i = 0; i < WARMUP + RUNS; i++) {
    now += 1;
    CLOCK.now = () => now;
    const start = performance.now();
    engine(now);
    if (i >= WARMUP) times.push(performance.now() - start);
  }
  if (POS.length !== n || ORD.length !== n) throw new Error(`the book changed during the ticks (${n})`);
  console.log(`trading_tick_${n} ${median(times).toFixed(4)} ms`);
}
