// The order ticket's side of trading: its fields read into numbers, its expiry, and its buy,
// sell and place buttons.
import { toast } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { S } from '../core/state.js';
import { TZ } from '../core/time.js';
import { CLOCK } from './clock.js';
import { OT } from './records.js';
import { cents, num } from './numbers.js';
import { marketOrder, pendingOrder } from './ops.js';
import { say } from './messages.js';
import { clearField, fieldValue } from './view.js';
import { t } from '../core/i18n.js';

const DAY = 86400;
const LOCAL_MINUTE = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2})$/;

/** A volume as typed: positive and rounded to 0.01 lot, else 0. */
export function lotsOf(value) {
  const v = num(value);
  return v > 0 ? cents(v) : 0;
}

/** The ticket's volume. */
export const lotVal = () => lotsOf(fieldValue('lots'));

/** A date-time field's "YYYY-MM-DDTHH:MM", read on the UTC+5 wall clock, as Unix seconds; else null. */
export function atTime(text) {
  const m = LOCAL_MINUTE.exec(text ?? '');
  if (!m) return null;
  const [, y, mo, d, h, mi] = m.map(Number);
  const ms = Date.UTC(y, mo - 1, d, h, mi);
  return Number.isFinite(ms) ? ms / 1000 - TZ * 3600 : null;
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

export const expOf = () => expiryFor(fieldValue('pExp'), fieldValue('pAt'), CLOCK.now());

const REPLAY_REFUSAL = "Simulyator rejimida savdo o'chirilgan. Avval simulyatordan chiqing.";

/** True, with the error toast, while a bar replay runs: orders from the ticket and the depth of market wait for its end. */
export function refusedInReplay() {
  if (!S.rp) return false;
  toast(t(REPLAY_REFUSAL), true);
  return true;
}

function clearStops() {
  clearField('sl');
  clearField('tp');
}

/** The ticket's buy (dir 1) and sell (dir −1) buttons. */
export function market(dir) {
  if (refusedInReplay()) return;
  const res = marketOrder(S.sym, dir, lotVal(), num(fieldValue('sl')), num(fieldValue('tp')));
  if (!res.pos) {
    say(res.msg);
    return;
  }
  say(res.msg, true);
  clearStops();
  call('updTicket');
}

/** The ticket's place button for the pending order type chosen in `S.ptype`. */
export function placePending() {
  if (refusedInReplay()) return;
  const type = S.ptype;
  const limit = OT[type].k === 'sl' ? num(fieldValue('pLimit')) : null;
  const res = pendingOrder(S.sym, type, lotVal(), num(fieldValue('pPrice')), limit, num(fieldValue('sl')),
    num(fieldValue('tp')), expOf());
  if (!res.order) {
    say(res.msg);
    return;
  }
  say(res.msg, true);
  clearStops();
}
