// The market tick: once a second every price moves, the live bar grows, and while the account is
// open the simulated exchange and the account's rules run, in a fixed order.
import { toast, __qzNT } from '../core/dom.js';
import { money, pad } from '../core/format.js';
import { call } from '../core/hooks.js';
import { INST_WIN, S, bump } from '../core/state.js';
import { SY, KEYS, TFM, rnd, fx, valOf, bStart } from '../market/instruments.js';
import { pxNext } from '../market/feed.js';
import { nyParts, tradeDayKey, secToNY17, mktClosed } from '../market/calendar.js';
import { CLOCK } from './clock.js';
import { ACC, POS, ORD, ALERTS, OT, accountChanged, newsBlock } from './records.js';
import { entryQuote, equity, dayLim, floor_, holdFigures, riskLim, shownQuote } from './figures.js';
import { chkRules, chkSLTP } from './checks.js';
import { breach, cancelOrd, closePos, effectiveType, openPos } from './ops.js';
import { EPS } from './numbers.js';
import { log } from './messages.js';
import { showClock, showDay, showNews } from './view.js';
import { t, fm } from '../core/i18n.js';

/** Seconds a position may stay without stop-loss before it gets the automatic one. */
export const AUTO_SL_AFTER = 120;

export const FRIDAY_CLOSE = 'Juma: haftalik yopilish (buzilish emas)';

/** The trading-day key of the last Friday close in this page's life. */
export const FRI = { done: null };

export const isReward = () => ACC.kind !== 'eval';

/** Time left of a position's two minutes without stop-loss, as "m:ss". */
export function slLeft(p, n = CLOCK.now()) {
  const r = Math.max(0, Math.ceil(p.t + AUTO_SL_AFTER - n));
  return `${Math.floor(r / 60)}:${pad(r % 60)}`;
}

/**
 * Moves the live bar to the mid px at bar start cur: a new bar when cur is later than the last
 * one (only one, however many periods passed), else the last bar widened. u is uniform in [0, 1).
 * Answers whether a bar was added.
 */
export function stepBar(bars, cur, px, tfSec, u) {
  const last = bars[bars.length - 1];
  if (cur > last.time) {
    const open = last.close;
    bars.push({ time: cur, open, high: Math.max(open, px), low: Math.min(open, px), close: px, volume: 40 });
    return true;
  }
  last.close = px;
  last.high = Math.max(last.high, px);
  last.low = Math.min(last.low, px);
  last.volume += 4 + u * 25 * Math.sqrt(tfSec / 60);
  return false;
}

// A failing room (an indicator, a panel) must never stop the tick.
function safely(name, ...args) {
  try {
    call(name, ...args);
  } catch (err) {
    console.error(`${name} failed during the market tick`, err);
  }
}

function movePrices(n) {
  if (globalThis.__freeze) return;
  for (const k of KEYS) {
    const r = SY[k];
    r.prev = r.p;
    r.p = pxNext(k, n);
  }
}

function growLiveBar(n) {
  if (S.rp || !S.bars.length || !TFM[S.tf]) return;
  const added = stepBar(S.bars, bStart(S.tf, n), SY[S.sym].p, TFM[S.tf].s, Math.random());
  safely('liveBar', S.bars[S.bars.length - 1], true);
  // The chart properties say whether a new bar scrolls the chart to it.
  if (added && call('cpAuto')) setTimeout(() => safely('scrollToLive'), 0);
  safely('tickInds');
  safely('legend');
}

/** Whether an order's price has been reached: a limit at or better, a stop at or beyond. */
function isDue(o, a, b) {
  const d = OT[o.type].d;
  const limit = OT[effectiveType(o)].k === 'limit';
  if (limit) return d > 0 ? a <= o.price : b >= o.price;
  return d > 0 ? a >= o.price : b <= o.price;
}

function triggerStopLimit(o) {
  const d = OT[o.type].d;
  o.stage = 'limit';
  accountChanged();
  o.price = o.limit;
  o.limit = null;
  log(fm('Order #{0}: stop narxiga yetdi, {1} {2} ga aylandi', o.id, t(OT[d > 0 ? 'buy_limit' : 'sell_limit'].n),
    fx(o.sym, o.price)));
  bump();
  call('renderTable');
}

function fill(o) {
  const d = OT[o.type].d;
  const px = entryQuote(o.sym, d);
  ORD.splice(ORD.indexOf(o), 1);
  accountChanged();
  const msg = chkSLTP(o.sym, d, px, o.sl, o.tp) ?? chkRules(o.sym, d, o.lots, px, o.sl);
  if (msg) {
    const text = fm('Order #{0} bajarilmadi: {1}', o.id, msg);
    log(text, true);
    toast(text, true);
    call('renderTable');
    bump();
    return;
  }
  const p = openPos(o.sym, d, o.lots, px, o.sl, o.tp);
  __qzNT(fm('Order #{0} bajarildi: {1} {2} @ {3}', o.id, t(d > 0 ? 'SOTIB OLISH' : 'SOTISH'), o.sym,
    fx(o.sym, p.entry)));
}

// While the market is closed only expiries run: nothing triggers or fills until it reopens, and
// then everything acts on the quote of that moment.
function pendingPass(n, open) {
  const news = newsBlock(n);
  for (const o of [...ORD]) {
    if (o.exp?.t != null && n >= o.exp.t) {
      cancelOrd(o.id, 'Muddati tugadi');
      continue;
    }
    if (!open) continue;
    const a = shownQuote(o.sym, 1);
    const b = shownQuote(o.sym, -1);
    if (o.stage === 'stop') {
      // A stop-limit never fills in the tick in which its stop is reached.
      if (OT[o.type].d > 0 ? a >= o.price : b <= o.price) triggerStopLimit(o);
      continue;
    }
    if (isDue(o, a, b) && !news) fill(o);
  }
}

/** Gives a position its automatic stop-loss, or closes it when the quote is already beyond it. */
export function autoSL(p) {
  const per = valOf(p.sym, 1, p.lots);
  if (!(per > 0)) return;
  const stop = p.asl ?? rnd(p.sym, p.entry - (p.dir * riskLim()) / per);
  const x = shownQuote(p.sym, -p.dir);
  if (p.dir > 0 ? x <= stop : x >= stop) {
    closePos(p.id, 'Avtomatik SL (3%)', x);
    return;
  }
  p.sl = stop;
  accountChanged();
  log(fm("#{0}: 2 daqiqada zararni cheklash qo'yilmadi — avtomatik 3% SL qo'yildi: {1}", p.id, fx(p.sym, stop)), true);
  toast(fm("#{0}: avtomatik 3% SL qo'yildi ({1})", p.id, fx(p.sym, stop)), true);
  bump();
  call('renderTable');
}

function newTradingDay(dk) {
  if (dk === ACC.dayKey) return;
  accountChanged();
  if (ACC.dayKey != null) {
    ACC.dayStart = ACC.balance;
    log(fm('Yangi savdo kuni (NY 17:00). Kunlik limit kun boshidagi balansdan: {0}', money(ACC.dayStart)));
  }
  ACC.dayKey = dk;
}

const isFridayClose = (p) => p.wd === 5 && p.h === 16 && p.mi >= 55;

function fridayClose(ms, dk) {
  if (!isReward() || FRI.done === dk || !POS.length || !isFridayClose(nyParts(ms))) return;
  FRI.done = dk;
  for (const p of [...POS]) closePos(p.id, FRIDAY_CLOSE);
  log(t("Juma 16:55 (NY): mukofot hisobidagi barcha pozitsiyalar avtomatik yopildi — bu qoida buzilishi emas."));
}

/** "HH:MM:SS" of a count of seconds, hours up to 24. */
const hms = (sec) => `${pad(Math.floor(sec / 3600))}:${pad(Math.floor(sec / 60) % 60)}:${pad(sec % 60)}`;

/** The status bar's trading-day countdown at ms. */
export function dayText(ms) {
  if (mktClosed(ms, ACC.weekendDemo)) return t('Bozor yopiq · dam olish kunlari');
  return fm('Savdo kuni tugashiga: {0}', hms(secToNY17(ms)));
}

/** Whether the market trades at n: not the weekend closure (unless the weekend demo is on). */
export const marketOpen = (n) => !mktClosed(n * 1000, ACC.weekendDemo);

/**
 * The trading-day rules of the tick at n: new day, automatic stop-loss (not while the market is
 * closed), Friday close, countdown.
 */
export function rulesTick(n, open = marketOpen(n)) {
  const ms = n * 1000;
  const dk = tradeDayKey(ms);
  newTradingDay(dk);
  for (const p of [...POS]) {
    if (open && p.sl == null && n - p.t >= AUTO_SL_AFTER) autoSL(p);
  }
  fridayClose(ms, dk);
  showDay(dayText(ms));
}

// A stop-loss becomes a market order once reached: a quote that jumped past it (a gap) closes at
// that quote, as a market would fill it. A take-profit is a limit and keeps its price.
function stopsPass(n, open) {
  if (!open) return;
  for (const p of [...POS]) {
    const x = shownQuote(p.sym, -p.dir);
    if (p.sl != null && (p.dir > 0 ? x <= p.sl : x >= p.sl)) closePos(p.id, 'Zararni cheklash', x);
    else if (p.tp != null && (p.dir > 0 ? x >= p.tp : x <= p.tp)) closePos(p.id, 'Foyda olish', p.tp);
  }
}

function alertsPass() {
  for (const a of ALERTS) {
    if (a.hit) continue;
    const x = SY[a.sym].p;
    if (a.above ? x >= a.price : x <= a.price) {
      a.hit = true;
      accountChanged();
      const text = fm('Signal: {0} {1} darajasiga yetdi', a.sym, fx(a.sym, a.price));
      log(text);
      __qzNT(text);
      bump();
      call('renderTable');
    }
  }
}

function lossLimits(n, open) {
  if (!open) return;
  const eq = equity();
  if (ACC.dayStart - eq >= dayLim() - EPS) breach('Kunlik zarar limiti oshdi (5%)');
  else if (eq <= floor_() + EPS) breach('Umumiy zarar limiti oshdi (10%)');
}

// The trading part of a tick, in this order.
const TRADE_STEPS = [
  ['pending orders', pendingPass],
  ['trading-day rules', rulesTick],
  ['stops', stopsPass],
  ['alerts', alertsPass],
  ['loss limits', lossLimits],
];

/** The trading part of a tick: orders, rules, stops, alerts and the loss limits. */
export function tradeStep(n) {
  const open = marketOpen(n);
  for (const [name, step] of TRADE_STEPS) {
    try {
      step(n, open);
    } catch (err) {
      // A record no rule can read must not stop the other steps, the prices or the panels.
      console.error(`market tick: ${name} failed`, err);
    }
  }
}

// A closed account trades no more and its countdown stands still. A window opened on one
// instrument shows the main window's account and trades nothing itself.
function tradeOrWatch(n) {
  if (ACC.breached) return;
  if (INST_WIN) showDay(dayText(n * 1000));
  else tradeStep(n);
}

/** One market tick at n (seconds). */
export function engine(n = CLOCK.now()) {
  CLOCK.tickAt = n;
  movePrices(n);
  // The quotes stand still for the rest of the tick.
  holdFigures(() => {
    growLiveBar(n);
    tradeOrWatch(n);
    showNews(newsBlock(n));
    showClock(n);
    bump();
    safely('tickWatch');
    safely('tickTable');
    safely('updAcct');
    safely('updTicket', true);
  });
}
