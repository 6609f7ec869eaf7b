// The figures of the side widgets as data: the widget table, the economic calendar, the depth of
// market's levels, the most-active ordering and the countdown. Pure: prices, times and the
// instrument rows come in as arguments.
import { H } from '../core/hash.js';

/** Widget id → Uzbek title, in rail order; "watch" is the watchlist's own section. */
export const WID = Object.freeze({
  watch: "Kuzatuv ro'yxati",
  alerts: 'Signallar',
  tree: 'Obyektlar daraxti',
  dom: 'Bozor chuqurligi',
  hot: 'Faol instrumentlar',
  cal: 'Iqtisodiy taqvim',
  notif: 'Bildirishnomalar',
  help: 'Yordam',
});

/** True for a widget id of the table. */
export const isWid = (id) => typeof id === 'string' && Object.hasOwn(WID, id);

/** The widgets whose content moves by itself, rebuilt on the refresh timer. */
export const LIVE_WIDS = Object.freeze(['dom', 'hot', 'cal']);

const HOUR = 3600;
const MINUTE = 60;
const DAY = 86400;

// Sample rows of the calendar: [title, currency, seconds after load, importance]. Display only.
const CAL_SAMPLES = [
  ['Yevrozona YaIM (choraklik)', 'EUR', 5 * HOUR + 30 * MINUTE, 2],
  ['Buyuk Britaniya inflyatsiyasi', 'GBP', 9 * HOUR, 3],
  ['AQSh ishsizlik nafaqasi arizalari', 'USD', 30 * HOUR + 30 * MINUTE, 2],
  ['Yaponiya markaziy banki qarori', 'JPY', 52 * HOUR, 3],
  ['Kanada ish o\'rinlari hisoboti', 'CAD', 76 * HOUR, 2],
];

/** The calendar built at load time n: the news events (US dollar, importance 3) and the samples, by time. */
export function calendar(n, news) {
  const rows = [
    ...news.map((e) => ({ t: e.t, c: 'USD', at: e.at, imp: 3 })),
    ...CAL_SAMPLES.map(([t, c, after, imp]) => ({ t, c, at: n + after, imp })),
  ];
  return rows.sort((a, b) => a.at - b.at);
}

/** The countdown to an event s seconds away: [template, ...arguments], "hozir" once it is due. */
export function countdown(s) {
  if (!(s > 0)) return ['hozir'];
  const d = Math.floor(s / DAY);
  const h = Math.floor((s % DAY) / HOUR);
  const m = Math.floor((s % HOUR) / MINUTE);
  if (d > 0) return ['{0} kun {1} soat', d, h];
  if (h > 0) return ['{0} soat {1} daqiqa', h, m];
  return ['{0} daqiqa', m];
}

// Steps of the depth of market in price steps of the instrument, by group.
const DOM_STEPS = { fx: 5, idx: 10, met: 5 };
const GOLD_STEPS = 10;
const OTHER_STEPS = 2;

/** The price distance between two levels: a number of the instrument's price steps `tk`. */
export function domStep(k, group, tk) {
  const steps = k === 'XAUUSD' ? GOLD_STEPS : DOM_STEPS[group] ?? OTHER_STEPS;
  return tk * steps;
}

/** Levels a side. */
export const DOM_LEVELS = 10;

// Sizes change every two seconds.
const SLOT_S = 2;

/** The size of level i on side s (1 asks, 2 bids) at time `now`: larger away from the market. */
export function domSize(seed, i, s, now) {
  const h = H(seed + i * 13 + s + Math.floor(now / SLOT_S));
  return Math.round((20 + 60 * Math.abs(h)) * (1 + i * 0.15));
}

/**
 * The book of an instrument q = {k, g, seed, tk, dg, bid, ask} at time `now`: asks from the
 * farthest down to the best, bids from the best down, each {p, size, i}, and the largest size.
 * The levels count from the quote at the instrument's digits, so every step is the same and each
 * level's price is the one its order takes.
 */
export function domBook(q, now) {
  const step = domStep(q.k, q.g, q.tk);
  const at = (v) => Number(v.toFixed(q.dg));
  const [ask, bid] = [at(q.ask), at(q.bid)];
  const asks = [];
  const bids = [];
  for (let i = DOM_LEVELS - 1; i >= 0; i--) asks.push({ i, p: at(ask + i * step), size: domSize(q.seed, i, 1, now) });
  for (let i = 0; i < DOM_LEVELS; i++) bids.push({ i, p: at(bid - i * step), size: domSize(q.seed, i, 2, now) });
  const mx = Math.max(1, ...asks.map((l) => l.size), ...bids.map((l) => l.size));
  return { asks, bids, mx, step };
}

/** Rows a half of the most-active widget. */
export const HOT_ROWS = 6;

/**
 * The most-active halves from rows [symbol, mid, day open] in list order: the largest rises first
 * and the largest falls first, each {k, ch}; equal changes keep the list order.
 */
export function hotLists(rows) {
  const ranked = rows.map(([k, p, open], at) => ({ k, ch: ((p - open) / open) * 100, at }))
    .sort((a, b) => b.ch - a.ch || a.at - b.at);
  const pick = ({ k, ch }) => ({ k, ch });
  return {
    up: ranked.slice(0, HOT_ROWS).map(pick),
    down: ranked.slice(-HOT_ROWS).reverse().map(pick),
  };
}
