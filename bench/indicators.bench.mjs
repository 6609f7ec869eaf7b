// Each indicator kind on 100,000 bars with default parameters; where technicalindicators has the
// same indicator, both run side by side and the ratio (ours / theirs) is printed too.
import { performance } from 'node:perf_hooks';
import ti from 'technicalindicators';
import { IND, IND_KINDS, defaultParams } from '../page/chart/indicators.js';
import { walkBars } from '../tests/page/chart/indicators-bars.mjs';

const N = 100_000;
const RUNS = 5;
const bars = walkBars(N);
const hi = bars.map((b) => b.high);
const lo = bars.map((b) => b.low);
const cl = bars.map((b) => b.close);
const vo = bars.map((b) => b.volume);
const hlc = { high: hi, low: lo, close: cl };

// The same indicator in technicalindicators, with the same parameters.
const THEIRS = {
  sma: () => ti.SMA.calculate({ values: cl, period: 20 }),
  ema: () => ti.EMA.calculate({ values: cl, period: 21 }),
  wma: () => ti.WMA.calculate({ values: cl, period: 20 }),
  bb: () => ti.BollingerBands.calculate({ values: cl, period: 20, stdDev: 2 }),
  kc: () => ti.KeltnerChannels.calculate({ ...hlc, maPeriod: 20, atrPeriod: 10, multiplier: 2, useSMA: false }),
  vwap: () => ti.VWAP.calculate({ ...hlc, volume: vo }),
  psar: () => ti.PSAR.calculate({ high: hi, low: lo, step: 0.02, max: 0.2 }),
  ichi: () => ti.IchimokuCloud.calculate({ high: hi, low: lo, conversionPeriod: 9, basePeriod: 26,
    spanPeriod: 52, displacement: 26 }),
  vol: () => ti.SMA.calculate({ values: vo, period: 20 }),
  rsi: () => ti.RSI.calculate({ values: cl, period: 14 }),
  macd: () => ti.MACD.calculate({ values: cl, fastPeriod: 12, slowPeriod: 26, signalPeriod: 9,
    SimpleMAOscillator: false, SimpleMASignal: false }),
  stoch: () => ti.Stochastic.calculate({ ...hlc, period: 14, signalPeriod: 3 }),
  atr: () => ti.ATR.calculate({ ...hlc, period: 14 }),
  cci: () => ti.CCI.calculate({ ...hlc, period: 20 }),
  wr: () => ti.WilliamsR.calculate({ ...hlc, period: 14 }),
  adx: () => ti.ADX.calculate({ ...hlc, period: 14 }),
  mfi: () => ti.MFI.calculate({ ...hlc, volume: vo, period: 14 }),
  obv: () => ti.OBV.calculate({ close: cl, volume: vo }),
};

const time = (fn) => {
  const t0 = performance.now();
  fn();
  return performance.now() - t0;
};
const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

for (const kind of IND_KINDS) {
  const def = IND[kind];
  const params = defaultParams(def);
  const ours = () => def.f(bars, params);
  const theirs = THEIRS[kind];
  for (let r = 0; r < RUNS; r++) {
    ours();
    if (theirs) theirs();
  }
  const mine = [];
  const other = [];
  for (let r = 0; r < RUNS; r++) {
    mine.push(time(ours));
    if (theirs) other.push(time(theirs));
  }
  const ms = median(mine);
  console.log(`indicators.${kind}.100k_bars ${ms.toFixed(2)} ms`);
  if (theirs) console.log(`indicators.${kind}.vs_technicalindicators ${(ms / median(other)).toFixed(3)} ratio`);
}
