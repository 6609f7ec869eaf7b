import { test } from 'node:test';
import assert from 'node:assert/strict';
import { reset, quote, ACC, POS, ORD, TUE } from './book.mjs';
import { t, fm } from '../../../page/core/i18n.js';
import { chkSLTP, chkRules, chkPend } from '../../../page/trading/checks.js';
import { openRisk, riskOf, aslOf } from '../../../page/trading/figures.js';

const BUY_SL = "Sotib olishda zararni cheklash narxdan past bo'lishi kerak.";
const SELL_SL = "Sotishda zararni cheklash narxdan yuqori bo'lishi kerak.";
const BUY_TP = "Sotib olishda foyda olish narxdan yuqori bo'lishi kerak.";
const SELL_TP = "Sotishda foyda olish narxdan past bo'lishi kerak.";

function eurusd() {
  reset();
  quote('EURUSD', 1.164, 1.16408);
}

test('stop-loss and take-profit must lie on the right side of the price', () => {
  eurusd();
  const cases = [
    [1, 1.16408, null, null, null],
    [1, 1.16408, 1.16408, null, BUY_SL],
    [1, 1.16408, 1.17, null, BUY_SL],
    [1, 1.16408, NaN, null, BUY_SL],
    [1, 1.16408, 1.16, 1.16408, BUY_TP],
    [1, 1.16408, 1.16, NaN, BUY_TP],
    [1, 1.16408, 1.16407, 1.16409, null],
    [-1, 1.164, 1.164, null, SELL_SL],
    [-1, 1.164, 1.165, 1.164, SELL_TP],
    [-1, 1.164, 1.165, 1.163, null],
    // The stop-loss is judged before the take-profit.
    [1, 1.16408, 1.17, 1.1, BUY_SL],
  ];
  for (const [dir, px, sl, tp, want] of cases) {
    assert.equal(chkSLTP('EURUSD', dir, px, sl, tp), want && t(want), `dir ${dir} sl ${sl} tp ${tp}`);
  }
});

test('prices are judged at the instrument\'s digits: one that rounds onto the quote is refused', () => {
  reset();
  quote('EURUSD', 1.1, 1.10008);
  const cases = [
    ['buy stop-loss rounding up to the ask', () => chkSLTP('EURUSD', 1, 1.10008, 1.100079, null), BUY_SL],
    ['buy stop-loss below the ask at the digits', () => chkSLTP('EURUSD', 1, 1.10008, 1.100074, null), null],
    ['buy take-profit rounding down to the ask', () => chkSLTP('EURUSD', 1, 1.10008, null, 1.100084), BUY_TP],
    ['sell stop-loss rounding down to the bid', () => chkSLTP('EURUSD', -1, 1.1, 1.100004, null), SELL_SL],
    ['unrounded ask, stop-loss rounding onto its digits', () => chkSLTP('EURUSD', 1, 1.100084, 1.100081, null),
      BUY_SL],
    ['buy limit rounding up to the ask', () => chkPend('EURUSD', 'buy_limit', 1.100076, null, null, null, 1, true),
      "Limitli sotib olish narxi joriy sotib olish narxidan past bo'lishi kerak."],
    ['sell stop rounding up to the bid', () => chkPend('EURUSD', 'sell_stop', 1.099996, null, null, null, 1, true),
      "Stop sotish narxi joriy sotish narxidan past bo'lishi kerak."],
    ['stop-limit whose limit rounds onto its stop',
      () => chkPend('EURUSD', 'buy_stop_limit', 1.1002, 1.100196, null, null, 1, true),
      "Limit narxi stop narxidan past bo'lishi kerak."],
    ['stop-loss of an order rounding onto its price',
      () => chkPend('EURUSD', 'buy_limit', 1.099, null, 1.0989996, null, 1, true), BUY_SL],
    ['a price that rounds to nothing', () => chkPend('EURUSD', 'buy_limit', 0.000004, null, null, null, 1, true),
      'Order narxini kiriting.'],
  ];
  for (const [name, check, want] of cases) assert.equal(check(), want && t(want), name);
});

test('rules: closed account, volume limits, margin', () => {
  eurusd();
  const cases = [
    [{ lots: 0 }, t("Hajm kamida 0.01 lot bo'lishi kerak.")],
    [{ lots: NaN }, t("Hajm kamida 0.01 lot bo'lishi kerak.")],
    [{ lots: 0.01 }, null],
    [{ lots: 50.01 }, t("Bitta orderda ko'pi bilan 50 lot.")],
    [{ lots: 1, breached: 'Kunlik zarar limiti oshdi (5%)' }, t("Hisob yopilgan — savdo to'xtatilgan.")],
    [{ lots: 2, sym: 'XAUUSD', px: 4012.5 }, fm("Marja yetarli emas: kerak {0}, bo'sh {1}.", '$26 750.00', '$15 820.00')],
  ];
  for (const [c, want] of cases) {
    ACC.breached = c.breached ?? null;
    assert.equal(chkRules(c.sym ?? 'EURUSD', 1, c.lots, c.px ?? 1.16408, null), want, JSON.stringify(c));
  }
});

test('fifty lots pass the volume rule where the margin allows them', () => {
  reset({ sinov: true });
  quote('EURUSD', 1.164, 1.16408);
  assert.equal(chkRules('EURUSD', 1, 50, 1.16408, null), null);
  assert.equal(chkRules('EURUSD', 1, 50.01, 1.16408, null), t("Bitta orderda ko'pi bilan 50 lot."));
});

test('an open risk of exactly the limit plus half a cent passes; one cent more is refused', () => {
  reset();
  quote('USDJPY', 200);
  POS.push({ id: 1, sym: 'US30', dir: 1, lots: 1, entry: 46180, sl: 45730, tp: null, t: TUE });
  assert.equal(openRisk(), 450);
  // One tick of 0.01 lot USDJPY at 200 is worth half a cent.
  assert.equal(chkRules('USDJPY', 1, 0.01, 200, 199.999), null);
  assert.equal(chkRules('USDJPY', 1, 0.03, 200, 199.999),
    fm("Ochiq risk 3% dan oshadi: {0} / {1}.", '$450.02', '$450.00'));
});

test('an order without stop-loss passes while a tenth of the open-risk room is left, not less', () => {
  const ALMOST_FULL = "Ochiq risk limiti deyarli to'lgan ({0} / {1}) — zararni cheklash (SL) bilan oching.";
  // One lot EURUSD: the first two stops risk 405 dollars (a tenth of the room left, with binary
  // noise in the sum), the third 406.
  const cases = [
    [1.09, 1.08595, null],
    [1.10008, 1.09603, null],
    [1.09, 1.08594, fm(ALMOST_FULL, '$406.00', '$450.00')],
  ];
  for (const [entry, sl, want] of cases) {
    eurusd();
    POS.push({ id: 1, sym: 'EURUSD', dir: 1, lots: 1, entry, sl, tp: null, t: TUE });
    assert.equal(chkRules('EURUSD', 1, 0.1, 1.16408, null), want, `stop ${sl} under ${entry}`);
  }
});

test('open risk counts the stop-loss, else the automatic stop, else the whole limit', () => {
  eurusd();
  POS.push({ id: 1, sym: 'EURUSD', dir: 1, lots: 1, entry: 1.165, sl: 1.164, tp: null, t: TUE });
  POS.push({ id: 2, sym: 'EURUSD', dir: -1, lots: 0.5, entry: 1.164, sl: null, tp: null, t: TUE, asl: 1.1646 });
  ORD.push({ id: 3, sym: 'EURUSD', type: 'buy_stop_limit', lots: 1, price: 1.167, limit: 1.166, sl: 1.1655,
    tp: null, exp: { k: 'gtc' }, t: TUE, stage: 'stop' });
  ORD.push({ id: 4, sym: 'EURUSD', type: 'buy_limit', lots: 1, price: 1.16, limit: null, sl: null, tp: null,
    exp: { k: 'gtc' }, t: TUE, stage: null });
  // 100 + 30 + 50 (from the stop-limit's limit price) + 450 (no stop at all).
  assert.equal(Math.round(openRisk() * 1e6) / 1e6, 630);
  assert.equal(Math.round(openRisk(4) * 1e6) / 1e6, 180);
  // A stop on the profitable side risks nothing.
  assert.equal(riskOf('EURUSD', 1, 1, 1.165, 1.166), 0);
  // Room left 450 − 630 < 0: no automatic stop price.
  assert.equal(aslOf('EURUSD', 1, 1, 1.16408), null);
});

test('pending orders: price side against the quotes, stop-limit rules, then stops and rules', () => {
  eurusd();
  const cases = [
    ['buy_limit', null, null, null, 'Order narxini kiriting.'],
    ['buy_limit', NaN, null, null, 'Order narxini kiriting.'],
    ['buy_limit', 0, null, null, 'Order narxini kiriting.'],
    ['buy_limit', 1.16408, null, null, "Limitli sotib olish narxi joriy sotib olish narxidan past bo'lishi kerak."],
    ['buy_limit', 1.163, null, null, null],
    ['sell_limit', 1.164, null, null, "Limitli sotish narxi joriy sotish narxidan yuqori bo'lishi kerak."],
    ['sell_limit', 1.165, null, null, null],
    ['buy_stop', 1.16408, null, null, "Stop sotib olish narxi joriy sotib olish narxidan yuqori bo'lishi kerak."],
    ['buy_stop', 1.165, null, null, null],
    ['sell_stop', 1.164, null, null, "Stop sotish narxi joriy sotish narxidan past bo'lishi kerak."],
    ['sell_stop', 1.163, null, null, null],
    ['buy_stop_limit', 1.165, null, null, 'Limit narxini kiriting.'],
    ['buy_stop_limit', 1.165, NaN, null, 'Limit narxini kiriting.'],
    ['buy_stop_limit', 1.16408, 1.164, null, "Stop narxi joriy sotib olish narxidan yuqori bo'lishi kerak."],
    ['buy_stop_limit', 1.165, 1.165, null, "Limit narxi stop narxidan past bo'lishi kerak."],
    ['buy_stop_limit', 1.165, 1.1645, null, null],
    ['sell_stop_limit', 1.164, 1.1645, null, "Stop narxi joriy sotish narxidan past bo'lishi kerak."],
    ['sell_stop_limit', 1.163, 1.163, null, "Limit narxi stop narxidan yuqori bo'lishi kerak."],
    ['sell_stop_limit', 1.163, 1.1635, null, null],
    // Stops are judged at the execution price: a stop-limit's limit.
    ['buy_stop_limit', 1.165, 1.1645, 1.1646, BUY_SL],
    ['sell_limit', 1.165, null, 1.1649, SELL_SL],
  ];
  for (const [type, price, limit, sl, want] of cases) {
    assert.equal(chkPend('EURUSD', type, price, limit, sl, null, 1, false), want && t(want), `${type} ${price}/${limit}`);
  }
});

test('an order price is judged against the quotes as the screen shows them', () => {
  const [BUY_LIMIT, SELL_LIMIT] = ["Limitli sotib olish narxi joriy sotib olish narxidan past bo'lishi kerak.",
    "Limitli sotish narxi joriy sotish narxidan yuqori bo'lishi kerak."];
  const [BUY_STOP, SELL_STOP] = ["Stop sotib olish narxi joriy sotib olish narxidan yuqori bo'lishi kerak.",
    "Stop sotish narxi joriy sotish narxidan past bo'lishi kerak."];
  // [bid, ask, type, price, limit]: each price equals the quote shown at the digits, so each is refused;
  // unrounded quotes as the model gives them, quotes at the digits as the feed gives them.
  const cases = [
    [1.099996, 1.100084, 'buy_limit', 1.10008, null, BUY_LIMIT],
    [1.099996, 1.100084, 'sell_limit', 1.1, null, SELL_LIMIT],
    [1.100004, 1.100076, 'buy_stop', 1.10008, null, BUY_STOP],
    [1.100004, 1.100076, 'sell_stop', 1.1, null, SELL_STOP],
    [1.1, 1.10008, 'buy_stop', 1.10008, null, BUY_STOP],
    [1.3, 1.30008, 'sell_stop', 1.3, null, SELL_STOP],
    [1.100004, 1.100076, 'buy_stop_limit', 1.10008, 1.1, "Stop narxi joriy sotib olish narxidan yuqori bo'lishi kerak."],
    [1.100004, 1.100076, 'sell_stop_limit', 1.1, 1.10008, "Stop narxi joriy sotish narxidan past bo'lishi kerak."],
  ];
  for (const [bid, ask, type, price, limit, want] of cases) {
    reset();
    quote('EURUSD', bid, ask);
    assert.equal(chkPend('EURUSD', type, price, limit, null, null, 0.1, true), t(want), `${type} at ${price}, ${bid}/${ask}`);
  }
});

test('an order price or limit beyond what the terminal holds is refused, however the order comes', () => {
  reset();
  quote('EURUSD', 1.1, 1.10008);
  const [PRICE, LIMIT] = ['Order narxini kiriting.', 'Limit narxini kiriting.'];
  // [type, price, limit, wanted]: a euro price is held up to 1e8, where 0.01 lot takes 1e9 dollars of margin.
  const cases = [
    ['sell_limit', 1e8, null, null],
    ['sell_limit', 1.0001e8, null, PRICE],
    ['buy_stop', Infinity, null, PRICE],
    ['buy_stop_limit', 1e12, 1.2, PRICE],
    ['buy_stop_limit', Infinity, 1.2, PRICE],
    ['sell_stop_limit', 1.09, 1e12, LIMIT],
    ['sell_stop_limit', 1.09, Infinity, LIMIT],
  ];
  for (const [type, price, limit, want] of cases) {
    // The modify dialog and the quick orders skip the account rules, which would refuse the margin.
    assert.equal(chkPend('EURUSD', type, price, limit, null, null, 0.01, true), want && t(want), `${type} ${price}/${limit}`);
  }
});

test('pending orders run the account rules unless told to skip them', () => {
  eurusd();
  ACC.breached = 'Kunlik zarar limiti oshdi (5%)';
  assert.equal(chkPend('EURUSD', 'buy_limit', 1.163, null, null, null, 1, false), t("Hisob yopilgan — savdo to'xtatilgan."));
  assert.equal(chkPend('EURUSD', 'buy_limit', 1.163, null, null, null, 1, true), null);
});
