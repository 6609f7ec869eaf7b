// The order ticket's rules of trading on plain values: a volume as typed, an expiry, and the
// refusal while a bar replay runs. The ticket's form is read in the desk.
import { toast } from '../core/dom.js';
import { S } from '../core/state.js';
import { TZ } from '../core/time.js';
import { t } from '../core/i18n.js';
import { cents, num } from './numbers.js';
import { MAX_TIME } from './records.js';

const DAY = 86400;
const LOCAL_MINUTE = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/;

/** A volume as typed: positive and rounded to 0.01 lot, else 0. */
export function lotsOf(value) {
  const v = num(value);
  return v > 0 ? cents(v) : 0;
}

/**
 * A date-time field's "YYYY-MM-DDTHH:MM", read on the UTC+5 wall clock, as Unix seconds; null for
 * anything else and for a moment later than the account can keep.
 */
export function atTime(text) {
  const m = LOCAL_MINUTE.exec(text ?? '');
  if (!m) return null;
  const [, y, mo, d, h, mi] = m.map(Number);
  const at = Date.UTC(y, mo - 1, d, h, mi) / 1000 - TZ * 3600;
  return Number.isFinite(at) && at <= MAX_TIME ? at : null;
}

/** The expiry of an order placed at n: until cancelled, the end of the UTC day, or a set moment. */
export function expiryFor(kind, atText, n) {
  if (kind === 'day') return { k: 'day', t: Math.floor(n / DAY) * DAY + DAY - 1 };
  if (kind === 'at') {
    const at = atTime(atText);
    return at == null ? null : { k: 'at', t: at };
  }
  return { k: 'gtc' };
}

export const REPLAY_REFUSAL = "Simulyator rejimida savdo o'chirilgan. Avval simulyatordan chiqing.";

/** True, with the error toast, while a bar replay runs: orders from the ticket and the depth of market wait for its end. */
export function refusedInReplay() {
  if (!S.rp) return false;
  toast(t(REPLAY_REFUSAL), true);
  return true;
}
