// The modify dialog: new stop-loss and take-profit of a position, or new prices of a pending order.
import { $, toast } from '../core/dom.js';
import { fm, t, tr } from '../core/i18n.js';
import { fx } from '../market/instruments.js';
import { ORD, OT, POS } from '../trading/records.js';
import { effectiveType, modifyOrd, modifyPos } from '../trading/ops.js';
import { num } from '../trading/numbers.js';
import { setOwnText, show } from '../ui/cells.js';

/** The record under modification, {kind: "pos" | "ord", id}; set on every opening. */
export let MOD = null;

const recordOf = (kind, id) => (kind === 'pos' ? POS : ORD).find((r) => r.id === id) ?? null;

// Still waiting for its stop: only then does a stop-limit order have a limit to change.
const awaitsStop = (o) => OT[o.type].k === 'sl' && o.stage !== 'limit';

const priceText = (k, v) => (v == null ? '' : fx(k, v));

function subtitle(kind, r) {
  if (kind === 'pos') {
    return `${t(r.dir > 0 ? 'SOTIB OLISH' : 'SOTISH')} ${r.lots.toFixed(2)} ${r.sym} @ ${fx(r.sym, r.entry)}`;
  }
  return `${t(OT[effectiveType(r)].n)} ${r.lots.toFixed(2)} ${r.sym}`;
}

function fillOrderFields(o) {
  const stop = awaitsStop(o);
  show('mLimBox', stop);
  setOwnText($('#mPriceLab'), t(stop ? 'Stop narxi' : 'Narx'));
  $('#mPrice').value = priceText(o.sym, o.price);
  $('#mLim').value = priceText(o.sym, o.limit);
}

/** Opens the modify dialog for position ("pos") or order ("ord") id; an absent record opens nothing. */
export function openMod(kind, id) {
  const r = recordOf(kind, id);
  if (!r) return;
  MOD = { kind: kind === 'pos' ? 'pos' : 'ord', id };
  setOwnText($('#mTitle'), fm(MOD.kind === 'pos' ? "Pozitsiyani o'zgartirish #{0}" : "Orderni o'zgartirish #{0}", id));
  setOwnText($('#mSub'), subtitle(MOD.kind, r));
  show('mPriceRow', MOD.kind === 'ord');
  if (MOD.kind === 'ord') fillOrderFields(r);
  $('#mSL').value = priceText(r.sym, r.sl);
  $('#mTP').value = priceText(r.sym, r.tp);
  $('#mMsg').textContent = '';
  const dialog = $('#modM');
  dialog.hidden = false;
  tr(dialog);
  $('#mSL').focus();
}

export function closeMod() {
  $('#modM').hidden = true;
}

// A record closed, filled or expired while the dialog was open is reported, never "saved".
function gone(id) {
  closeMod();
  toast(fm("#{0} endi yo'q: u yopilgan yoki bajarilgan, o'zgarishlar saqlanmadi.", id), true);
}

function applyChange(r, sl, tp) {
  if (MOD.kind === 'pos') return modifyPos(r.id, sl, tp);
  const limit = awaitsStop(r) ? num($('#mLim').value) : null;
  return modifyOrd(r.id, { price: num($('#mPrice').value), limit, sl, tp });
}

/** The dialog's save button: a refusal stays in the dialog, a success closes it. */
export function saveMod() {
  if (!MOD) return;
  const r = recordOf(MOD.kind, MOD.id);
  if (!r) {
    gone(MOD.id);
    return;
  }
  const res = applyChange(r, num($('#mSL').value), num($('#mTP').value));
  if (typeof res === 'string') {
    $('#mMsg').textContent = res;
    return;
  }
  if (res !== null) {
    gone(MOD.id);
    return;
  }
  closeMod();
  toast(t("O'zgarishlar saqlandi"));
}
