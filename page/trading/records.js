// The simulated account and every trading record of the terminal. These tables live as long as
// the page and are changed in place by the operations, the market tick and the interface rooms.
import { CLOCK } from './clock.js';
import { readSinov, readWeekendDemo } from './switch.js';

/** The six pending order types: direction, kind ("limit", "stop", "sl" = stop-limit), names. */
export const OT = Object.freeze({
  buy_limit: Object.freeze({ d: 1, k: 'limit', n: 'Limitli sotib olish', mt: 'Buy Limit' }),
  sell_limit: Object.freeze({ d: -1, k: 'limit', n: 'Limitli sotish', mt: 'Sell Limit' }),
  buy_stop: Object.freeze({ d: 1, k: 'stop', n: 'Stop sotib olish', mt: 'Buy Stop' }),
  sell_stop: Object.freeze({ d: -1, k: 'stop', n: 'Stop sotish', mt: 'Sell Stop' }),
  buy_stop_limit: Object.freeze({ d: 1, k: 'sl', n: 'Stop-limit sotib olish', mt: 'Buy Stop Limit' }),
  sell_stop_limit: Object.freeze({ d: -1, k: 'sl', n: 'Stop-limit sotish', mt: 'Sell Stop Limit' }),
});

export const isOrderType = (type) => typeof type === 'string' && Object.hasOwn(OT, type);

/** The latest moment a record may carry (in the year 5138), in Unix seconds. */
export const MAX_TIME = 1e11;

/** The first ticket number given out on a fresh account. */
export const FIRST_NID = 884100;

/** The account record of one kind: the reward account, or the test account ("eval"). */
export function accountFor(sinov, weekendDemo) {
  const start = sinov ? 100000 : 15000;
  const balance = sinov ? 100000 : 15820;
  return {
    start,
    balance,
    daily: 5,
    max: 10,
    risk: 3,
    breached: null,
    kind: sinov ? 'eval' : 'reward',
    dayKey: null,
    weekendDemo,
    dayStart: balance,
  };
}

/** The two scheduled news events, placed relative to the moment the page script starts. */
export function newsAt(t0) {
  return [
    { t: 'AQSh inflyatsiyasi (oylik)', at: t0 + 2 * 3600 + 14 * 60 },
    { t: "FZT yig'ilishi bayonnomasi", at: t0 + 26 * 3600 + 5 * 60 },
  ];
}

/** Seconds either side of a news event in which nothing fills and no market order is taken. */
export const NEWS_WINDOW = 120;

/** True while the time n lies within 120 s (inclusive) of either news event. */
export function newsBlock(n = CLOCK.now()) {
  return NEWS.some((e) => Math.abs(n - e.at) <= NEWS_WINDOW);
}

/** True while the test account is active; fixed when the page script starts. */
export const SINOV = readSinov();

export const ACC = accountFor(SINOV, readWeekendDemo());

/** Ticket numbers (`NID`: positions, orders, alerts), drawing ids and indicator instance ids. */
export const CNT = { NID: FIRST_NID, DID: 1, IID: 1 };

/** Takes the next ticket number. */
export const nextId = () => CNT.NID++;

/** Counts the changes of the saved account (records, balance, day start, closure) in this page. */
export const REV = { n: 0 };

/** Notes a change of the saved account: the next save interval writes it. */
export const accountChanged = () => { REV.n++; };

export const POS = [];
export const ORD = [];
export const HIST = [];
export const ALERTS = [];
export const LOG = [];
export const NEWS = newsAt(CLOCK.now());
