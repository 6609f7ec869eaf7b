// The order ticket's fields read into plain values, and its buy, sell and place buttons: the one
// place that reads the ticket's form; the trading room takes the values.
import { num } from '../trading/numbers.js';
import { CLOCK } from '../trading/clock.js';
import { S } from '../core/state.js';
import { OT } from '../trading/records.js';
import { marketOrder, pendingOrder } from '../trading/ops.js';
import { say } from '../trading/messages.js';
import { expiryFor, lotsOf, refusedInReplay } from '../trading/ticket.js';

const byId = (id) => (typeof document === 'undefined' ? null : document.getElementById(id));

/** The value of a form field of the ticket, or null when the field is missing. */
export const fieldValue = (id) => byId(id)?.value ?? null;

function clearField(id) {
  const el = byId(id);
  if (el) el.value = '';
}

/** The ticket's volume. */
export const lotVal = () => lotsOf(fieldValue('lots'));

/** The expiry the ticket sets for a pending order placed now. */
export const expOf = () => expiryFor(fieldValue('pExp'), fieldValue('pAt'), CLOCK.now());

function clearStops() {
  clearField('sl');
  clearField('tp');
}

/** The ticket's buy (dir 1) and sell (dir −1) buttons; true once the position is open. */
export function marketFromTicket(dir) {
  if (refusedInReplay()) return false;
  const res = marketOrder(S.sym, dir, lotVal(), num(fieldValue('sl')), num(fieldValue('tp')));
  if (!res.pos) {
    say(res.msg);
    return false;
  }
  say(res.msg, true);
  clearStops();
  return true;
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
