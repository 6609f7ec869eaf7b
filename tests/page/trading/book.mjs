// A controlled trading day for the tests: a fixed clock, quotes set by hand, empty records, and
// no document (every element the trading room writes is absent).
globalThis.document ??= { getElementById: () => null };
globalThis.window ??= globalThis;
globalThis.TVK_SINOV_KOD ??= 'PELKA372R';

const { initModel } = await import('../../../page/market/price.js');
const { SY } = await import('../../../page/market/instruments.js');
const { CLOCK } = await import('../../../page/trading/clock.js');
const R = await import('../../../page/trading/records.js');
const { FRI } = await import('../../../page/trading/tick.js');

/** Tuesday 7 January 2025, 10:00 New York time (15:00 UTC). */
export const TUE = Date.UTC(2025, 0, 7, 15, 0) / 1000;
/** Friday 10 January 2025, 16:55 New York time. */
export const FRI_1655 = Date.UTC(2025, 0, 10, 21, 55) / 1000;

export const at = (n) => {
  CLOCK.now = () => n;
  return n;
};

/** Sets an instrument's quotes: the mid between them and their spread. */
export function quote(k, bid, ask = bid) {
  SY[k].p = (bid + ask) / 2;
  SY[k].sp = ask - bid;
}

/** Empties every record and starts the given account kind with the given fields at time n. */
export function reset({ sinov = false, weekendDemo = false, n = TUE, ...fields } = {}) {
  for (const list of [R.POS, R.ORD, R.HIST, R.ALERTS, R.LOG]) list.length = 0;
  Object.assign(R.ACC, R.accountFor(sinov, weekendDemo), fields);
  R.CNT.NID = R.FIRST_NID;
  FRI.done = null;
  // News far from every scenario unless a test moves one.
  R.NEWS.splice(0, R.NEWS.length, ...R.newsAt(n + 30 * 86400));
  initModel(n);
  globalThis.__freeze = true;
  at(n);
}

/** A local storage held in memory; `failing` makes every access throw, as a disabled one does. */
export function memoryStorage(entries = {}, failing = false) {
  const map = new Map(Object.entries(entries));
  const guard = () => {
    if (failing) throw new Error('storage disabled');
  };
  return {
    map,
    getItem: (k) => (guard(), map.has(k) ? map.get(k) : null),
    setItem: (k, v) => (guard(), map.set(k, String(v))),
    removeItem: (k) => (guard(), map.delete(k)),
  };
}

/** Collects what the desktop notification hook is given while fn runs. */
export function notified(fn) {
  const got = [];
  globalThis.__qzN = (m) => got.push(m);
  try {
    fn();
  } finally {
    delete globalThis.__qzN;
  }
  return got;
}

export const { ACC, POS, ORD, HIST, ALERTS, LOG, CNT, NEWS } = R;
