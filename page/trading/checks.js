// The checks every order must pass. Each answers the translated text of the first failed rule, or
// null when all pass; none of them changes anything.
import { money } from '../core/format.js';
import { marginOf, rnd } from '../market/instruments.js';
import { ACC, OT } from './records.js';
import { freeMargin, openRisk, riskLim, riskOf, overRisk, shownQuote } from './figures.js';
import { EPS } from './numbers.js';
import { t, fm } from '../core/i18n.js';

export const MIN_LOTS = 0.01;
export const MAX_LOTS = 50;

/** Largest balance, day start, margin or booked result the terminal holds, in dollars. */
export const MAX_MONEY = 1e9;

/**
 * A price an order or an alert may wait at: positive, and one whose margin at the smallest volume
 * the terminal can hold. The saved account is read back by the same rule, so whatever an order
 * check takes survives the next start.
 */
export const isLevelOf = (k, v) => typeof v === 'number' && v > 0 && marginOf(k, MIN_LOTS, v) <= MAX_MONEY;

/**
 * Alerts the account keeps, fired ones included: each is watched at every tick, drawn on its chart
 * and listed in the alerts tab and widget. Far more than a trader sets, few enough for all of these.
 */
export const ALERTS_MAX = 1000;

/** The refusal of one more alert in a list of `count`, or null while it has room. */
export const alertsFull = (count) => (count < ALERTS_MAX ? null : fm("Ko'pi bilan {0} ta signal", ALERTS_MAX));

const given = (v) => v != null;
// Prices are stored at the instrument's digits, so they are judged at them: a price that rounds
// onto the quote is refused rather than stored as the quote itself. NaN stays NaN.
const atDigits = (k, v) => (given(v) ? rnd(k, v) : v);
const wrongSide = (v, px, dir) => Number.isNaN(v) || (dir > 0 ? v >= px : v <= px);

/** Stop-loss below and take-profit above the price for a buy, the other way round for a sell. */
export function chkSLTP(k, dir, price, stop, take) {
  const [px, sl, tp] = [price, stop, take].map((v) => atDigits(k, v));
  if (given(sl) && wrongSide(sl, px, dir)) {
    return t(dir > 0 ? "Sotib olishda zararni cheklash narxdan past bo'lishi kerak."
      : "Sotishda zararni cheklash narxdan yuqori bo'lishi kerak.");
  }
  if (given(tp) && wrongSide(tp, px, -dir)) {
    return t(dir > 0 ? "Sotib olishda foyda olish narxdan yuqori bo'lishi kerak."
      : "Sotishda foyda olish narxdan past bo'lishi kerak.");
  }
  return null;
}

/** The account's rules for a new position: open account, volume, margin and open risk. */
export function chkRules(k, dir, lots, px, sl) {
  if (ACC.breached) return t("Hisob yopilgan — savdo to'xtatilgan.");
  if (!(lots >= MIN_LOTS)) return t("Hajm kamida 0.01 lot bo'lishi kerak.");
  if (lots > MAX_LOTS) return t("Bitta orderda ko'pi bilan 50 lot.");
  const margin = marginOf(k, lots, px);
  const free = freeMargin();
  if (margin > free) return fm("Marja yetarli emas: kerak {0}, bo'sh {1}.", money(margin), money(free));
  const open = openRisk();
  if (!given(sl)) {
    // Without a stop-loss the order takes the room left through its automatic stop price. A room
    // of exactly a tenth passes, whatever binary noise the sum of the risks carries.
    if (riskLim() - open < riskLim() / 10 - EPS) {
      return fm("Ochiq risk limiti deyarli to'lgan ({0} / {1}) — zararni cheklash (SL) bilan oching.",
        money(open), money(riskLim()));
    }
    return null;
  }
  const r = open + riskOf(k, dir, lots, px, sl);
  return overRisk(r) ? riskMessage(r) : null;
}

/** The refusal of an open risk above the limit. */
export const riskMessage = (r) => fm("Ochiq risk 3% dan oshadi: {0} / {1}.", money(r), money(riskLim()));

// Where each plain order type's price must lie against the current quotes, and its refusal.
const PRICE_SIDE = {
  buy_limit: [(p, a) => p < a, "Limitli sotib olish narxi joriy sotib olish narxidan past bo'lishi kerak."],
  sell_limit: [(p, a, b) => p > b, "Limitli sotish narxi joriy sotish narxidan yuqori bo'lishi kerak."],
  buy_stop: [(p, a) => p > a, "Stop sotib olish narxi joriy sotib olish narxidan yuqori bo'lishi kerak."],
  sell_stop: [(p, a, b) => p < b, "Stop sotish narxi joriy sotish narxidan past bo'lishi kerak."],
};

function chkStopLimit(k, type, price, limit, a, b) {
  if (!isLevelOf(k, limit)) return "Limit narxini kiriting.";
  const buy = OT[type].d > 0;
  if (buy && !(price > a)) return "Stop narxi joriy sotib olish narxidan yuqori bo'lishi kerak.";
  if (!buy && !(price < b)) return "Stop narxi joriy sotish narxidan past bo'lishi kerak.";
  if (buy && !(limit < price)) return "Limit narxi stop narxidan past bo'lishi kerak.";
  if (!buy && !(limit > price)) return "Limit narxi stop narxidan yuqori bo'lishi kerak.";
  return null;
}

/** A pending order: its price against the quotes, then stop-loss, take-profit and (unless skipped) the rules. */
export function chkPend(k, type, orderPrice, limitPrice, sl, tp, lots, skipRisk) {
  const price = atDigits(k, orderPrice);
  const limit = atDigits(k, limitPrice);
  if (!isLevelOf(k, price)) return t('Order narxini kiriting.');
  const a = shownQuote(k, 1);
  const b = shownQuote(k, -1);
  const stopLimit = OT[type].k === 'sl';
  if (stopLimit) {
    const msg = chkStopLimit(k, type, price, limit, a, b);
    if (msg) return t(msg);
  } else {
    const [ok, msg] = PRICE_SIDE[type];
    if (!ok(price, a, b)) return t(msg);
  }
  const px = stopLimit ? limit : price;
  const dir = OT[type].d;
  return chkSLTP(k, dir, px, sl, tp) ?? (skipRisk ? null : chkRules(k, dir, lots, px, sl));
}
