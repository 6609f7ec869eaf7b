import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reset, quote, at, notified, ACC, POS, ORD, HIST, LOG, NEWS } from './book.mjs';
import { t, fm } from '../../../page/core/i18n.js';
import { money } from '../../../page/core/format.js';
import { S } from '../../../page/core/state.js';
import { SY, marginOf, valOf } from '../../../page/market/instruments.js';
import { openPos, addOrd, closePos, modifyPos, cancelOrd } from '../../../page/trading/ops.js';
import { ask as askOf, bid as bidOf } from '../../../page/market/price.js';
import { floating, holdFigures, openRisk, pnl, riskOf, usedMargin } from '../../../page/trading/figures.js';
import { engine, slLeft, stepBar, dayText, FRIDAY_CLOSE } from '../../../page/trading/tick.js';

/** A moment of January 2025 in New York (standard time, UTC−5), in Unix seconds. */
const ny = (d, h, mi = 0, s = 0) => Date.UTC(2025, 0, d, h + 5, mi, s) / 1000;
const TUE10 = ny(7, 10);

/** Runs one tick at n. */
const tickAt = (n) => engine(at(n));

function eurusd(bid, ask = bid + 0.00008) {
  quote('EURUSD', bid, ask);
}

test('a buy limit fills at the first ask at or below its price, at that ask, under a new ticket', () => {
  reset({ n: TUE10 });
  eurusd(1.1002);
  const o = addOrd('EURUSD', 'buy_limit', 1, 1.1, null, 1.097, null, null);
  eurusd(1.0993, 1.10001);
  tickAt(TUE10 + 1);
  assert.equal(ORD.length, 1, 'an ask one tick above the price leaves it waiting');
  eurusd(1.0991, 1.09985);
  const sent = notified(() => tickAt(TUE10 + 2));
  assert.equal(ORD.length, 0);
  assert.equal(POS.length, 1);
  assert.equal(POS[0].entry, 1.09985);
  assert.notEqual(POS[0].id, o.id);
  assert.deepEqual([POS[0].sl, POS[0].lots], [1.097, 1]);
  assert.deepEqual(sent, [fm('Order #{0} bajarildi: {1} {2} @ {3}', o.id, t('SOTIB OLISH'), 'EURUSD', '1.09985')]);
});

test('a buy stop-limit turns into a buy limit on the tick that reaches its stop and fills later', () => {
  reset({ n: TUE10 });
  eurusd(1.1);
  const o = addOrd('EURUSD', 'buy_stop_limit', 1, 1.105, 1.104, 1.1, null, null);
  eurusd(1.10442);
  tickAt(TUE10 + 1);
  assert.deepEqual([o.stage, o.price, o.limit], ['stop', 1.105, 1.104]);
  eurusd(1.10492);
  tickAt(TUE10 + 2);
  assert.deepEqual([o.stage, o.price, o.limit, ORD.length], ['limit', 1.104, null, 1]);
  assert.equal(LOG[0].m, fm('Order #{0}: stop narxiga yetdi, {1} {2} ga aylandi', o.id, t('Limitli sotib olish'),
    '1.10400'));
  eurusd(1.10382);
  tickAt(TUE10 + 3);
  assert.deepEqual([ORD.length, POS[0].entry], [0, 1.1039]);
});

test('an order whose expiry is reached is cancelled even when its price is reached in that tick', () => {
  reset({ n: TUE10 });
  eurusd(1.1002);
  const o = addOrd('EURUSD', 'buy_limit', 1, 1.1, null, 1.09, null, { k: 'at', t: TUE10 + 5 });
  eurusd(1.099);
  tickAt(TUE10 + 5);
  assert.deepEqual([ORD.length, POS.length], [0, 0]);
  assert.equal(LOG[0].m, fm('Order #{0} {1}', o.id, t('Muddati tugadi').toLowerCase()));
});

test('a due order waits inside a news window and while the market is closed', () => {
  const sat = ny(11, 12);
  const cases = [
    ['news window', TUE10, false, (n) => { NEWS[0].at = n - 120; }, 1],
    ['after the news', TUE10, false, (n) => { NEWS[0].at = n - 121; }, 0],
    ['Saturday', sat, false, () => {}, 1],
    ['Saturday with the weekend demo on', sat, true, () => {}, 0],
  ];
  for (const [name, n, weekendDemo, setNews, waiting] of cases) {
    reset({ n, weekendDemo });
    eurusd(1.1002);
    addOrd('EURUSD', 'buy_limit', 0.1, 1.1, null, 1.09, null, null);
    setNews(n);
    eurusd(1.099);
    tickAt(n);
    assert.equal(ORD.length, waiting, name);
    assert.equal(POS.length, 1 - waiting, name);
  }
});

test('expiry and stop triggers go on inside a news window', () => {
  reset({ n: TUE10 });
  eurusd(1.1);
  const expiring = addOrd('EURUSD', 'sell_limit', 1, 1.11, null, 1.12, null, { k: 'day', t: TUE10 + 1 });
  const stopLimit = addOrd('EURUSD', 'buy_stop_limit', 1, 1.105, 1.104, 1.1, null, null);
  NEWS[0].at = TUE10 + 1;
  eurusd(1.1051);
  tickAt(TUE10 + 1);
  assert.deepEqual(ORD.map((o) => o.id), [stopLimit.id]);
  assert.equal(stopLimit.stage, 'limit');
  assert.ok(!ORD.includes(expiring));
});

test('a due order that no longer passes the checks at its fill price is dropped for good', () => {
  reset({ n: TUE10 });
  eurusd(1.1002);
  openPos('EURUSD', 1, 1, 1.10028, null, null);
  // Placed while the room was taken; it waits, then finds less than a tenth of the room left.
  const o = addOrd('EURUSD', 'buy_limit', 1, 1.1, null, null, null, null);
  eurusd(1.099);
  tickAt(TUE10 + 1);
  assert.deepEqual([ORD.length, POS.length], [0, 1]);
  const why = fm("Ochiq risk limiti deyarli to'lgan ({0} / {1}) — zararni cheklash (SL) bilan oching.", '$450.00',
    '$450.00');
  assert.deepEqual([LOG[0].m, LOG[0].bad], [fm('Order #{0} bajarilmadi: {1}', o.id, why), true]);
});

test('stops: a gap past the stop-loss closes at the quote and books it; a take-profit keeps its price', () => {
  reset({ n: TUE10 });
  eurusd(1.1);
  const gap = openPos('EURUSD', 1, 1, 1.1, 1.095, 1.12);
  eurusd(1.08);
  tickAt(TUE10 + 1);
  assert.deepEqual([HIST[0].exit, HIST[0].pnl, HIST[0].reason], [1.08, -2000, 'Zararni cheklash']);
  assert.equal(HIST[0].id, gap.id);
  // The daily limit reads the booked loss, not the 500 the stop price would have cost.
  assert.deepEqual([ACC.balance, ACC.breached], [13820, 'Kunlik zarar limiti oshdi (5%)']);

  reset({ n: TUE10 });
  eurusd(1.1);
  const small = openPos('EURUSD', 1, 1, 1.1, 1.095, null);
  eurusd(1.095);
  tickAt(TUE10 + 1);
  assert.deepEqual([HIST[0].id, HIST[0].exit, HIST[0].pnl, ACC.breached], [small.id, 1.095, -500, null],
    'a quote right at the stop closes there');

  // The stop-loss is tested before the take-profit.
  reset({ n: TUE10 });
  eurusd(1.1);
  POS.push({ id: 1, sym: 'EURUSD', dir: -1, lots: 1, entry: 1.1, sl: 1.102, tp: 1.103, t: TUE10 });
  eurusd(1.1031, 1.1032);
  tickAt(TUE10 + 1);
  assert.deepEqual([HIST[0].reason, HIST[0].exit, HIST[0].pnl], ['Zararni cheklash', 1.1032, -320]);

  reset({ n: TUE10 });
  eurusd(1.1);
  openPos('EURUSD', -1, 1, 1.1, 1.11, 1.09);
  eurusd(1.089, 1.08908);
  tickAt(TUE10 + 1);
  assert.deepEqual([HIST[0].reason, HIST[0].exit, HIST[0].pnl], ['Foyda olish', 1.09, 1000]);
});

test('a quote the screen shows at an order\'s price or a stop triggers it, whatever its binary noise', () => {
  // [what, record at 1.1 quotes, bid, ask, wanted]: quotes as the model gives them (unrounded) and as the
  // feed gives them (at the digits, one unit in the last place off once the mid and spread are taken).
  const order = (type, price, limit = null) => () => addOrd('EURUSD', type, 0.1, price, limit, null, null, null);
  const position = (dir, sl, tp) => () => openPos('EURUSD', dir, 0.1, 1.2, sl, tp);
  const filled = (entry) => (what) => assert.deepEqual([ORD.length, POS.map((p) => p.entry)], [0, [entry]], what);
  const closed = (reason, exit) => (what) => assert.deepEqual(HIST.map((h) => [h.reason, h.exit]), [[reason, exit]], what);
  const cases = [
    ['buy limit, model ask', order('buy_limit', 1.10008), 1.1, 1.100084, filled(1.10008)],
    ['sell limit, model bid', order('sell_limit', 1.1), 1.099996, 1.100076, filled(1.1)],
    ['buy stop, model ask', order('buy_stop', 1.10008), 1.1, 1.100076, filled(1.10008)],
    ['sell stop, model bid', order('sell_stop', 1.1), 1.100004, 1.100084, filled(1.1)],
    ['buy stop, feed ask', order('buy_stop', 1.10008), 1.1, 1.10008, filled(1.10008)],
    ['sell stop, feed bid', order('sell_stop', 1.3), 1.3, 1.30008, filled(1.3)],
    ['buy stop-limit, model ask', order('buy_stop_limit', 1.10008, 1.1), 1.1, 1.100076,
      (what) => assert.deepEqual(ORD.map((o) => [o.stage, o.price]), [['limit', 1.1]], what)],
    ['buy stop-loss, model bid', position(1, 1.1, null), 1.100004, 1.100084, closed('Zararni cheklash', 1.1)],
    ['buy stop-loss, feed bid', position(1, 1.3, null), 1.3, 1.30008, closed('Zararni cheklash', 1.3)],
    ['buy take-profit, model bid', position(1, 1.09, 1.1), 1.099996, 1.100076, closed('Foyda olish', 1.1)],
    ['sell stop-loss, model ask', position(-1, 1.10008, null), 1.1, 1.100076, closed('Zararni cheklash', 1.10008)],
    ['sell stop-loss, feed ask', position(-1, 1.10008, null), 1.1, 1.10008, closed('Zararni cheklash', 1.10008)],
    ['sell take-profit, model ask', position(-1, 1.11, 1.10008), 1.1, 1.100084, closed('Foyda olish', 1.10008)],
  ];
  for (const [what, make, bid, ask, check] of cases) {
    reset({ n: TUE10 });
    eurusd(1.2);
    make();
    quote('EURUSD', bid, ask);
    tickAt(TUE10 + 1);
    check(what);
  }
});

test('while the market is closed nothing fills or triggers and no limit is judged; the reopening acts', () => {
  const sat = ny(11, 12);
  const reopen = ny(12, 17);
  reset({ n: sat - 600 });
  eurusd(1.1);
  const stopped = openPos('EURUSD', 1, 1, 1.1, 1.095, null);
  const bare = openPos('EURUSD', -1, 0.1, 1.1, null, null);
  const limit = addOrd('EURUSD', 'buy_limit', 0.1, 1.1, null, 1.09, null, null);
  const stopLimit = addOrd('EURUSD', 'sell_stop_limit', 0.1, 1.096, 1.097, 1.1, null, null);
  // Past the stop-loss, the limit price, the stop of the stop-limit and the daily limit at once.
  eurusd(1.0902, 1.09028);
  tickAt(sat);
  assert.deepEqual(POS.map((p) => [p.id, p.sl]), [[stopped.id, 1.095], [bare.id, null]],
    'no stop-loss closes and no automatic stop-loss is set');
  assert.deepEqual(ORD.map((o) => [o.id, o.stage]), [[limit.id, null], [stopLimit.id, 'stop']]);
  assert.deepEqual([HIST.length, ACC.breached], [0, null]);
  assert.equal(dayText(sat * 1000), t('Bozor yopiq · dam olish kunlari'));

  tickAt(reopen);
  assert.equal(stopLimit.stage, 'limit', 'the stop-limit triggers at the reopening');
  const closed = HIST.find((h) => h.id === stopped.id);
  assert.deepEqual([closed.exit, closed.pnl], [1.0902, -980], 'the stop-loss closes at the reopening quote');
  assert.equal(HIST.find((h) => h.id === limit.id), undefined);
  assert.equal(ACC.breached, 'Kunlik zarar limiti oshdi (5%)', 'the daily limit is judged on the booked loss');
});

test('weekend demo trading runs stops and limits on a Saturday', () => {
  const sat = ny(11, 12);
  reset({ n: sat, weekendDemo: true });
  eurusd(1.1);
  openPos('EURUSD', 1, 1, 1.1, 1.095, null);
  eurusd(1.09);
  tickAt(sat + 1);
  assert.deepEqual([POS.length, HIST[0].exit, ACC.breached], [0, 1.09, 'Kunlik zarar limiti oshdi (5%)']);
});

test('a position without stop-loss gets the automatic one 120 s after opening', () => {
  reset({ n: TUE10 });
  eurusd(1.1);
  const p = openPos('EURUSD', 1, 1, 1.10008, null, null);
  assert.equal(p.asl, 1.09558);
  tickAt(TUE10 + 119.9);
  assert.equal(p.sl, null);
  assert.equal(slLeft(p, TUE10 + 119.9), '0:01');
  tickAt(TUE10 + 120);
  assert.equal(p.sl, 1.09558);
  assert.equal(p.asl, 1.09558);
  assert.deepEqual([LOG[0].m, LOG[0].bad],
    [fm("#{0}: 2 daqiqada zararni cheklash qo'yilmadi — avtomatik 3% SL qo'yildi: {1}", p.id, '1.09558'), true]);
});

test('the automatic stop-loss closes at the quote when it is already beyond; two in one tick', () => {
  reset({ n: TUE10 });
  eurusd(1.1);
  const a = openPos('EURUSD', 1, 0.5, 1.10008, null, null);
  // The room is taken, so the second one has no automatic stop price and risks the whole limit.
  const b = openPos('EURUSD', 1, 1, 1.10008, null, null);
  assert.equal(b.asl, null);
  eurusd(1.0909, 1.09098);
  tickAt(TUE10 + 120);
  assert.equal(POS.length, 0);
  assert.deepEqual(HIST.map((h) => [h.id, h.reason, h.exit]),
    [[a.id, 'Avtomatik SL (3%)', 1.0909], [b.id, 'Avtomatik SL (3%)', 1.0909]]);
});

test('a position without stop-loss that just passed 120 s but sits inside its stop gets it, not closed', () => {
  reset({ n: TUE10 });
  eurusd(1.1);
  // No automatic stop price recorded: the stop is where the whole limit is lost (45 pips for 1 lot).
  POS.push({ id: 7, sym: 'EURUSD', dir: -1, lots: 1, entry: 1.1, sl: null, tp: null, t: TUE10 });
  tickAt(TUE10 + 121);
  assert.equal(POS[0].sl, 1.1045);
});

test('the reward account is flattened once on Friday from 16:55 New York time; the test account never', () => {
  const cases = [
    ['16:54:59', ny(10, 16, 54, 59), false, 1],
    ['16:55:00', ny(10, 16, 55), false, 0],
    ['16:59:59', ny(10, 16, 59, 59), false, 0],
    ['17:00:00', ny(10, 17), false, 1],
    ['Thursday 16:55', ny(9, 16, 55), false, 1],
    ['test account at 16:55', ny(10, 16, 55), true, 1],
  ];
  for (const [name, n, sinov, left] of cases) {
    reset({ n, sinov });
    eurusd(1.1);
    openPos('EURUSD', 1, 0.1, 1.10008, 1.09, null);
    tickAt(n);
    assert.equal(POS.length, left, name);
    if (!left) {
      assert.equal(HIST[0].reason, FRIDAY_CLOSE, name);
      assert.equal(ACC.breached, null, name);
    }
  }

  reset({ n: ny(10, 16, 55) });
  eurusd(1.1);
  addOrd('EURUSD', 'buy_limit', 0.1, 1.09, null, 1.08, null, null);
  openPos('EURUSD', 1, 0.1, 1.10008, 1.09, null);
  tickAt(ny(10, 16, 55));
  assert.equal(LOG[0].m,
    t("Juma 16:55 (NY): mukofot hisobidagi barcha pozitsiyalar avtomatik yopildi — bu qoida buzilishi emas."));
  assert.equal(ORD.length, 1, 'pending orders stay');
  openPos('EURUSD', 1, 0.1, 1.10008, 1.09, null);
  tickAt(ny(10, 16, 56));
  assert.equal(POS.length, 1, 'a position opened after the close stays open');
});

test('the daily and total loss limits close the account at their exact boundaries', () => {
  const DAILY = 'Kunlik zarar limiti oshdi (5%)';
  const TOTAL = 'Umumiy zarar limiti oshdi (10%)';
  const cases = [
    [{ dayStart: 15820, balance: 15070 }, DAILY],
    [{ dayStart: 15820, balance: 15070.01 }, null],
    [{ dayStart: 14000, balance: 13500 }, TOTAL],
    [{ dayStart: 14000, balance: 13500.01 }, null],
    [{ dayStart: 15820, balance: 13500 }, DAILY],
  ];
  for (const [fields, want] of cases) {
    reset({ n: TUE10, ...fields, dayKey: 20250107 });
    tickAt(TUE10);
    assert.equal(ACC.breached, want, JSON.stringify(fields));
  }

  // A floating loss of exactly 750 counts as well: one lot of US30 down 750 points.
  reset({ n: TUE10, dayKey: 20250107 });
  quote('US30', 46180);
  openPos('US30', 1, 1, 46180, 45000, null);
  quote('US30', 45430);
  tickAt(TUE10 + 1);
  assert.equal(ACC.breached, DAILY);
  assert.deepEqual([POS.length, HIST[0].reason, ACC.balance], [0, 'Qoida buzildi', 15070]);
});

test('a closed account trades no more: orders wait, positions keep their stops unused', () => {
  reset({ n: TUE10, breached: 'Kunlik zarar limiti oshdi (5%)' });
  eurusd(1.1002);
  ORD.push({ id: 1, sym: 'EURUSD', type: 'buy_limit', lots: 1, price: 1.1, limit: null, sl: 1.09, tp: null,
    exp: { k: 'gtc' }, t: TUE10, stage: null });
  eurusd(1.099);
  tickAt(TUE10 + 1);
  assert.equal(ORD.length, 1);
});

test('the trading day turns at 17:00 New York time and re-bases the daily limit on the balance', () => {
  reset({ n: ny(7, 16, 59, 59) });
  eurusd(1.1);
  tickAt(ny(7, 16, 59, 59));
  assert.deepEqual([ACC.dayKey, LOG.length], [20250107, 0], 'the first tick sets the key without a journal line');
  openPos('EURUSD', 1, 1, 1.10008, 1.09, null);
  ACC.balance = 15500;
  eurusd(1.09508);
  tickAt(ny(7, 17));
  assert.equal(ACC.dayKey, 20250108);
  assert.equal(ACC.dayStart, 15500, 'the balance, not the equity');
  assert.equal(LOG[0].m, fm('Yangi savdo kuni (NY 17:00). Kunlik limit kun boshidagi balansdan: {0}', money(15500)));
});

test('countdown to the end of the trading day, and the weekend closure', () => {
  reset();
  const cases = [
    [ny(8, 16, 59, 30), fm('Savdo kuni tugashiga: {0}', '00:00:30')],
    [ny(8, 17), fm('Savdo kuni tugashiga: {0}', '24:00:00')],
    [ny(8, 17, 0, 1), fm('Savdo kuni tugashiga: {0}', '23:59:59')],
    [ny(11, 12), t('Bozor yopiq · dam olish kunlari')],
  ];
  for (const [n, want] of cases) assert.equal(dayText(n * 1000), want, new Date(n * 1000).toISOString());
});

test('time left without stop-loss reads as minutes and seconds', () => {
  const p = { t: 1000 };
  const cases = [[1000, '2:00'], [1055, '1:05'], [1119.5, '0:01'], [1120, '0:00'], [2000, '0:00']];
  for (const [n, want] of cases) assert.equal(slLeft(p, n), want, `at ${n}`);
});

test('the live bar: one new bar when the bucket changes, else the last bar widened', () => {
  const bar = () => ({ time: 3600, open: 10, high: 12, low: 9, close: 11, volume: 50 });
  const bars = [bar()];
  assert.equal(stepBar(bars, 3600, 13, 3600, 0.5), false);
  // 4 + 0.5 × 25 × √60.
  assert.deepEqual(bars[0], { ...bar(), close: 13, high: 13, volume: 50 + 4 + 12.5 * Math.sqrt(60) });
  stepBar(bars, 3600, 8, 3600, 0);
  assert.deepEqual([bars[0].low, bars[0].high, bars[0].close], [8, 13, 8]);
  // Three buckets later still adds only one bar, opening at the last close.
  assert.equal(stepBar(bars, 3600 * 4, 9, 3600, 0), true);
  assert.deepEqual(bars[1], { time: 14400, open: 8, high: 9, low: 8, close: 9, volume: 40 });
});

test('the tick moves every price unless frozen, and a record no rule can read stops no other step', () => {
  reset({ n: TUE10 });
  const before = SY.EURUSD.p;
  tickAt(TUE10 + 1);
  assert.equal(SY.EURUSD.p, before, 'frozen');
  globalThis.__freeze = false;
  tickAt(TUE10 + 2);
  assert.equal(SY.EURUSD.prev, before);
  assert.notEqual(SY.EURUSD.p, before);
  globalThis.__freeze = true;

  ORD.push({ id: 5, sym: 'NOPE', type: 'nope', lots: 1, price: 1, exp: { k: 'gtc' } });
  eurusd(1.1);
  openPos('EURUSD', 1, 0.1, 1.10008, 1.099, null);
  eurusd(1.098);
  const reported = [];
  const consoleError = console.error;
  console.error = (...args) => reported.push(args[0]);
  try {
    tickAt(TUE10 + 3);
  } finally {
    console.error = consoleError;
  }
  assert.deepEqual(reported, ['market tick: pending orders failed']);
  assert.equal(HIST[0].reason, 'Zararni cheklash', 'the stops still run');
  ORD.length = 0;
});

test('while replay runs the live bar is not extended but pending orders still fill', () => {
  reset({ n: TUE10 });
  S.sym = 'EURUSD';
  S.tf = '1h';
  S.bars = [{ time: Math.floor(TUE10 / 3600) * 3600, open: 1.1, high: 1.1, low: 1.1, close: 1.1, volume: 40 }];
  S.rp = { on: true };
  eurusd(1.1002);
  addOrd('EURUSD', 'buy_limit', 0.1, 1.1, null, 1.09, null, null);
  eurusd(1.099);
  tickAt(TUE10 + 1);
  assert.equal(S.bars[0].volume, 40);
  assert.equal(POS.length, 1);
  S.rp = null;
  tickAt(TUE10 + 2);
  assert.equal(S.bars[0].close, SY.EURUSD.p);
  S.bars = [];
});

test('figures held through a tick follow every change of the records made within it', () => {
  reset({ n: TUE10 });
  eurusd(1.1);
  const a = openPos('EURUSD', 1, 1, 1.099, 1.098, null);
  // Computed from the records each time, as without the hold.
  const plainRisk = () => POS.reduce((s, p) => s + riskOf(p.sym, p.dir, p.lots, p.entry, p.sl), 0)
    + ORD.reduce((s, o) => s + riskOf(o.sym, 1, o.lots, o.price, o.sl), 0);
  const plain = () => [POS.reduce((s, p) => s + pnl(p), 0), plainRisk(),
    POS.reduce((s, p) => s + marginOf(p.sym, p.lots, SY[p.sym].p), 0)];
  const held = () => [floating(), openRisk(), usedMargin()];
  const changes = [
    ['a second position', () => openPos('EURUSD', -1, 2, 1.1001, 1.1012, null)],
    ['a stop moved', () => modifyPos(a.id, 1.0985, null)],
    ['an order', () => addOrd('EURUSD', 'buy_limit', 1, 1.09, null, 1.085, null, null)],
    ['the order cancelled', () => cancelOrd(ORD[0].id, 'Bekor qilindi')],
    ['a position closed', () => closePos(a.id, "Qo'lda yopildi")],
  ];
  holdFigures(() => {
    for (const [what, change] of changes) {
      assert.deepEqual(held(), plain(), `before ${what}`);
      change();
      assert.deepEqual(held(), plain(), `after ${what}`);
    }
  });
  assert.deepEqual(held(), plain(), 'after the hold');
});

test('figures held through a tick equal those of every record worked out alone, in every quote currency', () => {
  reset({ n: TUE10 });
  // Quote currencies: the dollar, the yen, the franc, the pound, the Canadian and Australian dollar.
  const book = [['EURUSD', 1, 1], ['USDJPY', -1, 0.5], ['EURJPY', 1, 2], ['USDCHF', 1, 0.3], ['EURGBP', -1, 1.5],
    ['USDCAD', 1, 0.7], ['GBPUSD', -1, 0.2], ['XAUUSD', 1, 0.1]].filter(([k]) => SY[k]);
  assert.ok(book.length >= 6, 'the instruments of the book exist');
  for (const [k, dir, lots] of book) {
    const px = SY[k].p;
    openPos(k, dir, lots, px, px - dir * px * 0.01, null);
    addOrd(k, dir > 0 ? 'buy_limit' : 'sell_limit', lots, px * (1 - dir * 0.02), null, px * (1 - dir * 0.03), null, null);
  }
  const alone = () => [
    POS.reduce((s, p) => s + valOf(p.sym, ((p.dir > 0 ? bidOf(p.sym) : askOf(p.sym)) - p.entry) * p.dir, p.lots), 0),
    ORD.reduce((s, o) => s + Math.max(0, valOf(o.sym, (o.price - o.sl) * (o.type === 'buy_limit' ? 1 : -1), o.lots)),
      POS.reduce((s, p) => s + Math.max(0, valOf(p.sym, (p.entry - p.sl) * p.dir, p.lots)), 0)),
    POS.reduce((s, p) => s + marginOf(p.sym, p.lots, SY[p.sym].p), 0),
  ];
  for (const move of [1.0013, 0.9971]) {
    for (const [k] of book) SY[k].p *= move;
    const want = alone();
    holdFigures(() => assert.deepEqual([floating(), openRisk(), usedMargin()], want, `held, mids × ${move}`));
    assert.deepEqual([floating(), openRisk(), usedMargin()], want, `not held, mids × ${move}`);
  }
});
