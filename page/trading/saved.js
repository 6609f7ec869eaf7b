// The saved account state: built from the live records, and read back record by record so that
// a damaged or hand-edited state keeps what is sound and drops the rest.
import { MAX_ID, renumberIds } from '../core/ids.js';
import { isArr, isBool, isInt, isNum, isObj, isStr } from '../core/store.js';
import { isPriceOf, isSym, valOf } from '../market/instruments.js';
import { ACC, CNT, POS, ORD, HIST, ALERTS, MAX_TIME, OT, isOrderType } from './records.js';
import { ALERTS_MAX, MIN_LOTS, MAX_LOTS, MAX_MONEY, isLevelOf } from './checks.js';

export const FORMAT = 1;

/** Closed trades kept in the saved state, the newest ones. */
export const SAVED_HIST = 400;

/** The SavedAccountState of the live records at time n. */
export function toSaved(n) {
  return {
    v: FORMAT,
    bal: ACC.balance,
    ds: ACC.dayStart,
    dk: ACC.dayKey,
    br: ACC.breached,
    nid: CNT.NID,
    pos: POS,
    ord: ORD,
    hist: HIST.slice(-SAVED_HIST),
    al: ALERTS,
    saved: n,
  };
}

// What the terminal can hold. A value beyond these came from a damaged or hand-edited state: it
// would show as "$Infinity" or breach the account at the first tick.
export { MAX_MONEY };

const isMoney = (v) => isNum(v) && Math.abs(v) <= MAX_MONEY;
const isTime = (v) => isNum(v) && v >= 0 && v <= MAX_TIME;
const isLots = (v) => isNum(v) && v >= MIN_LOTS && v <= MAX_LOTS;
// The order checks take any price, stop or target whose margin or risk the account can carry, so
// what they took is believed as far as the largest balance could carry it at the smallest volume:
// an order or an alert waits at any positive price of such a margin,
const isLevel = (k, v) => isNum(v) && isLevelOf(k, v);
// a stop-loss (below zero included) lies within such a loss from the price it guards,
const optStop = (k, px, v) => v == null || (isNum(v) && valOf(k, Math.abs(px - v), MIN_LOTS) <= MAX_MONEY);
// and a take-profit, in no margin or risk, may lie anywhere.
const optTake = (v) => v == null || isNum(v);
const isDir = (v) => v === 1 || v === -1;
const has = (r, key) => Object.hasOwn(r, key);

function position(r) {
  if (!isObj(r) || !isInt(r.id) || !isSym(r.sym) || !isDir(r.dir) || !isLots(r.lots) || !isPriceOf(r.sym, r.entry)
    || !isTime(r.t) || !optStop(r.sym, r.entry, r.sl) || !optTake(r.tp)
    || (has(r, 'asl') && !optStop(r.sym, r.entry, r.asl))) {
    return null;
  }
  const p = { id: r.id, sym: r.sym, dir: r.dir, lots: r.lots, entry: r.entry, sl: r.sl ?? null, tp: r.tp ?? null,
    t: r.t };
  if (has(r, 'asl')) p.asl = r.asl ?? null;
  return p;
}

function closedTrade(r) {
  const p = position(r);
  if (!p || !isPriceOf(p.sym, r.exit) || !isTime(r.tx) || !isMoney(r.pnl) || !isStr(r.reason)) return null;
  return { ...p, exit: r.exit, tx: r.tx, pnl: r.pnl, reason: r.reason };
}

function expiry(e) {
  if (!isObj(e)) return null;
  if (e.k === 'gtc') return { k: 'gtc' };
  return (e.k === 'day' || e.k === 'at') && isTime(e.t) ? { k: e.k, t: e.t } : null;
}

function stageOk(r) {
  if (OT[r.type].k !== 'sl') return r.stage == null && r.limit == null;
  // A stop-limit waiting for its stop needs the limit it will turn into.
  return (r.stage === 'stop' && isLevel(r.sym, r.limit)) || (r.stage === 'limit' && r.limit == null);
}

// The price an order opens at: a stop-limit's limit while it waits for its stop.
const opensAt = (o) => (OT[o.type].k === 'sl' && o.limit != null ? o.limit : o.price);

function order(r) {
  if (!isObj(r) || !isInt(r.id) || !isSym(r.sym) || !isOrderType(r.type) || !isLots(r.lots)
    || !isLevel(r.sym, r.price) || (r.limit != null && !isLevel(r.sym, r.limit)) || !isTime(r.t) || !stageOk(r)) {
    return null;
  }
  const px = opensAt(r);
  if (!optStop(r.sym, px, r.sl) || !optTake(r.tp) || (has(r, 'asl') && !optStop(r.sym, px, r.asl))) return null;
  const exp = expiry(r.exp);
  if (!exp) return null;
  const o = { id: r.id, sym: r.sym, type: r.type, lots: r.lots, price: r.price, limit: r.limit ?? null,
    sl: r.sl ?? null, tp: r.tp ?? null, exp, t: r.t, stage: r.stage ?? null };
  if (has(r, 'asl')) o.asl = r.asl ?? null;
  return o;
}

/**
 * An order's stop-loss or take-profit on the wrong side of the price it opens at is dropped: it
 * could never have been placed, and the fill would refuse it. Answers how many were dropped.
 */
function dropWrongStops(o) {
  const dir = OT[o.type].d;
  const px = opensAt(o);
  const beyond = (v, side) => v != null && (side > 0 ? v >= px : v <= px);
  let dropped = 0;
  if (beyond(o.sl, dir)) {
    o.sl = null;
    dropped++;
  }
  if (beyond(o.tp, -dir)) {
    o.tp = null;
    dropped++;
  }
  return dropped;
}

function alert(r) {
  if (!isObj(r) || !isInt(r.id) || !isSym(r.sym) || !isLevel(r.sym, r.price) || !isBool(r.above) || !isBool(r.hit)) {
    return null;
  }
  return { id: r.id, sym: r.sym, price: r.price, above: r.above, hit: r.hit };
}

/** The sound records of a saved list and how many were dropped; an absent list is empty. */
function records(list, read) {
  if (list == null) return { kept: [], dropped: 0 };
  if (!isArr(list)) return { kept: [], dropped: 1 };
  const kept = list.map(read).filter(Boolean);
  return { kept, dropped: list.length - kept.length };
}

/**
 * Reads a saved state: null when it is none of format 1; otherwise its account fields (each
 * unreadable one null), its sound records, the number of values dropped and the number of sound
 * alerts left out past the account's bound (the first ones set are kept).
 */
export function readSaved(s) {
  if (!isObj(s) || s.v !== FORMAT) return null;
  const lists = {
    pos: records(s.pos, position),
    ord: records(s.ord, order),
    hist: records(s.hist, closedTrade),
    al: records(s.al, alert),
  };
  const bad = (ok, v, optional) => ((optional && v == null) || ok(v) ? 0 : 1);
  const isNid = (v) => isInt(v) && v <= MAX_ID;
  let dropped = bad(isMoney, s.bal) + bad(isMoney, s.ds) + bad(isInt, s.dk, true) + bad(isStr, s.br, true)
    + bad(isNid, s.nid, true);
  for (const l of Object.values(lists)) dropped += l.dropped;
  // Alerts past the account's bound (an imported file, a hand-edited state) are left out, and told.
  const alertsCut = Math.max(0, lists.al.kept.length - ALERTS_MAX);
  lists.al.kept.length -= alertsCut;
  for (const o of lists.ord.kept) dropped += dropWrongStops(o);
  // One ticket number per record, so one ticket can never close another.
  renumberIds([...lists.pos.kept, ...lists.ord.kept, ...lists.hist.kept, ...lists.al.kept]);
  return {
    bal: isMoney(s.bal) ? s.bal : null,
    ds: isMoney(s.ds) ? s.ds : null,
    dk: isInt(s.dk) ? s.dk : null,
    br: isStr(s.br) && s.br !== '' ? s.br : null,
    nid: isNid(s.nid) ? s.nid : 0,
    pos: lists.pos.kept,
    ord: lists.ord.kept,
    hist: lists.hist.kept,
    al: lists.al.kept,
    dropped,
    alertsCut,
  };
}
