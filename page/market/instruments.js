// The tradable instruments and the timeframes, with the conversions every price, chart and trade
// rests on. Only the live fields of an instrument row (ref, sp, l0, p, prev, open) ever change.
import { hstr } from '../core/hash.js';

/** Instrument groups in list order: key → Uzbek heading. */
export const G = Object.freeze({ fx: 'Valyuta juftlari', met: 'Metallar', idx: 'Indekslar', stk: 'AQSh aksiyalari' });

const FX_KIND = { g: 'fx', cs: 100000, lev: 100 };
const INDEX_KIND = { g: 'idx', dg: 1, cs: 1, lev: 20 };
const STOCK_KIND = { g: 'stk', dg: 2, cs: 100, sp: 0.04, vol: 0.022, lev: 5 };

// [symbol, defaults of its kind, own fields]; the order is that of every instrument list.
const ROWS = [
  ['EURUSD', FX_KIND, { d: 'Yevro / AQSh dollari', ref: 1.16420, dg: 5, sp: 0.00008, vol: 0.005 }],
  ['GBPUSD', FX_KIND, { d: 'Funt sterling / AQSh dollari', ref: 1.33100, dg: 5, sp: 0.0001, vol: 0.006 }],
  ['USDJPY', FX_KIND, { d: 'AQSh dollari / Yapon iyenasi', ref: 151.420, dg: 3, sp: 0.012, vol: 0.006, q: 'JPY' }],
  ['USDCHF', FX_KIND, { d: 'AQSh dollari / Shveytsariya franki', ref: 0.80150, dg: 5, sp: 0.00012, vol: 0.005, q: 'CHF' }],
  ['AUDUSD', FX_KIND, { d: 'Avstraliya dollari / AQSh dollari', ref: 0.65420, dg: 5, sp: 0.0001, vol: 0.007 }],
  ['USDCAD', FX_KIND, { d: 'AQSh dollari / Kanada dollari', ref: 1.40120, dg: 5, sp: 0.00014, vol: 0.004, q: 'CAD' }],
  ['NZDUSD', FX_KIND, { d: 'Yangi Zelandiya dollari / AQSh dollari', ref: 0.57610, dg: 5, sp: 0.00014, vol: 0.007 }],
  ['EURGBP', FX_KIND, { d: 'Yevro / Funt sterling', ref: 0.87460, dg: 5, sp: 0.00012, vol: 0.004, q: 'GBP' }],
  ['EURJPY', FX_KIND, { d: 'Yevro / Yapon iyenasi', ref: 176.280, dg: 3, sp: 0.018, vol: 0.007, q: 'JPY' }],
  ['GBPJPY', FX_KIND, { d: 'Funt sterling / Yapon iyenasi', ref: 201.540, dg: 3, sp: 0.025, vol: 0.008, q: 'JPY' }],
  ['EURCHF', FX_KIND, { d: 'Yevro / Shveytsariya franki', ref: 0.93310, dg: 5, sp: 0.00016, vol: 0.004, q: 'CHF' }],
  ['AUDJPY', FX_KIND, { d: 'Avstraliya dollari / Yapon iyenasi', ref: 99.060, dg: 3, sp: 0.018, vol: 0.008, q: 'JPY' }],
  ['EURAUD', FX_KIND, { d: 'Yevro / Avstraliya dollari', ref: 1.77950, dg: 5, sp: 0.0002, vol: 0.006, q: 'AUD' }],
  ['GBPCHF', FX_KIND, { d: 'Funt sterling / Shveytsariya franki', ref: 1.06680, dg: 5, sp: 0.0002, vol: 0.006, q: 'CHF' }],
  ['CADJPY', FX_KIND, { d: 'Kanada dollari / Yapon iyenasi', ref: 108.060, dg: 3, sp: 0.02, vol: 0.007, q: 'JPY' }],
  ['XAUUSD', { g: 'met' }, { d: 'Oltin / AQSh dollari', ref: 4012.50, dg: 2, cs: 100, sp: 0.30, vol: 0.013, lev: 30 }],
  ['XAGUSD', { g: 'met' }, { d: 'Kumush / AQSh dollari', ref: 48.400, dg: 3, cs: 5000, sp: 0.025, vol: 0.02, lev: 30 }],
  ['US30', INDEX_KIND, { d: 'Dow Jones 30', ref: 46180, sp: 2, vol: 0.009 }],
  ['NAS100', INDEX_KIND, { d: 'Nasdaq 100', ref: 25120, sp: 1.5, vol: 0.012 }],
  ['SPX500', INDEX_KIND, { d: 'S&P 500', ref: 6720, sp: 0.5, vol: 0.01 }],
  ['GER40', INDEX_KIND, { d: 'Germaniya 40', ref: 24180, sp: 1.5, vol: 0.011, q: 'EUR' }],
  ['UK100', INDEX_KIND, { d: 'Buyuk Britaniya 100', ref: 9640, sp: 1.2, vol: 0.008, q: 'GBP' }],
  ['AAPL', STOCK_KIND, { d: 'Apple', ref: 268.40 }],
  ['MSFT', STOCK_KIND, { d: 'Microsoft', ref: 512.30 }],
  ['NVDA', STOCK_KIND, { d: 'NVIDIA', ref: 186.40 }],
  ['TSLA', STOCK_KIND, { d: 'Tesla', ref: 438.20, vol: 0.035 }],
  ['AMZN', STOCK_KIND, { d: 'Amazon', ref: 224.60 }],
  ['META', STOCK_KIND, { d: 'Meta Platforms', ref: 712.80 }],
  ['GOOGL', STOCK_KIND, { d: 'Alphabet', ref: 251.30 }],
  ['NFLX', STOCK_KIND, { d: 'Netflix', ref: 1180.50 }],
  ['AMD', STOCK_KIND, { d: 'AMD', ref: 232.10, vol: 0.03 }],
  ['JPM', STOCK_KIND, { d: 'JPMorgan Chase', ref: 304.70, vol: 0.015 }],
];

function instrument(sym, kind, own) {
  const r = { ...kind, ...own };
  // Live fields start at the reference price; the price model sets them at load.
  return {
    g: r.g, d: r.d, ref: r.ref, dg: r.dg, cs: r.cs, sp: r.sp, vol: r.vol, lev: r.lev, q: r.q ?? 'USD',
    seed: hstr(sym), l0: 0, p: r.ref, prev: r.ref, open: r.ref,
  };
}

/** Instrument symbols in list order. */
export const KEYS = Object.freeze(ROWS.map(([sym]) => sym));

/** Symbol → instrument. No prototype, so only real symbols are keys; no symbol can be added. */
export const SY = Object.freeze(Object.assign(Object.create(null),
  Object.fromEntries(ROWS.map(([sym, kind, own]) => [sym, instrument(sym, kind, own)]))));

/** True for a text that names an instrument of the table. */
export const isSym = (k) => typeof k === 'string' && Object.hasOwn(SY, k);

/** How far from its instrument's reference price (either way) a price read from outside may lie. */
const PRICE_SPAN = 1000;

/**
 * True for a price instrument k may stand at: a finite number within PRICE_SPAN times its
 * reference price either way. A stored price beyond it came from a damaged or hand-edited store.
 */
export const isPriceOf = (k, v) => typeof v === 'number' && Number.isFinite(v) && v >= SY[k].ref / PRICE_SPAN
  && v <= SY[k].ref * PRICE_SPAN;

/** Timeframes in menu order: [code, seconds, Uzbek name, group]. */
export const TFS = Object.freeze([
  ['1s', 1, '1 soniya', 's'], ['5s', 5, '5 soniya', 's'], ['15s', 15, '15 soniya', 's'], ['30s', 30, '30 soniya', 's'],
  ['1m', 60, '1 daqiqa', 'm'], ['2m', 120, '2 daqiqa', 'm'], ['3m', 180, '3 daqiqa', 'm'], ['5m', 300, '5 daqiqa', 'm'],
  ['10m', 600, '10 daqiqa', 'm'], ['15m', 900, '15 daqiqa', 'm'], ['30m', 1800, '30 daqiqa', 'm'],
  ['45m', 2700, '45 daqiqa', 'm'],
  ['1h', 3600, '1 soat', 'h'], ['2h', 7200, '2 soat', 'h'], ['3h', 10800, '3 soat', 'h'], ['4h', 14400, '4 soat', 'h'],
  ['1D', 86400, '1 kun', 'd'], ['1W', 604800, '1 hafta', 'd'], ['1M', 2629800, '1 oy', 'd'],
].map((row) => Object.freeze(row)));

/** Code → timeframe {c, s, n, g}; codes are case-sensitive ("1m" is a minute, "1M" a month). */
export const TFM = Object.freeze(Object.assign(Object.create(null),
  Object.fromEntries(TFS.map(([c, s, n, g]) => [c, Object.freeze({ c, s, n, g })]))));

/** True for a text that names a timeframe of the table. */
export const isTF = (c) => typeof c === 'string' && Object.hasOwn(TFM, c);

/** Timeframe groups in menu order: key → Uzbek heading. */
export const TFG = Object.freeze({ s: 'Soniyalar', m: 'Daqiqalar', h: 'Soatlar', d: 'Kunlar' });

/** Monday 5 January 1970 00:00 UTC: week bars are counted from it. */
export const MON0 = 345600;
const WEEK = 604800;

/** The price step of an instrument, exactly 10^−digits as a decimal (10 ** −5 is 0.00000999…). */
export const tick = (k) => Number(`1e-${SY[k].dg}`);

/** The pip: ten steps for currency pairs, 1 for indices, 0.1 for gold, 0.01 otherwise. */
export function pipOf(k) {
  const { g } = SY[k];
  if (g === 'fx') return 10 * tick(k);
  if (g === 'idx') return 1;
  return k === 'XAUUSD' ? 0.1 : 0.01;
}

/** A price (number or numeric text) rounded to the instrument's digits. */
export const rnd = (k, v) => Number(Number(v).toFixed(SY[k].dg));

/** A price as fixed-point text at the instrument's digits, "—" when there is none. */
export function fx(k, v) {
  const n = v == null || v === '' ? NaN : Number(v);
  return Number.isFinite(n) ? n.toFixed(SY[k].dg) : '—';
}

// The pair that links each quote currency to the dollar, and whether its mid is divided.
const USD_LINK = { JPY: ['USDJPY', true], CHF: ['USDCHF', true], CAD: ['USDCAD', true],
  GBP: ['GBPUSD', false], EUR: ['EURUSD', false], AUD: ['AUDUSD', false] };

/** US dollars per one unit of a currency, from the current mids. */
export function q2u(cur) {
  if (!Object.hasOwn(USD_LINK, cur)) return 1;
  const [pair, inverse] = USD_LINK[cur];
  const mid = SY[pair].p;
  return inverse ? 1 / mid : mid;
}

/** The dollar value of a price move for a volume, signed as the move. */
export const valOf = (k, move, lots) => move * lots * SY[k].cs * q2u(SY[k].q);

/** The margin of a volume in dollars; no price (or zero) means the current mid. */
export function marginOf(k, lots, price) {
  const r = SY[k];
  return (lots * r.cs * (price || r.p) * q2u(r.q)) / r.lev;
}

function monthStart(t, step) {
  const d = new Date(Math.floor(t) * 1000);
  return Date.UTC(d.getUTCFullYear(), d.getUTCMonth() + step, 1) / 1000;
}

/** Start of the bar of timeframe c that holds time t (whole seconds, UTC). */
export function bStart(c, t) {
  if (c === '1M') return monthStart(t, 0);
  if (c === '1W') return Math.floor((t - MON0) / WEEK) * WEEK + MON0;
  const s = TFM[c].s;
  return Math.floor(t / s) * s;
}

/** Start of the bar after the one starting at t. */
export const bNext = (c, t) => (c === '1M' ? monthStart(t, 1) : t + TFM[c].s);

/** Start of the bar before the one starting at t. */
export const bPrev = (c, t) => (c === '1M' ? monthStart(t, -1) : t - TFM[c].s);
