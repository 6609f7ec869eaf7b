// The indicator catalogue: primitives and their missing-value rules, warm-up of every line,
// flat prices, and agreement with two outside libraries wherever the definition is the standard one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import ti from 'technicalindicators';
import * as tsig from 'trading-signals';
import { sma, smaNumbers, ema, rma, rmaNumbers, wma, hh, ll, trs, stdev, src } from '../../../page/chart/ta.js';
import { IND, IND_KINDS, ICAT, catKinds, defaultParams } from '../../../page/chart/indicators.js';
import { walkBars, flatBars } from './indicators-bars.mjs';

const calc = (kind, bars, p = {}) => IND[kind].f(bars, { ...defaultParams(IND[kind]), ...p });
const firstIndex = (a) => a.findIndex((v) => v !== null);
const close = (a, b) => Math.abs(a - b) <= 1e-9 * Math.max(1, Math.abs(a), Math.abs(b));

function assertSeries(actual, expected, label) {
  assert.equal(actual.length, expected.length, `${label}: length`);
  actual.forEach((v, i) => {
    const e = expected[i];
    if (e === null) assert.equal(v, null, `${label}[${i}] should be null, got ${v}`);
    else assert.ok(v !== null && close(v, e), `${label}[${i}] = ${v}, expected ${e}`);
  });
}

test('primitives follow their missing-value rules', () => {
  const cases = [
    ['sma skips leading nulls', sma([null, null, 1, 2, 3, 4], 2), [null, null, null, 1.5, 2.5, 3.5]],
    ['sma averages the last n present values', sma([1, 2, null, 4], 2), [null, 1.5, null, 3]],
    ['ema seeds with the mean, skips nulls anywhere', ema([null, 1, 2, 3, null, 4], 3), [null, null, null, 2, null, 3]],
    ['rma continues from the last value over a gap', rma([1, 2, 3, null, 6], 3), [null, null, 2, null, 10 / 3]],
    ['wma counts a null in the window as 0', wma([1, 2, 3, null], 2), [null, 5 / 3, 8 / 3, 1]],
    ['stdev is the population deviation around the mean', stdev([1, 3, 5], 2, [null, 2, null]), [null, 1, null]],
    ['a length of zero gives nothing', sma([1, 2, 3], 0), [null, null, null]],
    ['a length beyond the series gives nothing', ema([1, 2, 3], 5), [null, null, null]],
  ];
  for (const [label, actual, expected] of cases) assertSeries(actual, expected, label);
});

test('sma and rma as plain numbers give the same values bit for bit, NaN where the lists hold null', () => {
  const inputs = [
    [null, 1, 2, null, 4, 8, Infinity, 3, NaN, 5, 6, -0, 0.1, 0.2, 0.3],
    walkBars(200).map((b, i) => (i % 7 === 3 ? null : b.close)),
    [],
  ];
  const asList = (numbers) => Array.from(numbers, (v) => (Number.isNaN(v) ? null : v));
  for (const a of inputs) {
    for (const n of [1, 2, 3, 14, 0, 500]) {
      assert.deepEqual(asList(smaNumbers(a, n)), sma(a, n), `sma ${n} of ${a.length}`);
      assert.deepEqual(asList(rmaNumbers(a, n)), rma(a, n), `rma ${n} of ${a.length}`);
    }
  }
});

test('true range, highest and lowest over bars', () => {
  const bars = [
    { high: 10, low: 8, close: 9 },
    { high: 12, low: 11, close: 11.5 },
    { high: 11, low: 7, close: 8 },
  ];
  assert.deepEqual(trs(bars), [2, 3, 4.5]);
  assert.deepEqual([hh(bars, 0, 3), ll(bars, 0, 3)], [10, 8]);
  assert.deepEqual([hh(bars, 2, 2), ll(bars, 2, 2)], [12, 7]);
  assert.deepEqual(src(bars), [9, 11.5, 8]);
});

test('with default parameters each line starts at its warm-up bar', () => {
  const bars = walkBars(300);
  const expected = {
    sma: { v: 19 }, ema: { v: 20 }, wma: { v: 19 }, bb: { u: 19, m: 19, l: 19 }, kc: { u: 19, m: 19, l: 19 },
    dc: { u: 19, m: 19, l: 19 }, vwap: { v: 0 }, psar: { v: 1 }, ichi: { tk: 8, kj: 25, a: 25, bb: 51, ch: 0 },
    vol: { v: 0, m: 19 }, rsi: { v: 14 }, macd: { m: 25, s: 33, h: 33 }, stoch: { k: 15, d: 17 }, atr: { v: 13 },
    cci: { v: 19 }, wr: { v: 13 }, adx: { a: 26, p: 13, m: 13 }, mom: { v: 10 }, mfi: { v: 14 }, obv: { v: 0 },
  };
  for (const kind of IND_KINDS) {
    if (kind === 'st') continue;
    const out = calc(kind, bars);
    assert.deepEqual(Object.keys(out).sort(), IND[kind].L.map(([k]) => k).sort(), `${kind}: line keys`);
    for (const [line, at] of Object.entries(expected[kind])) assert.equal(firstIndex(out[line]), at, `${kind}.${line}`);
  }
  // Supertrend starts at bar 9 on whichever of its two lines the direction picks.
  const st = calc('st', bars);
  assert.equal(st.u.findIndex((v, i) => v !== null || st.d[i] !== null), 9);
  assert.ok(st.u.every((v, i) => i < 9 || (v === null) !== (st.d[i] === null)), 'one line per bar');
});

test('Ichimoku draws the spans ahead and Chikou back', () => {
  const shift = IND.ichi.shift(defaultParams(IND.ichi));
  assert.deepEqual(shift, { a: 25, bb: 25, ch: -25 });
  const out = calc('ichi', walkBars(300));
  assert.equal(firstIndex(out.a) + shift.a, 50);
  assert.equal(firstIndex(out.bb) + shift.bb, 76);
  assert.ok(['sma', 'rsi', 'vol'].every((k) => !IND[k].shift));
});

test('flat prices give the neutral readings', () => {
  const bars = flatBars(80);
  const last = (kind, line = 'v') => calc(kind, bars)[line].at(-1);
  assert.equal(last('rsi'), 100);
  assert.equal(last('stoch', 'k'), 50);
  assert.equal(last('stoch', 'd'), 50);
  assert.equal(last('wr'), -50);
  assert.equal(last('cci'), 0);
  assert.equal(last('mfi'), 100);
  assert.equal(last('obv'), 0);
  const adx = calc('adx', bars);
  for (const line of ['a', 'p', 'm']) assert.ok(adx[line].every((v) => v === null), `adx.${line} stays null`);
});

test('short inputs give empty series, never an error', () => {
  for (const n of [0, 1, 2]) assert.ok(calc('psar', walkBars(n)).v.every((v) => v === null), `SAR on ${n} bars`);
  const bars = walkBars(30);
  for (const kind of IND_KINDS) {
    const lens = Object.fromEntries(IND[kind].p.filter(([key]) => key !== 'mult' && key !== 'step' && key !== 'max')
      .map(([key, , , , max]) => [key, Math.min(max, 100)]));
    const out = calc(kind, bars, lens);
    for (const [line, values] of Object.entries(out)) {
      assert.equal(values.length, 30, `${kind}.${line} length`);
      if (kind === 'ichi' && line === 'ch') continue;
      if (['vol', 'vwap', 'obv', 'psar'].includes(kind) && line !== 'm') continue;
      assert.ok(values.every((v) => v === null), `${kind}.${line} all null with long windows`);
    }
  }
});

test('VWAP restarts at 00:00 UTC, not at midnight of the displayed zone', () => {
  // Hourly bars from 17:00 UTC: 19:00 UTC is midnight at UTC+5 and must not restart the sums.
  const bars = walkBars(10, { t0: 1_700_006_400 - 7 * 3600 });
  const { v } = calc('vwap', bars);
  const tp = (b) => (b.high + b.low + b.close) / 3;
  const acc = (from, to) => {
    let pv = 0;
    let vol = 0;
    for (let i = from; i <= to; i++) {
      pv += tp(bars[i]) * bars[i].volume;
      vol += bars[i].volume;
    }
    return pv / vol;
  };
  assert.ok(close(v[3], acc(0, 3)), 'no restart at 19:00 UTC');
  assert.ok(close(v[7], tp(bars[7])), 'restart at 00:00 UTC');
  assert.ok(close(v[9], acc(7, 9)));
  const daily = walkBars(3, { step: 86400 });
  assert.deepEqual(calc('vwap', daily).v.map((x, i) => close(x, tp(daily[i]))), [true, true, true]);
});

test('catalogue: table order, categories and definitions are complete', () => {
  assert.deepEqual(IND_KINDS, ['sma', 'ema', 'wma', 'bb', 'kc', 'dc', 'vwap', 'psar', 'st', 'ichi', 'vol', 'rsi',
    'macd', 'stoch', 'atr', 'cci', 'wr', 'adx', 'mom', 'mfi', 'obv']);
  assert.deepEqual(ICAT.map(([id]) => id), ['pop', 'trend', 'osc', 'vol', 'volm', 'all']);
  assert.deepEqual(catKinds('pop'), ['sma', 'ema', 'bb', 'vwap', 'st', 'ichi', 'vol', 'rsi', 'macd', 'stoch', 'atr']);
  assert.deepEqual(catKinds('volm'), ['vol', 'mfi', 'obv']);
  assert.equal(new Set(ICAT.slice(1, 5).flatMap(([id]) => catKinds(id))).size, 21, 'every kind in one category');
  for (const kind of IND_KINDS) {
    const d = IND[kind];
    assert.ok(d.n && d.s && d.L.length >= 1 && typeof d.f === 'function', kind);
    for (const [key, label, def, min, max] of d.p) assert.ok(label && min <= def && def <= max, `${kind}.${key}`);
    for (const [key, label, colour] of d.L) assert.match(colour, /^#[0-9A-F]{6}$/, `${kind}.${key} ${label}`);
  }
  assert.equal(IND.adx.L[2][1], '\u2212DI');
  assert.throws(() => { IND.sma.p[0][2] = 5; }, TypeError, 'the catalogue is frozen');
});

// --- Outside oracles -------------------------------------------------------------------------

const BARS = walkBars(400);
const H = BARS.map((b) => b.high);
const L = BARS.map((b) => b.low);
const C = BARS.map((b) => b.close);
const V = BARS.map((b) => b.volume);

// A technicalindicators result lists only the bars with a value, ending at the last bar.
const alignEnd = (values) => [...new Array(BARS.length - values.length).fill(null), ...values];
// A trading-signals indicator fed bar by bar; pick turns each answer into the compared number.
function stream(indicator, pick = (r) => r, input = (b) => b) {
  return BARS.map((b) => {
    const r = indicator.update(input(b));
    return r === null || r === undefined ? null : pick(r, indicator);
  });
}
const field = (list, key) => list.map((r) => (r === null || r === undefined || r[key] === undefined ? null : r[key]));

// Per UTC day, as the terminal's VWAP restarts there.
function dailyVwap() {
  let day = null;
  let vw;
  return BARS.map((b) => {
    const d = Math.floor(b.time / 86400);
    if (d !== day) [day, vw] = [d, new tsig.VWAP()];
    return vw.update(b);
  });
}

function oracleCases() {
  const macd = alignEnd(ti.MACD.calculate({ values: C, fastPeriod: 12, slowPeriod: 26, signalPeriod: 9,
    SimpleMAOscillator: false, SimpleMASignal: false }));
  const bb = alignEnd(ti.BollingerBands.calculate({ values: C, period: 20, stdDev: 2 }));
  const ichi = stream(new tsig.IchimokuCloud({ conversionInterval: 9, baseInterval: 26, spanBInterval: 52 }));
  const dc = stream(new tsig.DonchianChannels(20));
  const stoch = stream(new tsig.StochasticOscillator({ kPeriod: 14, kSlowingPeriod: 3, dPeriod: 3 }));
  // +DI and −DI exist from bar 13, before ADX itself, so they are read off the indicator per bar.
  const adx = new tsig.ADX(14);
  const adxRows = BARS.map((b) => {
    const a = adx.update(b);
    return adx.pdi === undefined ? null : { a, p: adx.pdi * 100, m: adx.mdi * 100 };
  });
  // Keltner's parts: technicalindicators' ATR drops the first bar's range and trading-signals' EMA
  // seeds with the first close, so the bands are built from the standard EMA and Wilder ATR.
  const kcMid = alignEnd(ti.EMA.calculate({ values: C, period: 20 }));
  const kcAtr = stream(new tsig.ATR(10));
  const kcBand = (sign) => kcMid.map((m, i) => (m === null || kcAtr[i] === null ? null : m + sign * 2 * kcAtr[i]));
  return [
    ['sma', 'v', alignEnd(ti.SMA.calculate({ values: C, period: 20 }))],
    ['ema', 'v', alignEnd(ti.EMA.calculate({ values: C, period: 21 }))],
    ['wma', 'v', alignEnd(ti.WMA.calculate({ values: C, period: 20 }))],
    ['bb', 'u', field(bb, 'upper')], ['bb', 'm', field(bb, 'middle')], ['bb', 'l', field(bb, 'lower')],
    ['kc', 'u', kcBand(1)], ['kc', 'm', kcMid], ['kc', 'l', kcBand(-1)],
    ['dc', 'u', field(dc, 'upper')], ['dc', 'm', field(dc, 'middle')], ['dc', 'l', field(dc, 'lower')],
    ['vwap', 'v', dailyVwap()],
    ['ichi', 'tk', field(ichi, 'conversion')], ['ichi', 'kj', field(ichi, 'base')],
    ['ichi', 'a', field(ichi, 'spanA')], ['ichi', 'bb', field(ichi, 'spanB')],
    ['vol', 'm', alignEnd(ti.SMA.calculate({ values: V, period: 20 }))],
    ['rsi', 'v', stream(new tsig.RSI(14), (r) => r, (b) => b.close)],
    ['macd', 'm', field(macd, 'MACD')], ['macd', 's', field(macd, 'signal')], ['macd', 'h', field(macd, 'histogram')],
    ['stoch', 'k', field(stoch, 'stochK')], ['stoch', 'd', field(stoch, 'stochD')],
    ['atr', 'v', stream(new tsig.ATR(14))],
    ['cci', 'v', alignEnd(ti.CCI.calculate({ high: H, low: L, close: C, period: 20 }))],
    ['wr', 'v', stream(new tsig.WilliamsR(14))],
    ['adx', 'a', field(adxRows, 'a')], ['adx', 'p', field(adxRows, 'p')], ['adx', 'm', field(adxRows, 'm')],
    ['mom', 'v', stream(new tsig.MOM(10), (r) => r, (b) => b.close)],
    ['mfi', 'v', stream(new tsig.MFI(14))],
    ['obv', 'v', alignEnd(ti.OBV.calculate({ close: C, volume: V }))],
  ];
}

test('agrees with technicalindicators and trading-signals to 1e-9 relative', () => {
  // Left out, as the terminal defines them its own way: the parabolic SAR (trend from the first two
  // closes, first step at bar 1, reversal checked before the extreme moves). Supertrend is compared
  // once both agree on the direction: the terminal starts rising, trading-signals from the first
  // close against the band. Ichimoku is compared unshifted; trading-signals gives no Chikou.
  for (const [kind, line, oracle] of oracleCases()) {
    const ours = calc(kind, BARS)[line];
    let compared = 0;
    ours.forEach((v, i) => {
      if (v === null || oracle[i] === null || oracle[i] === undefined) return;
      assert.ok(close(v, oracle[i]), `${kind}.${line}[${i}] = ${v}, oracle ${oracle[i]}`);
      compared++;
    });
    assert.ok(compared >= BARS.length - 60, `${kind}.${line}: only ${compared} values compared`);
  }
});

test('Supertrend matches trading-signals once both point the same way', () => {
  const oracle = stream(new tsig.SuperTrend({ interval: 10, multiplier: 3 }));
  const { u, d } = calc('st', BARS);
  const ourUp = (i) => u[i] !== null;
  const start = oracle.findIndex((r, i) => r !== null && (r.trend === 'BULLISH') === ourUp(i));
  assert.ok(start >= 9 && start < 100, `directions agree from bar ${start}`);
  let flips = 0;
  for (let i = start; i < BARS.length; i++) {
    const r = oracle[i];
    assert.equal(r.trend === 'BULLISH', ourUp(i), `direction at ${i}`);
    assert.ok(close(ourUp(i) ? u[i] : d[i], r.supertrend), `value at ${i}`);
    if (i > start && ourUp(i) !== ourUp(i - 1)) flips++;
  }
  assert.ok(flips >= 3, `the fixture turns the trend ${flips} times`);
});

test('parabolic SAR follows its reversal rule', () => {
  // Rising for four bars, then a bar whose low cuts the stop: the SAR jumps to the extreme high.
  const mk = (high, low, c) => ({ time: 0, open: c, high, low, close: c, volume: 1 });
  const bars = [mk(10, 9, 9.5), mk(11, 10, 10.5), mk(12, 11, 11.5), mk(13, 12, 12.5), mk(12.5, 8, 8.5)];
  const { v } = calc('psar', bars);
  assert.equal(v[0], null);
  // Bars 1 and 2: the step is held at the low two bars back; each new high raises ep and af.
  assert.equal(v[1], 9);
  assert.equal(v[2], 9);
  assert.ok(close(v[3], 9 + 0.06 * (12 - 9)));
  assert.equal(v[4], 13, 'reversal puts the SAR at the extreme');
});
