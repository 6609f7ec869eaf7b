import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reset, quote, at, notified, ACC, POS, ORD, HIST, ALERTS, LOG, NEWS, TUE } from './book.mjs';
import { t, fm } from '../../../page/core/i18n.js';
import { valOf } from '../../../page/market/instruments.js';
import { openRisk } from '../../../page/trading/figures.js';
import { cents } from '../../../page/trading/numbers.js';
import { log, LOG_MAX } from '../../../page/trading/messages.js';
import {
  marketOrder, pendingOrder, openPos, closePos, modifyPos, addOrd, modifyOrd, cancelOrd, addAlert, breach,
} from '../../../page/trading/ops.js';

function eurusd(fields) {
  reset(fields);
  quote('EURUSD', 1.164, 1.16408);
}

const ALMOST_FULL = "Ochiq risk limiti deyarli to'lgan ({0} / {1}) — zararni cheklash (SL) bilan oching.";
const OVER = "Ochiq risk 3% dan oshadi: {0} / {1}.";

test('a position without stop-loss takes the whole open-risk room; the next orders are refused', () => {
  eurusd();
  const first = marketOrder('EURUSD', 1, 1, null, null);
  assert.equal(first.msg, fm('Bajarildi: {0} {1} {2} @ {3}', t('SOTIB OLISH'), '1.00', 'EURUSD', '1.16408'));
  assert.equal(first.pos.id, 884100);
  assert.equal(first.pos.entry, 1.16408);
  // 450 dollars at 10 dollars a pip: 45 pips below the entry.
  assert.equal(first.pos.asl, 1.15958);
  assert.equal(marketOrder('EURUSD', -1, 0.1, null, null).msg, fm(ALMOST_FULL, '$450.00', '$450.00'));
  assert.equal(marketOrder('EURUSD', 1, 1, 1.16308, null).msg, fm(OVER, '$550.00', '$450.00'));
  const pend = pendingOrder('EURUSD', 'buy_limit', 1, 1.16, null, null, null, { k: 'gtc' });
  assert.equal(pend.msg, fm(ALMOST_FULL, '$450.00', '$450.00'));
  assert.equal(POS.length, 1);
  assert.equal(ORD.length, 0);
});

test('market orders are refused inside a news window and while the market is closed', () => {
  eurusd();
  NEWS[0].at = TUE + 120;
  assert.equal(marketOrder('EURUSD', 1, 1, null, null).msg, t("Muhim yangilik oynasi: ±2 daqiqa savdo ochilmaydi."));
  NEWS[0].at = TUE + 121;
  assert.ok(marketOrder('EURUSD', 1, 0.1, null, null).pos);

  const saturday = Date.UTC(2025, 0, 11, 15) / 1000;
  eurusd({ n: saturday });
  assert.equal(marketOrder('EURUSD', 1, 1, null, null).msg,
    t("Bozor yopiq: dam olish kunlari savdo yo'q (juma 17:00 — yakshanba 17:00, Nyu-York vaqti)."));
  ACC.weekendDemo = true;
  assert.ok(marketOrder('EURUSD', 1, 1, null, null).pos);
});

test('closing books the result to the cent from the recorded exit price, once', () => {
  eurusd();
  const p = openPos('EURUSD', 1, 1, 1.16408, 1.16, null);
  quote('EURUSD', 1.165, 1.16508);
  at(TUE + 60);
  const sent = notified(() => closePos(p.id, "Qo'lda yopildi"));
  assert.equal(ACC.balance, 15912);
  assert.deepEqual(HIST.at(-1), { ...p, exit: 1.165, tx: TUE + 60, pnl: 92, reason: "Qo'lda yopildi" });
  assert.equal(LOG[0].m, fm('#{0} yopildi ({1}): {2}', p.id, t("Qo'lda yopildi"), '+$92.00'));
  assert.deepEqual(sent, [], 'a close by hand is no notification');

  const before = { balance: ACC.balance, hist: HIST.length, log: LOG.length };
  closePos(p.id, "Qo'lda yopildi");
  assert.deepEqual({ balance: ACC.balance, hist: HIST.length, log: LOG.length }, before);

  // 50 lots closed at an ask between two ticks: the booked result matches the exit shown.
  const s = openPos('EURUSD', -1, 50, 1.164, 1.17, null);
  quote('EURUSD', 1.1640048, 1.1640048);
  const sent2 = notified(() => closePos(s.id, 'Zararni cheklash'));
  const booked = HIST.at(-1);
  assert.equal(booked.exit, 1.164);
  assert.equal(booked.pnl, cents(valOf('EURUSD', (booked.exit - s.entry) * -1, 50)));
  assert.equal(booked.pnl, 0);
  assert.deepEqual(sent2, [`${fm('#{0} yopildi ({1}): {2}', s.id, t('Zararni cheklash'), '$0.00')} · EURUSD`]);
});

test('a stop-loss can be moved but never removed; tightening passes even over the limit', () => {
  eurusd();
  const p = openPos('EURUSD', 1, 1, 1.16408, 1.16008, 1.17);
  // A position with no stop at all counts with the whole limit: 400 + 450 open.
  POS.push({ id: 9, sym: 'EURUSD', dir: 1, lots: 1, entry: 1.164, sl: null, tp: null, t: TUE, asl: null });
  const cases = [
    [[1.16108, 1.17], null, { sl: 1.16108, tp: 1.17 }],
    [[null, 1.17], t("Zararni cheklash (SL) majburiy — uni olib tashlab bo'lmaydi, faqat ko'chirish mumkin."),
      { sl: 1.16108, tp: 1.17 }],
    [[1.16108, null], null, { sl: 1.16108, tp: null }],
    [[1.15988, null], fm(OVER, '$870.00', '$450.00'), { sl: 1.16108, tp: null }],
    [[1.1641, null], t("Sotib olishda zararni cheklash narxdan past bo'lishi kerak."), { sl: 1.16108, tp: null }],
  ];
  for (const [[sl, tp], want, after] of cases) {
    assert.equal(modifyPos(p.id, sl, tp), want, `sl ${sl} tp ${tp}`);
    assert.deepEqual({ sl: p.sl, tp: p.tp }, after);
  }
  assert.equal(modifyPos(12345, 1.16, null), false);
});

test('a pending order is changed within the risk limit and judged by its current stage', () => {
  eurusd();
  const o = addOrd('EURUSD', 'buy_limit', 1, 1.163, null, 1.16, null, { k: 'gtc' });
  assert.equal(modifyOrd(o.id, { price: 1.163, limit: null, sl: 1.16, tp: 1.17 }), null);
  assert.equal(o.tp, 1.17);
  // Without a stop-loss the order counts with the whole limit, which is still within it.
  assert.equal(modifyOrd(o.id, { price: 1.163, limit: null, sl: null, tp: null }), null);
  POS.push({ id: 9, sym: 'EURUSD', dir: 1, lots: 1, entry: 1.165, sl: 1.164, tp: null, t: TUE });
  assert.equal(modifyOrd(o.id, { price: 1.163, limit: null, sl: null, tp: null }), fm(OVER, '$550.00', '$450.00'));
  assert.equal(modifyOrd(o.id, { price: 1.1641, limit: null, sl: 1.16, tp: null }),
    t("Limitli sotib olish narxi joriy sotib olish narxidan past bo'lishi kerak."));
  assert.equal(o.price, 1.163);
  assert.equal(modifyOrd(12345, { price: 1.163 }), undefined);

  eurusd();
  const sl = addOrd('EURUSD', 'buy_stop_limit', 0.1, 1.166, 1.165, 1.16, null, null);
  assert.deepEqual([sl.stage, sl.exp], ['stop', { k: 'gtc' }]);
  Object.assign(sl, { stage: 'limit', price: 1.165, limit: null });
  // Once its stop was reached it is a buy limit: its price must lie below the ask.
  assert.equal(modifyOrd(sl.id, { price: 1.166, limit: 1.1655, sl: 1.16, tp: null }),
    t("Limitli sotib olish narxi joriy sotib olish narxidan past bo'lishi kerak."));
  assert.equal(modifyOrd(sl.id, { price: 1.1635, limit: 1.1634, sl: 1.16, tp: null }), null);
  assert.deepEqual([sl.price, sl.limit], [1.1635, null]);
});

test('the automatic stop price of an order without stop-loss follows every change of its price', () => {
  eurusd();
  const o = addOrd('EURUSD', 'buy_limit', 1, 1.1, null, null, null, { k: 'gtc' });
  // 450 dollars of room at 10 dollars a pip: 45 pips below the price.
  assert.equal(o.asl, 1.0955);
  assert.equal(modifyOrd(o.id, { price: 1.095, limit: null, sl: null, tp: null }), null);
  assert.equal(o.asl, 1.0905);
  assert.equal(cents(openRisk()), 450, 'the order still takes the whole room');
  assert.equal(marketOrder('EURUSD', 1, 0.1, null, null).msg, fm(ALMOST_FULL, '$450.00', '$450.00'));

  // A stop-limit counts from its limit price; a change of the limit moves its automatic stop.
  eurusd();
  const sl = addOrd('EURUSD', 'buy_stop_limit', 0.5, 1.17, 1.169, null, null, { k: 'gtc' });
  assert.equal(sl.asl, 1.16);
  assert.equal(modifyOrd(sl.id, { price: 1.171, limit: 1.1705, sl: null, tp: null }), null);
  assert.deepEqual([sl.limit, sl.asl, cents(openRisk())], [1.1705, 1.1615, 450]);
});

test('placing a pending order: expiry given and in the future; a stop-limit waits for its stop', () => {
  eurusd();
  const cases = [
    [null, t('Tugash vaqtini kiriting.')],
    [{ k: 'at', t: TUE }, t("Tugash vaqti kelajakda bo'lishi kerak.")],
    [{ k: 'at', t: TUE + 1 }, null],
  ];
  for (const [exp, want] of cases) {
    const res = pendingOrder('EURUSD', 'buy_stop_limit', 1, 1.165, 1.1645, null, null, exp);
    assert.equal(res.order ? null : res.msg, want, JSON.stringify(exp));
  }
  const o = ORD[0];
  assert.equal(o.stage, 'stop');
  // The automatic stop comes from the limit price: 45 pips below 1.1645.
  assert.equal(o.asl, 1.16);
});

test('cancelling removes the order once and names the reason in small letters', () => {
  eurusd();
  const o = addOrd('EURUSD', 'sell_stop', 1, 1.16, null, 1.17, null, { k: 'gtc' });
  cancelOrd(o.id, 'Bekor qilindi');
  assert.equal(ORD.length, 0);
  assert.equal(LOG[0].m, fm('Order #{0} {1}', o.id, t('Bekor qilindi').toLowerCase()));
  const entries = LOG.length;
  cancelOrd(o.id, 'Bekor qilindi');
  assert.equal(LOG.length, entries);
});

test('an alert fires from the side it was set on; a price equal to the mid counts as below', () => {
  eurusd();
  addAlert('EURUSD', 1.17);
  addAlert('EURUSD', 1.16404);
  assert.deepEqual(ALERTS.map((a) => [a.price, a.above, a.hit]), [[1.17, true, false], [1.16404, false, false]]);
});

test('an alert at a price no instrument can stand at is refused: nothing is set, nothing reported set', () => {
  eurusd();
  const entries = LOG.length;
  // Prices a chart zoomed far out offers under the pointer, and one beyond what the account keeps.
  for (const price of [0, -0.5, 0.000004, 1e12, Infinity, NaN]) assert.equal(addAlert('EURUSD', price), null, `at ${price}`);
  assert.deepEqual([ALERTS.length, LOG.length], [0, entries]);
  assert.equal(addAlert('EURUSD', 0.0001).price, 0.0001);
});

test('a breach closes every position and cancels every order, once; alerts stay', () => {
  eurusd();
  openPos('EURUSD', 1, 0.1, 1.16408, 1.16, null);
  openPos('EURUSD', -1, 0.1, 1.164, 1.17, null);
  addOrd('EURUSD', 'buy_limit', 0.1, 1.16, null, 1.15, null, null);
  addAlert('EURUSD', 1.2);
  const reason = 'Kunlik zarar limiti oshdi (5%)';
  const sent = notified(() => breach(reason));
  assert.equal(ACC.breached, reason);
  assert.deepEqual([POS.length, ORD.length, ALERTS.length], [0, 0, 1]);
  assert.deepEqual(HIST.map((h) => h.reason), ['Qoida buzildi', 'Qoida buzildi']);
  assert.equal(sent[0], `${t('Hisob yopildi')}: ${t(reason)}`);
  assert.deepEqual([LOG[0].m, LOG[0].bad], [`${t('Hisob yopildi')}: ${t(reason)}`, true]);

  const state = JSON.stringify({ ACC, HIST, LOG });
  breach('Umumiy zarar limiti oshdi (10%)');
  assert.equal(JSON.stringify({ ACC, HIST, LOG }), state);
  assert.equal(marketOrder('EURUSD', 1, 1, 1.16, null).msg, t("Hisob yopilgan — savdo to'xtatilgan."));
});

test('the journal keeps the newest 200 entries', () => {
  reset();
  for (let i = 1; i <= LOG_MAX + 1; i++) log(`entry ${i}`, i % 2 === 0);
  assert.equal(LOG.length, LOG_MAX);
  assert.equal(LOG[0].m, 'entry 201');
  assert.equal(LOG.at(-1).m, 'entry 2');
  assert.deepEqual([LOG[1].bad, LOG[0].bad], [true, false]);
});
