// The sample account of a first start: a history, two open positions, three pending orders, an
// alert, a line and a journal entry, all drawn from the price model and the repeatable hash, so
// the same start time always gives the same account.
import { H } from '../core/hash.js';
import { t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { SY, rnd, valOf } from '../market/instruments.js';
import { P, ask, bid } from '../market/price.js';
import { cents } from '../trading/numbers.js';
import { ALERTS, CNT, HIST, LOG, ORD, POS, SINOV } from '../trading/records.js';
import { defStyle } from '../draw/style.js';

// A repeatable figure in 0 … 1 for each number: the samples vary without a random source.
const spread = (x) => Math.abs(H(x));

/** The first sample trade id; every sample id lies below the first ticket number. */
export const FIRST_TRADE_ID = 883400;

// [symbol, trades, within hours], in the order the history is built.
const PLAN = [['XAUUSD', 9, 96], ['EURUSD', 5, 120], ['US30', 4, 120], ['NAS100', 3, 100], ['GBPUSD', 3, 110]];
const LOTS = { XAUUSD: [0.1, 0.2, 0.3], EURUSD: [0.5, 0.8, 1] };
const OTHER_LOTS = [0.5, 1, 2];
// Stop distance of the sample positions; targets lie 2.6 stops away.
const STOP = { XAUUSD: 5, EURUSD: 0.0012 };
const TARGET_R = 2.6;

export const WELCOME = 'Terminal ulandi. Narxlar — simulyatsiya oqimi.';
export const SINOV_WELCOME = "Sinov hisobi: $100 000, tarix bo'sh. Qoidalar: kunlik 5%, umumiy 10%, ochiq risk 3%, SL majburiy.";

function reasonOf(v, i) {
  if (v >= 0) return spread(i) < 0.6 ? 'Foyda olish' : "Qo'lda yopildi";
  return spread(i + 3) < 0.6 ? 'Zararni cheklash' : "Qo'lda yopildi";
}

/** The closed sample trades before start time n, oldest exit first. */
export function sampleHistory(n) {
  const out = [];
  let id = FIRST_TRADE_ID;
  for (const [k, c, h] of PLAN) {
    const { seed: s, sp } = SY[k];
    for (let i = 0; i < c; i++) {
      const te = n - 3600 * h * (1 - (i + 0.3) / c) - 3600 * spread(31 * i + s);
      const d = 3600 * (0.25 + 7 * spread(17 * i + s));
      const tx = Math.min(te + d, n - 600);
      const dir = spread(7 * i + s) < 0.55 ? 1 : -1;
      const lots = (LOTS[k] ?? OTHER_LOTS)[i % 3];
      const en = P(k, te) + (dir * sp) / 2;
      const ex = P(k, tx) - (dir * sp) / 2;
      const pnl = cents(valOf(k, (ex - en) * dir, lots));
      out.push({ id: id++, sym: k, dir, lots, entry: rnd(k, en), sl: null, tp: null, t: te,
        exit: rnd(k, ex), tx, pnl, reason: reasonOf(pnl, i) });
    }
  }
  return out.sort((a, b) => a.tx - b.tx);
}

/** The model time and price between 20 and 240 minutes back whose gain to now is nearest target. */
export function pick(k, dir, target, n) {
  let best = null;
  for (let m = 20; m <= 240; m += 2) {
    const tt = n - 60 * m;
    const v = P(k, tt);
    const miss = Math.abs((SY[k].p - v) * dir - target);
    if (!best || miss < best.miss) best = { tt, v, miss };
  }
  return { tt: best.tt, v: best.v };
}

function samplePosition(id, k, dir, lots, gain, n) {
  const { tt, v } = pick(k, dir, gain, n);
  const entry = rnd(k, v + (dir * SY[k].sp) / 2);
  const cur = dir > 0 ? bid(k) : ask(k);
  const lo = Math.min(entry, cur);
  const hi = Math.max(entry, cur);
  const r = STOP[k];
  const sl = rnd(k, dir > 0 ? lo - r : hi + r);
  const tp = rnd(k, dir > 0 ? hi + TARGET_R * r : lo - TARGET_R * r);
  return { id, sym: k, dir, lots, entry, sl, tp, t: tt };
}

/** The two open sample positions, each between its stop-loss and its take-profit. */
export function samplePositions(n) {
  return [
    samplePosition(883921, 'EURUSD', 1, 0.8, 0.0004, n),
    samplePosition(883945, 'XAUUSD', -1, 0.2, 3, n),
  ];
}

/** The three pending sample orders at the current quotes. */
export function sampleOrders(n) {
  const endOfDay = Math.floor(n / 86400) * 86400 + 86399;
  const a = (k) => ask(k);
  const b = (k) => bid(k);
  return [
    { id: 884021, sym: 'XAUUSD', type: 'buy_limit', lots: 0.05, price: rnd('XAUUSD', a('XAUUSD') - 15), limit: null,
      sl: rnd('XAUUSD', a('XAUUSD') - 23), tp: null, exp: { k: 'gtc' }, t: n - 1800, stage: null },
    { id: 884022, sym: 'EURUSD', type: 'sell_stop', lots: 0.2, price: rnd('EURUSD', b('EURUSD') - 0.0035), limit: null,
      sl: rnd('EURUSD', b('EURUSD') - 0.0012), tp: rnd('EURUSD', b('EURUSD') - 0.0085),
      exp: { k: 'day', t: endOfDay }, t: n - 1200, stage: null },
    { id: 884023, sym: 'US30', type: 'buy_stop_limit', lots: 0.3, price: rnd('US30', a('US30') + 120),
      limit: rnd('US30', a('US30') + 90), sl: rnd('US30', a('US30') + 40), tp: rnd('US30', a('US30') + 260),
      exp: { k: 'gtc' }, t: n - 600, stage: 'stop' },
  ];
}

/**
 * Fills the records of a first start at time n; a restored saved state always wins, and the test
 * account starts empty but for its welcome line.
 */
export function seed(n, restored) {
  if (restored) return;
  if (SINOV) {
    LOG.push({ t: n, m: t(SINOV_WELCOME), raw: 1 });
    return;
  }
  HIST.push(...sampleHistory(n));
  POS.push(...samplePositions(n));
  ORD.push(...sampleOrders(n));
  const mid = SY.XAUUSD.p;
  ALERTS.push({ id: 884030, sym: 'XAUUSD', price: rnd('XAUUSD', mid + 19), above: true, hit: false });
  S.draw.push({ id: CNT.DID++, sym: 'XAUUSD', type: 'hline', pts: [{ t: n, p: rnd('XAUUSD', mid + 30) }],
    st: defStyle('hline') ?? null });
  LOG.push({ t: n, m: WELCOME, raw: 1 });
}
