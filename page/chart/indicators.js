// The indicator catalogue: 21 kinds, each with its parameters, output lines and calculation
// (bars, parameter map) → line key → value series, and the dialog's category table.
import { src, sma, ema, rma, wma, hh, ll, trs, stdev, isNum } from './ta.js';
import { UP, DN, GOLD, BLUE, MUT } from '../core/colors.js';

const nulls = (len) => new Array(len).fill(null);

// fn(x, y) where both series have a value; null elsewhere.
function zip(fn, a, b) {
  const out = new Array(a.length);
  for (let i = 0; i < a.length; i++) {
    const x = a[i];
    const y = b[i];
    out[i] = isNum(x) && isNum(y) ? fn(x, y) : null;
  }
  return out;
}

// fn(i) from index `from` on, null before.
function from(len, start, fn) {
  const out = nulls(len);
  for (let i = Math.max(0, start); i < len; i++) out[i] = fn(i);
  return out;
}

const typical = (bars) => bars.map((b) => (b.high + b.low + b.close) / 3);
const midRange = (bars, n) => from(bars.length, n - 1, (i) => (hh(bars, i, n) + ll(bars, i, n)) / 2);

function bollinger(bars, { len, mult }) {
  const c = src(bars);
  const m = sma(c, len);
  const sd = stdev(c, len, m);
  return { u: zip((a, d) => a + mult * d, m, sd), m, l: zip((a, d) => a - mult * d, m, sd) };
}

function keltner(bars, p) {
  const m = ema(src(bars), p.len);
  const a = rma(trs(bars), p.atr);
  return { u: zip((x, r) => x + p.mult * r, m, a), m: zip((x) => x, m, a), l: zip((x, r) => x - p.mult * r, m, a) };
}

function donchian(bars, { len }) {
  const u = from(bars.length, len - 1, (i) => hh(bars, i, len));
  const l = from(bars.length, len - 1, (i) => ll(bars, i, len));
  return { u, m: zip((a, b) => (a + b) / 2, u, l), l };
}

// Sums restart whenever the UTC day number changes, so the line restarts at 00:00 UTC.
function vwap(bars) {
  let pv = 0;
  let vol = 0;
  let day = null;
  const v = bars.map((b) => {
    const d = Math.floor(b.time / 86400);
    if (d !== day) {
      pv = 0;
      vol = 0;
      day = d;
    }
    pv += ((b.high + b.low + b.close) / 3) * b.volume;
    vol += b.volume;
    return pv / vol;
  });
  return { v };
}

function parabolicSar(bars, { step, max }) {
  const v = nulls(bars.length);
  if (bars.length < 3) return { v };
  let up = bars[1].close >= bars[0].close;
  let af = step;
  let ep = up ? bars[0].high : bars[0].low;
  let sar = up ? bars[0].low : bars[0].high;
  for (let i = 1; i < bars.length; i++) {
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
    v[i] = sar;
  }
  return { v };
}

function supertrend(bars, { len, mult }) {
  const a = rma(trs(bars), len);
  const u = nulls(bars.length);
  const d = nulls(bars.length);
  let fu = null;
  let fl = null;
  let dir = 1;
  bars.forEach((b, i) => {
    if (!isNum(a[i])) return;
    const mid = (b.high + b.low) / 2;
    const bu = mid + mult * a[i];
    const bl = mid - mult * a[i];
    const pc = i > 0 ? bars[i - 1].close : b.close;
    if (fu === null || bu < fu || pc > fu) fu = bu;
    if (fl === null || bl > fl || pc < fl) fl = bl;
    if (dir === 1 && b.close < fl) dir = -1;
    else if (dir === -1 && b.close > fu) dir = 1;
    if (dir === 1) u[i] = fl;
    else d[i] = fu;
  });
  return { u, d };
}

function ichimoku(bars, p) {
  const tk = midRange(bars, p.conv);
  const kj = midRange(bars, p.base);
  return { tk, kj, a: zip((x, y) => (x + y) / 2, tk, kj), bb: midRange(bars, p.span), ch: src(bars) };
}

function volume(bars, { ma }) {
  const v = bars.map((b) => b.volume);
  return { v, m: sma(v, ma) };
}

function rsiOf(bars, { len }) {
  const c = src(bars);
  const g = c.map((x, i) => (i === 0 ? null : Math.max(0, x - c[i - 1])));
  const l = c.map((x, i) => (i === 0 ? null : Math.max(0, c[i - 1] - x)));
  const v = zip((ag, al) => (al === 0 ? 100 : 100 - 100 / (1 + ag / al)), rma(g, len), rma(l, len));
  return { v };
}

function macd(bars, p) {
  const c = src(bars);
  const m = zip((f, s) => f - s, ema(c, p.fast), ema(c, p.slow));
  const s = ema(m, p.sig);
  return { h: zip((x, y) => x - y, m, s), m, s };
}

function stochastic(bars, p) {
  const raw = from(bars.length, p.k - 1, (i) => {
    const hi = hh(bars, i, p.k);
    const lo = ll(bars, i, p.k);
    return hi === lo ? 50 : ((bars[i].close - lo) / (hi - lo)) * 100;
  });
  const k = sma(raw, p.ks);
  return { k, d: sma(k, p.d) };
}

function cci(bars, { len }) {
  const tp = typical(bars);
  const m = sma(tp, len);
  const v = m.map((mean, i) => {
    if (!isNum(mean)) return null;
    let dev = 0;
    for (let j = i - len + 1; j <= i; j++) dev += Math.abs(tp[j] - mean);
    dev /= len;
    return dev === 0 ? 0 : (tp[i] - mean) / (0.015 * dev);
  });
  return { v };
}

function williams(bars, { len }) {
  const v = from(bars.length, len - 1, (i) => {
    const hi = hh(bars, i, len);
    const lo = ll(bars, i, len);
    return hi === lo ? -50 : ((hi - bars[i].close) / (hi - lo)) * -100;
  });
  return { v };
}

function adx(bars, { len }) {
  const pdm = bars.map((b, i) => {
    if (i === 0) return 0;
    const u = b.high - bars[i - 1].high;
    const d = bars[i - 1].low - b.low;
    return u > d && u > 0 ? u : 0;
  });
  const mdm = bars.map((b, i) => {
    if (i === 0) return 0;
    const u = b.high - bars[i - 1].high;
    const d = bars[i - 1].low - b.low;
    return d > u && d > 0 ? d : 0;
  });
  const tr = rma(trs(bars), len);
  const di = (sm) => zip((s, t) => (t === 0 ? null : (100 * s) / t), sm, tr);
  const p = di(rma(pdm, len));
  const m = di(rma(mdm, len));
  const dx = zip((x, y) => (x + y === 0 ? null : (100 * Math.abs(x - y)) / (x + y)), p, m);
  return { a: rma(dx, len), p, m };
}

function momentum(bars, { len }) {
  const c = src(bars);
  return { v: from(c.length, len, (i) => c[i] - c[i - len]) };
}

function moneyFlow(bars, { len }) {
  const tp = typical(bars);
  const v = from(bars.length, len, (i) => {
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

function onBalance(bars) {
  let sum = 0;
  const v = bars.map((b, i) => {
    if (i > 0) sum += b.close > bars[i - 1].close ? b.volume : b.close < bars[i - 1].close ? -b.volume : 0;
    return sum;
  });
  return { v };
}

const LEN = (d, max) => ['len', 'Davr', d, 1, max];
const line = (key, label, colour, style) => (style ? [key, label, colour, style] : [key, label, colour]);

// Kinds in catalogue order; every list in the terminal follows this order.
const KINDS = [
  ['sma', { n: "Oddiy sirpanuvchi o'rtacha", s: 'SMA', cat: 'trend', pop: 1, p: [LEN(20, 500)],
    L: [line('v', 'SMA', GOLD)], f: (b, p) => ({ v: sma(src(b), p.len) }) }],
  ['ema', { n: "Eksponensial sirpanuvchi o'rtacha", s: 'EMA', cat: 'trend', pop: 1, p: [LEN(21, 500)],
    L: [line('v', 'EMA', BLUE)], f: (b, p) => ({ v: ema(src(b), p.len) }) }],
  ['wma', { n: "Vaznli sirpanuvchi o'rtacha", s: 'WMA', cat: 'trend', p: [LEN(20, 500)],
    L: [line('v', 'WMA', '#B57CF2')], f: (b, p) => ({ v: wma(src(b), p.len) }) }],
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
    L: [line('v', 'ATR', '#E5484D')], f: (b, p) => ({ v: rma(trs(b), p.len) }) }],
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
