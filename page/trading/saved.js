// The saved account state: built from the live records, and read back record by record so that
// a damaged or hand-edited state keeps what is sound and drops the rest.
import { isArr, isBool, isInt, isNum, isObj, isStr } from '../core/store.js';
import { isSym } from '../market/instruments.js';
import { ACC, CNT, POS, ORD, HIST, ALERTS, OT, isOrderType } from './records.js';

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

const optNum = (v) => v == null || isNum(v);
const isPrice = (v) => isNum(v) && v > 0;
const isDir = (v) => v === 1 || v === -1;
const has = (r, key) => Object.hasOwn(r, key);

function position(r) {
  if (!isObj(r) || !isInt(r.id) || !isSym(r.sym) || !isDir(r.dir) || !isPrice(r.lots) || !isPrice(r.entry)
    || !isNum(r.t) || !optNum(r.sl) || !optNum(r.tp) || (has(r, 'asl') && !optNum(r.asl))) return null;
  const p = { id: r.id, sym: r.sym, dir: r.dir, lots: r.lots, entry: r.entry, sl: r.sl ?? null, tp: r.tp ?? null,
    t: r.t };
  if (has(r, 'asl')) p.asl = r.asl ?? null;
  return p;
}

function closedTrade(r) {
  const p = position(r);
  if (!p || !isNum(r.exit) || !isNum(r.tx) || !isNum(r.pnl) || !isStr(r.reason)) return null;
  return { ...p, exit: r.exit, tx: r.tx, pnl: r.pnl, reason: r.reason };
}

function expiry(e) {
  if (!isObj(e)) return null;
  if (e.k === 'gtc') return { k: 'gtc' };
  return (e.k === 'day' || e.k === 'at') && isNum(e.t) ? { k: e.k, t: e.t } : null;
}

function stageOk(r) {
  if (OT[r.type].k !== 'sl') return r.stage == null && r.limit == null;
  // A stop-limit waiting for its stop needs the limit it will turn into.
  return (r.stage === 'stop' && isPrice(r.limit)) || (r.stage === 'limit' && r.limit == null);
}

function order(r) {
  if (!isObj(r) || !isInt(r.id) || !isSym(r.sym) || !isOrderType(r.type) || !isPrice(r.lots) || !isPrice(r.price)
    || !optNum(r.limit) || !optNum(r.sl) || !optNum(r.tp) || !isNum(r.t) || !stageOk(r)
    || (has(r, 'asl') && !optNum(r.asl))) return null;
  const exp = expiry(r.exp);
  if (!exp) return null;
  const o = { id: r.id, sym: r.sym, type: r.type, lots: r.lots, price: r.price, limit: r.limit ?? null,
    sl: r.sl ?? null, tp: r.tp ?? null, exp, t: r.t, stage: r.stage ?? null };
  if (has(r, 'asl')) o.asl = r.asl ?? null;
  return o;
}

function alert(r) {
  if (!isObj(r) || !isInt(r.id) || !isSym(r.sym) || !isPrice(r.price) || !isBool(r.above) || !isBool(r.hit)) {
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
 * unreadable one null), its sound records and the number of values dropped.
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
  let dropped = bad(isNum, s.bal) + bad(isNum, s.ds) + bad(isInt, s.dk, true) + bad(isStr, s.br, true)
    + bad(isInt, s.nid, true);
  for (const l of Object.values(lists)) dropped += l.dropped;
  return {
    bal: isNum(s.bal) ? s.bal : null,
    ds: isNum(s.ds) ? s.ds : null,
    dk: isInt(s.dk) ? s.dk : null,
    br: isStr(s.br) && s.br !== '' ? s.br : null,
    nid: isInt(s.nid) ? s.nid : 0,
    pos: lists.pos.kept,
    ord: lists.ord.kept,
    hist: lists.hist.kept,
    al: lists.al.kept,
    dropped,
  };
}
