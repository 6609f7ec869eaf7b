// The indicator catalogue: 21 kinds, each with its parameters, output lines and calculation
// (bars, parameter map) → line key → value series, and the dialog's category table.
import { Run, hh, ll, isNum } from './ta.js';
import { UP, DN, GOLD, BLUE, MUT } from '../core/colors.js';

// Every calculation takes (bars, parameters, run): the run keeps its lists, so that a later call
// with the same run recomputes only the bars from `run.from` on (see `Run`); without one it
// computes everything.

const typical = (R, bars) => R.each('tp', bars.length, (i) => (bars[i].high + bars[i].low + bars[i].close) / 3);
const midRange = (R, key, bars, n) => R.after(key, bars.length, n - 1, (i) => (hh(bars, i, n) + ll(bars, i, n)) / 2);

const average = (fn) => (bars, p, R = new Run()) => ({ v: R[fn]('v', R.src('c', bars), p.len) });

function bollinger(bars, { len, mult }, R = new Run()) {
  const c = R.src('c', bars);
  const m = R.sma('m', c, len);
  const sd = R.stdev('sd', c, len, m);
  return { u: R.zip('u', (a, d) => a + mult * d, m, sd), m, l: R.zip('l', (a, d) => a - mult * d, m, sd) };
}

function keltner(bars, p, R = new Run()) {
  const m = R.ema('e', R.src('c', bars), p.len);
  const a = R.rma('a', R.trs('tr', bars), p.atr);
  return { u: R.zip('u', (x, r) => x + p.mult * r, m, a), m: R.zip('m', (x) => x, m, a),
    l: R.zip('l', (x, r) => x - p.mult * r, m, a) };
}

function donchian(bars, { len }, R = new Run()) {
  const u = R.after('u', bars.length, len - 1, (i) => hh(bars, i, len));
  const l = R.after('l', bars.length, len - 1, (i) => ll(bars, i, len));
  return { u, m: R.zip('m', (a, b) => (a + b) / 2, u, l), l };
}

// Sums restart whenever the UTC day number changes, so the line restarts at 00:00 UTC.
function vwap(bars, _p, R = new Run()) {
  const day = (i) => Math.floor(bars[i].time / 86400);
  const restarts = (i) => i === 0 || day(i) !== day(i - 1);
  const tp = typical(R, bars);
  const pv = R.each('pv', bars.length, (i, list) => (restarts(i) ? 0 : list[i - 1]) + tp[i] * bars[i].volume);
  const vol = R.each('vs', bars.length, (i, list) => (restarts(i) ? 0 : list[i - 1]) + bars[i].volume);
  return { v: R.each('v', bars.length, (i) => pv[i] / vol[i]) };
}

// The SAR's state after bar i: direction, acceleration, extreme point and the SAR itself.
function sarStep(bars, i, prev, { step, max }) {
  let { up, af, ep, sar } = prev;
  const b = bars[i];
  const p1 = bars[i - 1];
  const p2 = bars[Math.max(0, i - 2)];
  sar += af * (ep - sar);
  if (up) {
    sar = Math.min(sar, p1.low, p2.low);
    if (b.low < sar) {
      up = false;
      sar = ep;
      ep = b.low;
      af = step;
    } else if (b.high > ep) {
      ep = b.high;
      af = Math.min(af + step, max);
    }
  } else {
    sar = Math.max(sar, p1.high, p2.high);
    if (b.high > sar) {
      up = true;
      sar = ep;
      ep = b.high;
      af = step;
    } else if (b.low < ep) {
      ep = b.low;
      af = Math.min(af + step, max);
    }
  }
  return { up, af, ep, sar };
}

function parabolicSar(bars, p, R = new Run()) {
  if (bars.length < 3) return { v: R.each('v', bars.length, () => null) };
  const up = bars[1].close >= bars[0].close;
  const first = { up, af: p.step, ep: up ? bars[0].high : bars[0].low, sar: up ? bars[0].low : bars[0].high };
  const st = R.each('st', bars.length, (i, list) => (i === 0 ? first : sarStep(bars, i, list[i - 1], p)));
  return { v: R.each('v', bars.length, (i) => (i === 0 ? null : st[i].sar)) };
}

// The final bands and the direction after bar i; a bar without an ATR leaves them as they were.
function trendStep(bars, a, i, prev, mult) {
  if (!isNum(a[i])) return prev;
  const b = bars[i];
  let { fu, fl, dir } = prev;
  const mid = (b.high + b.low) / 2;
  const bu = mid + mult * a[i];
  const bl = mid - mult * a[i];
  const pc = i > 0 ? bars[i - 1].close : b.close;
  if (fu === null || bu < fu || pc > fu) fu = bu;
  if (fl === null || bl > fl || pc < fl) fl = bl;
  if (dir === 1 && b.close < fl) dir = -1;
  else if (dir === -1 && b.close > fu) dir = 1;
  return { fu, fl, dir, on: true };
}

const TREND_START = Object.freeze({ fu: null, fl: null, dir: 1, on: false });

function supertrend(bars, { len, mult }, R = new Run()) {
  const a = R.rma('a', R.trs('tr', bars), len);
  const st = R.each('st', bars.length, (i, list) => trendStep(bars, a, i, i ? list[i - 1] : TREND_START, mult));
  const shown = (i) => isNum(a[i]);
  return {
    u: R.each('u', bars.length, (i) => (shown(i) && st[i].dir === 1 ? st[i].fl : null)),
    d: R.each('d', bars.length, (i) => (shown(i) && st[i].dir === -1 ? st[i].fu : null)),
  };
}

function ichimoku(bars, p, R = new Run()) {
  const tk = midRange(R, 'tk', bars, p.conv);
  const kj = midRange(R, 'kj', bars, p.base);
  return { tk, kj, a: R.zip('a', (x, y) => (x + y) / 2, tk, kj), bb: midRange(R, 'bb', bars, p.span),
    ch: R.src('ch', bars) };
}

function volume(bars, { ma }, R = new Run()) {
  const v = R.each('v', bars.length, (i) => bars[i].volume);
  return { v, m: R.sma('m', v, ma) };
}

/** The relative strength index's parts: a value's gain and loss on the one before, and the index of their averages. */
export const RSI_PARTS = Object.freeze({
  gain: (c, i) => (i === 0 ? null : Math.max(0, c[i] - c[i - 1])),
  loss: (c, i) => (i === 0 ? null : Math.max(0, c[i - 1] - c[i])),
  index: (ag, al) => (al === 0 ? 100 : 100 - 100 / (1 + ag / al)),
});

function rsiOf(bars, { len }, R = new Run()) {
  const c = R.src('c', bars);
  const g = R.each('g', c.length, (i) => RSI_PARTS.gain(c, i));
  const l = R.each('l', c.length, (i) => RSI_PARTS.loss(c, i));
  return { v: R.zip('v', RSI_PARTS.index, R.rma('rg', g, len), R.rma('rl', l, len)) };
}

function macd(bars, p, R = new Run()) {
  const c = R.src('c', bars);
  const m = R.zip('m', (f, s) => f - s, R.ema('f', c, p.fast), R.ema('sl', c, p.slow));
  const s = R.ema('s', m, p.sig);
  return { h: R.zip('h', (x, y) => x - y, m, s), m, s };
}

function stochastic(bars, p, R = new Run()) {
  const raw = R.after('raw', bars.length, p.k - 1, (i) => {
    const hi = hh(bars, i, p.k);
    const lo = ll(bars, i, p.k);
    return hi === lo ? 50 : ((bars[i].close - lo) / (hi - lo)) * 100;
  });
  const k = R.sma('k', raw, p.ks);
  return { k, d: R.sma('d', k, p.d) };
}

function cci(bars, { len }, R = new Run()) {
  const tp = typical(R, bars);
  const m = R.sma('m', tp, len);
  const v = R.each('v', bars.length, (i) => {
    const mean = m[i];
    if (!isNum(mean)) return null;
    let dev = 0;
    for (let j = i - len + 1; j <= i; j++) dev += Math.abs(tp[j] - mean);
    dev /= len;
    return dev === 0 ? 0 : (tp[i] - mean) / (0.015 * dev);
  });
  return { v };
}

function williams(bars, { len }, R = new Run()) {
  const v = R.after('v', bars.length, len - 1, (i) => {
    const hi = hh(bars, i, len);
    const lo = ll(bars, i, len);
    return hi === lo ? -50 : ((hi - bars[i].close) / (hi - lo)) * -100;
  });
  return { v };
}

// The directional movements of bar i against the bar before: [up move, down move].
function moves(bars, i) {
  if (i === 0) return [0, 0];
  const u = bars[i].high - bars[i - 1].high;
  const d = bars[i - 1].low - bars[i].low;
  return [u > d && u > 0 ? u : 0, d > u && d > 0 ? d : 0];
}

function adx(bars, { len }, R = new Run()) {
  const pdm = R.each('pdm', bars.length, (i) => moves(bars, i)[0]);
  const mdm = R.each('mdm', bars.length, (i) => moves(bars, i)[1]);
  const tr = R.rma('atr', R.trs('tr', bars), len);
  const di = (key, sm) => R.zip(key, (s, t) => (t === 0 ? null : (100 * s) / t), sm, tr);
  const p = di('p', R.rma('sp', pdm, len));
  const m = di('m', R.rma('sm', mdm, len));
  const dx = R.zip('dx', (x, y) => (x + y === 0 ? null : (100 * Math.abs(x - y)) / (x + y)), p, m);
  return { a: R.rma('a', dx, len), p, m };
}

function momentum(bars, { len }, R = new Run()) {
  const c = R.src('c', bars);
  return { v: R.after('v', c.length, len, (i) => c[i] - c[i - len]) };
}

function moneyFlow(bars, { len }, R = new Run()) {
  const tp = typical(R, bars);
  const v = R.after('v', bars.length, len, (i) => {
    let pos = 0;
    let neg = 0;
    for (let j = i - len + 1; j <= i; j++) {
      const flow = tp[j] * bars[j].volume;
      if (tp[j] > tp[j - 1]) pos += flow;
      else if (tp[j] < tp[j - 1]) neg += flow;
    }
    return neg === 0 ? 100 : 100 - 100 / (1 + pos / neg);
  });
  return { v };
}

function onBalance(bars, _p, R = new Run()) {
  const move = (i) => {
    const b = bars[i];
    const pc = bars[i - 1].close;
    return b.close > pc ? b.volume : b.close < pc ? -b.volume : 0;
  };
  return { v: R.each('v', bars.length, (i, list) => (i === 0 ? 0 : list[i - 1] + move(i))) };
}

const LEN = (d, max) => ['len', 'Davr', d, 1, max];
const line = (key, label, colour, style) => (style ? [key, label, colour, style] : [key, label, colour]);

// Kinds in catalogue order; every list in the terminal follows this order.
const KINDS = [
  ['sma', { n: "Oddiy sirpanuvchi o'rtacha", s: 'SMA', cat: 'trend', pop: 1, p: [LEN(20, 500)],
    L: [line('v', 'SMA', GOLD)], f: average('sma') }],
  ['ema', { n: "Eksponensial sirpanuvchi o'rtacha", s: 'EMA', cat: 'trend', pop: 1, p: [LEN(21, 500)],
    L: [line('v', 'EMA', BLUE)], f: average('ema') }],
  ['wma', { n: "Vaznli sirpanuvchi o'rtacha", s: 'WMA', cat: 'trend', p: [LEN(20, 500)],
    L: [line('v', 'WMA', '#B57CF2')], f: average('wma') }],
  ['bb', { n: 'Bollinger chiziqlari', s: 'BB', cat: 'vol', pop: 1,
    p: [['len', 'Davr', 20, 2, 500], ['mult', "Standart og'ish", 2, 0.1, 10]],
    L: [line('u', 'Yuqori', BLUE), line('m', "O'rta", '#F2A541'), line('l', 'Pastki', BLUE)], f: bollinger }],
  ['kc', { n: 'Keltner kanali', s: 'KC', cat: 'vol',
    p: [LEN(20, 500), ['atr', 'ATR davri', 10, 1, 200], ['mult', "Ko'paytuvchi", 2, 0.1, 10]],
    L: [line('u', 'Yuqori', '#2EC4C4'), line('m', "O'rta", '#2EC4C4'), line('l', 'Pastki', '#2EC4C4')], f: keltner }],
  ['dc', { n: 'Donchian kanali', s: 'DC', cat: 'vol', p: [LEN(20, 500)],
    L: [line('u', 'Yuqori', '#4E8BF5'), line('m', "O'rta", '#F25C9B'), line('l', 'Pastki', '#4E8BF5')], f: donchian }],
  ['vwap', { n: "Hajm bo'yicha o'rtacha narx", s: 'VWAP', cat: 'trend', pop: 1, p: [],
    L: [line('v', 'VWAP', '#F25C9B')], f: vwap }],
  ['psar', { n: 'Parabolik SAR', s: 'SAR', cat: 'trend',
    p: [['step', 'Qadam', 0.02, 0.001, 1], ['max', 'Maksimum', 0.2, 0.01, 1]],
    L: [line('v', 'SAR', '#F2A541', 'dots')], f: parabolicSar }],
  ['st', { n: 'Supertrend', s: 'Supertrend', cat: 'trend', pop: 1,
    p: [['len', 'ATR davri', 10, 1, 200], ['mult', "Ko'paytuvchi", 3, 0.1, 20]],
    L: [line('u', "Ko'tariluvchi", UP), line('d', 'Tushuvchi', DN)], f: supertrend }],
  ['ichi', { n: 'Ichimoku bulutlari', s: 'Ichimoku', cat: 'trend', pop: 1,
    p: [['conv', 'Konversiya', 9, 1, 100], ['base', 'Asos', 26, 1, 200], ['span', 'Span B', 52, 1, 300],
      ['disp', 'Siljish', 26, 1, 100]],
    L: [line('tk', 'Tenkan', '#4E8BF5'), line('kj', 'Kijun', '#E5484D'), line('a', 'Span A', UP),
      line('bb', 'Span B', DN), line('ch', 'Chikou', '#B57CF2')],
    f: ichimoku, shift: ({ disp }) => ({ a: disp - 1, bb: disp - 1, ch: -(disp - 1) }) }],
  ['vol', { n: 'Hajm', s: 'Hajm', cat: 'volm', pop: 1, volPane: 1, p: [['ma', "O'rtacha davri", 20, 1, 200]],
    L: [line('v', 'Hajm', MUT, 'vol'), line('m', "O'rtacha", '#F2A541')], f: volume }],
  ['rsi', { n: 'Nisbiy kuch indeksi', s: 'RSI', cat: 'osc', pop: 1, pane: 1, lv: [70, 30], p: [LEN(14, 200)],
    L: [line('v', 'RSI', '#B57CF2')], f: rsiOf }],
  ['macd', { n: 'MACD', s: 'MACD', cat: 'osc', pop: 1, pane: 1, lv: [0],
    p: [['fast', 'Tez', 12, 1, 200], ['slow', 'Sekin', 26, 1, 300], ['sig', 'Signal', 9, 1, 100]],
    L: [line('h', 'Gistogramma', UP, 'hist'), line('m', 'MACD', '#4E8BF5'), line('s', 'Signal', '#F2A541')], f: macd }],
  ['stoch', { n: 'Stoxastik', s: 'Stoch', cat: 'osc', pop: 1, pane: 1, lv: [80, 20],
    p: [['k', '%K davri', 14, 1, 200], ['ks', '%K silliqlash', 3, 1, 50], ['d', '%D davri', 3, 1, 50]],
    L: [line('k', '%K', '#4E8BF5'), line('d', '%D', '#F2A541')], f: stochastic }],
  ['atr', { n: "O'rtacha haqiqiy diapazon", s: 'ATR', cat: 'vol', pop: 1, pane: 1, p: [LEN(14, 200)],
    L: [line('v', 'ATR', '#E5484D')], f: (b, p, R = new Run()) => ({ v: R.rma('v', R.trs('tr', b), p.len) }) }],
  ['cci', { n: 'Tovar kanali indeksi', s: 'CCI', cat: 'osc', pane: 1, lv: [100, -100], p: [LEN(20, 200)],
    L: [line('v', 'CCI', '#2EC4C4')], f: cci }],
  ['wr', { n: 'Uilyams %R', s: '%R', cat: 'osc', pane: 1, lv: [-20, -80], p: [LEN(14, 200)],
    L: [line('v', '%R', '#B57CF2')], f: williams }],
  ['adx', { n: "O'rtacha yo'nalish indeksi", s: 'ADX', cat: 'osc', pane: 1, lv: [25], p: [LEN(14, 200)],
    L: [line('a', 'ADX', '#F25C9B'), line('p', '+DI', UP), line('m', '\u2212DI', DN)], f: adx }],
  ['mom', { n: 'Momentum', s: 'MOM', cat: 'osc', pane: 1, lv: [0], p: [LEN(10, 200)],
    L: [line('v', 'MOM', '#4E8BF5')], f: momentum }],
  ['mfi', { n: 'Pul oqimi indeksi', s: 'MFI', cat: 'volm', pane: 1, lv: [80, 20], p: [LEN(14, 200)],
    L: [line('v', 'MFI', '#F2A541')], f: moneyFlow }],
  ['obv', { n: 'Balans hajmi', s: 'OBV', cat: 'volm', pane: 1, p: [],
    L: [line('v', 'OBV', '#2EC4C4')], f: onBalance }],
];

function freezeDef(def) {
  def.p.forEach(Object.freeze);
  def.L.forEach(Object.freeze);
  if (def.lv) Object.freeze(def.lv);
  Object.freeze(def.p);
  Object.freeze(def.L);
  return Object.freeze(def);
}

/** Indicator kinds by id, in catalogue order. */
export const IND = Object.freeze(Object.fromEntries(KINDS.map(([k, def]) => [k, freezeDef(def)])));

/** Kind ids in catalogue order. */
export const IND_KINDS = Object.freeze(KINDS.map(([k]) => k));

/** Kinds listed first in the dialog. */
export const POP_KINDS = Object.freeze(IND_KINDS.filter((k) => IND[k].pop));

/** Categories of the indicator dialog, in order: [id, Uzbek label]. */
export const ICAT = Object.freeze([
  ['pop', 'Ommabop'],
  ['trend', 'Trend'],
  ['osc', 'Osillyatorlar'],
  ['vol', 'Volatillik'],
  ['volm', 'Hajm'],
  ['all', 'Hammasi'],
].map(Object.freeze));

/** The kinds a dialog category lists, in catalogue order. */
export function catKinds(cat) {
  if (cat === 'all') return IND_KINDS;
  if (cat === 'pop') return POP_KINDS;
  return IND_KINDS.filter((k) => IND[k].cat === cat);
}

/** The default parameter map of a definition. */
export function defaultParams(def) {
  return Object.fromEntries(def.p.map(([key, , d]) => [key, d]));
}
