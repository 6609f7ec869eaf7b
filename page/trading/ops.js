// The trading operations: open, close and change positions; place, change and cancel pending
// orders; price alerts; closing the account when a rule is broken. Each changes the records,
// writes the journal and tells the trader; the checks come first wherever the trader acts.
import { toast } from '../core/dom.js';
import { money } from '../core/format.js';
import { call } from '../core/hooks.js';
import { INST_WIN, bump } from '../core/state.js';
import { SY, rnd, fx, valOf } from '../market/instruments.js';
import { mktClosed } from '../market/calendar.js';
import { CLOCK } from './clock.js';
import { ACC, POS, ORD, HIST, ALERTS, OT, accountChanged, nextId, newsBlock } from './records.js';
import { aslOf, entryQuote, exitQuote, openRisk, orderPrice, overRisk, riskOf } from './figures.js';
import { alertsFull, chkPend, chkRules, chkSLTP, isLevelOf, riskMessage } from './checks.js';
import { cents } from './numbers.js';
import { log } from './messages.js';
import { showFrozen } from './view.js';
import { fm, t, tLow } from '../core/i18n.js';

export const BY_HAND = "Qo'lda yopildi";
export const CANCELLED = 'Bekor qilindi';
export const BREACH_CLOSE = 'Qoida buzildi';

/** The refusal of every trade in a window opened on one instrument: the main window keeps the account. */
export const VIEW_ONLY = "Bu oyna faqat kuzatish uchun: savdo va o'zgartirishlar asosiy oynada.";

/** The refusal text in a window opened on one instrument, else null. */
export const viewOnly = () => (INST_WIN ? t(VIEW_ONLY) : null);

// Such a window never writes the account, so a trade made there would be lost at the next start.
function refusedHere() {
  const msg = viewOnly();
  if (msg) toast(msg, true);
  return msg;
}

const lots2 = (lots) => lots.toFixed(2);
const dirWord = (dir) => t(dir > 0 ? 'SOTIB OLISH' : 'SOTISH');
const priceOrNull = (k, v) => (v == null ? null : rnd(k, v));

function changed() {
  accountChanged();
  bump();
  call('renderTable');
}

// The desktop notification is optional: a missing or failing hook changes nothing.
function notifyDesk(text) {
  try {
    if (typeof globalThis.__qzN === 'function') globalThis.__qzN(text);
  } catch {
    // The toast and the journal already carry the message.
  }
}

/** Opens a position at px (rounded to the digits); without stop-loss it gets an automatic stop price. */
export function openPos(k, dir, lots, px, sl, tp) {
  const p = { id: nextId(), sym: k, dir, lots, entry: rnd(k, px), sl: priceOrNull(k, sl), tp: priceOrNull(k, tp),
    t: CLOCK.now() };
  if (p.sl == null) p.asl = aslOf(k, dir, lots, p.entry);
  POS.push(p);
  log(fm('{0} {1} {2} @ {3} — pozitsiya ochildi #{4}', dirWord(dir), lots2(lots), k, fx(k, p.entry), p.id));
  changed();
  return p;
}

/** Closes a position at the given price, else at its exit-side quote, and books the result. */
export function closePos(id, reason, price) {
  if (refusedHere()) return;
  const i = POS.findIndex((p) => p.id === id);
  if (i < 0) return;
  const p = POS[i];
  // The booked result comes from the exit price as recorded, so history and balance agree.
  const exit = rnd(p.sym, price ?? exitQuote(p.sym, p.dir));
  const v = cents(valOf(p.sym, (exit - p.entry) * p.dir, p.lots));
  POS.splice(i, 1);
  ACC.balance = cents(ACC.balance + v);
  HIST.push({ ...p, exit, tx: CLOCK.now(), pnl: v, reason });
  const text = fm('#{0} yopildi ({1}): {2}', id, t(reason), money(v, true));
  log(text);
  if (reason !== BY_HAND) notifyDesk(`${text} · ${p.sym}`);
  toast(text, v < 0);
  changed();
}

/** Sets a position's complete stop-loss and take-profit; a stop-loss can be moved, never removed. */
export function modifyPos(id, sl, tp) {
  const here = refusedHere();
  if (here) return here;
  const p = POS.find((x) => x.id === id);
  if (!p) return false;
  const msg = modifyPosRefusal(p, sl, tp);
  if (msg) {
    toast(msg, true);
    bump();
    return msg;
  }
  p.sl = priceOrNull(p.sym, sl);
  p.tp = priceOrNull(p.sym, tp);
  log(fm("#{0} o'zgartirildi: zararni cheklash {1}, foyda olish {2}", id, fx(p.sym, p.sl), fx(p.sym, p.tp)));
  changed();
  return null;
}

function modifyPosRefusal(p, sl, tp) {
  if (sl == null && p.sl != null) {
    return t("Zararni cheklash (SL) majburiy — uni olib tashlab bo'lmaydi, faqat ko'chirish mumkin.");
  }
  const msg = chkSLTP(p.sym, p.dir, exitQuote(p.sym, p.dir), sl, tp);
  if (msg || sl == null) return msg;
  const risk = (stop) => riskOf(p.sym, p.dir, p.lots, p.entry, stop);
  const r = openRisk() - risk(p.sl ?? p.asl ?? null) + risk(sl);
  // Tightening is always allowed; a position without stop-loss counts as risking nothing here.
  const current = p.sl == null ? 0 : risk(p.sl);
  return overRisk(r) && risk(sl) > current ? riskMessage(r) : null;
}

/** Adds a pending order as given; its callers check it first. Nothing (undefined) where refused. */
export function addOrd(k, type, lots, price, limit, sl, tp, exp) {
  if (refusedHere()) return undefined;
  const o = { id: nextId(), sym: k, type, lots, price: rnd(k, price), limit: priceOrNull(k, limit),
    sl: priceOrNull(k, sl), tp: priceOrNull(k, tp), exp: exp ?? { k: 'gtc' }, t: CLOCK.now(),
    stage: OT[type].k === 'sl' ? 'stop' : null };
  if (o.sl == null) o.asl = aslOf(k, OT[type].d, lots, orderPrice(o));
  ORD.push(o);
  log(fm('Kechiktirilgan order joylashtirildi #{0}: {1} {2} {3} @ {4}', o.id, t(OT[type].n), lots2(lots), k,
    fx(k, o.price)));
  changed();
  return o;
}

/** Removes a pending order; the reason is "Bekor qilindi" or "Muddati tugadi". */
export function cancelOrd(id, reason) {
  if (refusedHere()) return;
  const i = ORD.findIndex((o) => o.id === id);
  if (i < 0) return;
  ORD.splice(i, 1);
  const text = fm('Order #{0} {1}', id, tLow(reason));
  log(text);
  toast(text);
  changed();
}

/** The type an order is judged as: a stop-limit whose stop was reached is a limit order. */
export function effectiveType(o) {
  if (o.stage !== 'limit') return o.type;
  return OT[o.type].d > 0 ? 'buy_limit' : 'sell_limit';
}

/** Sets a pending order's complete price, limit, stop-loss and take-profit. */
export function modifyOrd(id, n) {
  const here = refusedHere();
  if (here) return here;
  const o = ORD.find((x) => x.id === id);
  if (!o) return undefined;
  const type = effectiveType(o);
  const stopLimit = OT[type].k === 'sl';
  const limit = stopLimit ? n.limit : null;
  let msg = chkPend(o.sym, type, n.price, limit, n.sl, n.tp, o.lots, true);
  if (!msg) {
    const r = openRisk(o.id) + riskOf(o.sym, OT[type].d, o.lots, stopLimit ? n.limit : n.price, n.sl ?? null);
    if (overRisk(r)) msg = riskMessage(r);
  }
  if (msg) {
    toast(msg, true);
    bump();
    return msg;
  }
  o.price = rnd(o.sym, n.price);
  // A limit is kept only while the stop-limit still waits for its stop.
  if (stopLimit && n.limit != null) o.limit = rnd(o.sym, n.limit);
  o.sl = priceOrNull(o.sym, n.sl);
  o.tp = priceOrNull(o.sym, n.tp);
  // Without a stop-loss the order counts with its automatic stop price, which must follow the
  // order's price, or the open risk and the 3 % check would read a stale distance.
  if (o.sl == null) o.asl = aslOf(o.sym, OT[o.type].d, o.lots, orderPrice(o), o.id);
  log(fm("Order #{0} o'zgartirildi: narx {1}", id, fx(o.sym, o.price)));
  changed();
  return null;
}

/**
 * Sets a price alert that fires when the mid crosses to the price from the side it stands on now;
 * answers the alert, or null where this window may not set one, the account holds as many as it may, or
 * the price is none an order could wait at.
 */
export function addAlert(k, p) {
  if (refusedHere()) return null;
  const full = alertsFull(ALERTS.length);
  if (full) {
    toast(full, true);
    return null;
  }
  const price = rnd(k, p);
  // A chart zoomed far out offers prices below zero under the pointer; such an alert could never fire.
  if (!isLevelOf(k, price)) {
    toast(t('Order narxini kiriting.'), true);
    return null;
  }
  setTimeout(() => call('renderWid'), 0);
  const alert = { id: nextId(), sym: k, price, above: p > SY[k].p, hit: false };
  ALERTS.push(alert);
  log(fm("Signal qo'yildi: {0} {1}", k, fx(k, p)));
  changed();
  return alert;
}

/** Closes the account for good: every position closed, every order cancelled, once. */
export function breach(reason) {
  if (ACC.breached) return;
  ACC.breached = reason;
  accountChanged();
  const text = fm('{0}: {1}', t('Hisob yopildi'), t(reason));
  notifyDesk(text);
  for (const p of [...POS]) closePos(p.id, BREACH_CLOSE);
  for (const o of [...ORD]) cancelOrd(o.id, CANCELLED);
  log(text, true);
  showFrozen(reason);
  call('updTicket');
}

/**
 * A market order at the current quote after the news, weekend and order checks. Answers the
 * refusal text, or the opened position.
 */
export function marketOrder(k, dir, lots, sl, tp, n = CLOCK.now()) {
  const here = viewOnly();
  if (here) return { msg: here };
  if (newsBlock(n)) return { msg: t("Muhim yangilik oynasi: ±2 daqiqa savdo ochilmaydi.") };
  if (mktClosed(n * 1000, ACC.weekendDemo)) {
    return { msg: t("Bozor yopiq: dam olish kunlari savdo yo'q (juma 17:00 — yakshanba 17:00, Nyu-York vaqti).") };
  }
  const px = entryQuote(k, dir);
  const msg = chkSLTP(k, dir, px, sl, tp) ?? chkRules(k, dir, lots, px, sl);
  if (msg) return { msg };
  const pos = openPos(k, dir, lots, px, sl, tp);
  return { pos, msg: fm('Bajarildi: {0} {1} {2} @ {3}', dirWord(dir), lots2(lots), k, fx(k, pos.entry)) };
}

/**
 * A pending order after the price, stop and rule checks and the expiry check. Answers the refusal
 * text, or the placed order.
 */
export function pendingOrder(k, type, lots, price, limit, sl, tp, exp, n = CLOCK.now()) {
  const here = viewOnly();
  if (here) return { msg: here };
  const msg = chkPend(k, type, price, limit, sl, tp, lots);
  if (msg) return { msg };
  if (!exp) return { msg: t('Tugash vaqtini kiriting.') };
  if (exp.t != null && exp.t <= n) return { msg: t("Tugash vaqti kelajakda bo'lishi kerak.") };
  const order = addOrd(k, type, lots, price, limit, sl, tp, exp);
  return { order, msg: fm('Joylashtirildi: {0} {1} {2} @ {3}', t(OT[type].n), lots2(lots), k, fx(k, order.price)) };
}
