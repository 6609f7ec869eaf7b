// The alert dialog: a price alert for the current instrument, above or below its mid at opening.
import { $, toast } from '../core/dom.js';
import { esc } from '../core/format.js';
import { fm, t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { SY, fx } from '../market/instruments.js';
import { bid } from '../market/price.js';
import { num } from '../trading/numbers.js';
import { addAlert } from '../trading/ops.js';
import { openGen } from '../ui/gen.js';

// The suggested price lies a tenth of a day's typical move away from the mid.
const SUGGEST = 0.1;
const SIDE = { up: 1, dn: -1 };

const suggested = (k, p, cond) => fx(k, p * (1 + SIDE[cond] * SY[k].vol * SUGGEST));

/** Whether price v fits the condition against the mid p: above it for "up", below it for "dn". */
const fitsCond = (cond, v, p) => (cond === 'dn' ? v < p : v > p);

// The instrument and its mid when the dialog opened.
let asked = null;

function create() {
  const { k, p } = asked;
  const cond = $('#gCond').value === 'dn' ? 'dn' : 'up';
  const v = num($('#gPrice').value);
  if (v == null || !Number.isFinite(v) || v <= 0) {
    toast(t('Order narxini kiriting.'), true);
    return;
  }
  if (!fitsCond(cond, v, p)) {
    toast(t('Narx shartga mos emas'), true);
    return;
  }
  if (addAlert(k, v)) toast(fm("Signal qo'yildi: {0} {1}", k, fx(k, v)));
}

/** Opens the alert dialog for the current instrument. */
export function alertDlg() {
  const k = S.sym;
  asked = { k, p: SY[k].p };
  openGen({
    title: t('Signal yaratish'),
    body: `<p class="muted" data-notr>${esc(k)} · ${esc(fx(k, bid(k)))}</p>`
      + '<label class="f"><span>Shart</span><select id="gCond" class="in">'
      + '<option value="up" selected>Narx yuqoriga yetsa</option><option value="dn">Narx pastga tushsa</option>'
      + '</select></label>'
      + '<label class="f"><span>Narx</span><input id="gPrice" class="in" type="text" inputmode="decimal" autocomplete="off"></label>',
    foot: '<span class="sp"></span><button type="button" id="gOk" class="place g">Yaratish</button>',
    ok: create,
    hide: () => { asked = null; },
  });
  $('#gPrice').value = suggested(k, asked.p, 'up');
}

/** A new condition suggests its price again. */
export function alertCond(cond) {
  if (!asked || !Object.hasOwn(SIDE, cond)) return;
  $('#gPrice').value = suggested(asked.k, asked.p, cond);
}
