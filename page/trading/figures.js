// The account figures: floating result, equity, margin, open risk and the three limits. They read
// the live records and quotes and change nothing.
import { SY, q2u, rnd, valOf, marginOf } from '../market/instruments.js';
import { bid, ask } from '../market/price.js';
import { ACC, POS, ORD, OT, REV } from './records.js';
import { EPS } from './numbers.js';

// While the market tick holds them, the floating result, the used margin and the open risk are
// computed once per state of the records (the tick's panels read them several times, over every
// position), and each instrument's quotes and dollar rate once per tick.
let held = null;

// What the figures of every record of an instrument read, taken once per instrument while held:
// its bid and ask, its mid, contract size, leverage and dollars per unit of its quote currency.
function heldQuotes(k) {
  const all = (held.quotes ??= new Map());
  let q = all.get(k);
  if (q === undefined) {
    const r = SY[k];
    q = { bid: bid(k), ask: ask(k), mid: r.p, cs: r.cs, lev: r.lev, rate: q2u(r.q) };
    all.set(k, q);
  }
  return q;
}

/** The quote a position of direction dir closes at now: the bid for a buy, the ask for a sell. */
export function exitQuote(k, dir) {
  if (held) return dir > 0 ? heldQuotes(k).bid : heldQuotes(k).ask;
  return dir > 0 ? bid(k) : ask(k);
}

/** The quote an order of direction dir opens at now: the ask for a buy, the bid for a sell. */
export function entryQuote(k, dir) {
  if (held) return dir > 0 ? heldQuotes(k).ask : heldQuotes(k).bid;
  return dir > 0 ? ask(k) : bid(k);
}

// Each instrument's bid and ask at its digits, taken once per instrument while held.
function heldShown(k) {
  const q = heldQuotes(k);
  q.shown ??= { bid: rnd(k, q.bid), ask: rnd(k, q.ask) };
  return q.shown;
}

/**
 * The quote of side dir (1 the ask, −1 the bid) at the instrument's digits, as the screen shows it:
 * triggers and order prices are judged against it, so a quote shown at a price has reached it
 * whatever binary noise the mid and the spread leave in the quote.
 */
export function shownQuote(k, dir) {
  if (held) return dir > 0 ? heldShown(k).ask : heldShown(k).bid;
  return rnd(k, dir > 0 ? ask(k) : bid(k));
}

// `valOf`, with the instrument read once per tick while the figures are held.
function worth(k, move, lots) {
  if (!held) return valOf(k, move, lots);
  const q = heldQuotes(k);
  return move * lots * q.cs * q.rate;
}

/** The floating result of a position in dollars, not rounded. */
export function pnl(p) {
  if (!held) return valOf(p.sym, (exitQuote(p.sym, p.dir) - p.entry) * p.dir, p.lots);
  const q = heldQuotes(p.sym);
  return ((p.dir > 0 ? q.bid : q.ask) - p.entry) * p.dir * p.lots * q.cs * q.rate;
}

const heldOr = (name, compute) => {
  if (!held) return compute();
  if (held.rev !== REV.n) held = { rev: REV.n };
  held[name] ??= compute();
  return held[name];
};

/** Runs fn with the figures held: the quotes stand still in fn, and a record changes through accountChanged. */
export function holdFigures(fn) {
  held = { rev: REV.n };
  try {
    fn();
  } finally {
    held = null;
  }
}

export const floating = () => heldOr('floating', () => POS.reduce((sum, p) => sum + pnl(p), 0));

export const equity = () => ACC.balance + floating();

/** Margin of the open positions at the current mids. */
export const usedMargin = () => heldOr('margin', () => POS.reduce((sum, p) => sum + marginAt(p.sym, p.lots), 0));

// `marginOf` at the current mid, with the instrument read once per tick while held.
function marginAt(k, lots) {
  if (!held) return marginOf(k, lots, SY[k].p);
  const q = heldQuotes(k);
  return (lots * q.cs * q.mid * q.rate) / q.lev;
}

export const freeMargin = () => equity() - usedMargin();

export const riskLim = () => (ACC.start * ACC.risk) / 100;
export const dayLim = () => (ACC.start * ACC.daily) / 100;
export const floor_ = () => ACC.start * (1 - ACC.max / 100);

/** What the account loses if the price goes from px to the stop; no stop risks the whole limit. */
export function riskOf(k, dir, lots, px, stop) {
  if (stop == null) return riskLim();
  return Math.max(0, worth(k, (px - stop) * dir, lots));
}

/** The price at which a pending order opens: a stop-limit's limit while it has one. */
export const orderPrice = (o) => (OT[o.type].k === 'sl' && o.limit != null ? o.limit : o.price);

/** The stop that counts in the open risk: the stop-loss, else the automatic stop price. */
const riskStop = (r) => r.sl ?? r.asl ?? null;

/** Open risk of every position and every pending order except the one whose id is given. */
export function openRisk(skipId) {
  return skipId === undefined ? heldOr('risk', () => riskOfAll()) : riskOfAll(skipId);
}

function riskOfAll(skipId) {
  let sum = 0;
  for (const p of POS) sum += riskOf(p.sym, p.dir, p.lots, p.entry, riskStop(p));
  for (const o of ORD) {
    if (o.id !== skipId) sum += riskOf(o.sym, OT[o.type].d, o.lots, orderPrice(o), riskStop(o));
  }
  return sum;
}

/** Whether an open risk r is beyond the limit (half a cent of slack). */
export const overRisk = (r) => r > riskLim() + 0.005 + EPS;

/**
 * The automatic stop price: where a new position or order would use up the room left by the
 * others (an order being changed, named by skipId, leaves its own share out).
 */
export function aslOf(k, dir, lots, px, skipId) {
  const per = valOf(k, 1, lots);
  const room = Math.min(riskLim(), riskLim() - openRisk(skipId));
  return per > 0 && room > EPS ? rnd(k, px - (dir * room) / per) : null;
}
