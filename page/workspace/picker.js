// The instrument picker dialog with its search.
import { $ } from '../core/dom.js';
import { esc } from '../core/format.js';
import { t, tr } from '../core/i18n.js';
import { G, KEYS, SY, fx } from '../market/instruments.js';
import { bid } from '../market/price.js';
import { symMatches } from '../ui/match.js';
import { setSym } from './switch.js';

const FOCUS_DELAY_MS = 20;

function pickRow(k, first) {
  const r = SY[k];
  return `<button type="button" data-pick="${esc(k)}"${first ? ' class="on"' : ''}>`
    + `<b data-notr>${esc(k)}</b><small><span>${esc(r.d)}</span> · <span>${esc(G[r.g])}</span></small>`
    + `<span class="px" data-notr>${esc(fx(k, bid(k)))}</span></button>`;
}

/** Rebuilds the picker's list from its search field. */
export function renderPicker() {
  const q = $('#pq').value.trim().toUpperCase();
  const hits = KEYS.filter((k) => symMatches(q, k, t(SY[k].d)));
  const list = $('#plist');
  list.innerHTML = hits.length ? hits.map((k, i) => pickRow(k, i === 0)).join('') : '<div class="empty">Topilmadi</div>';
  tr(list);
}

/** Opens the picker, its search holding `ch` (or nothing), with the caret at the end. */
export function openPicker(ch = '') {
  $('#picker').hidden = false;
  const q = $('#pq');
  q.value = ch;
  renderPicker();
  setTimeout(() => {
    q.focus();
    q.setSelectionRange(q.value.length, q.value.length);
  }, FOCUS_DELAY_MS);
}

/** A list entry: closes the picker and switches the chart to that instrument. */
export function pick(k) {
  $('#picker').hidden = true;
  setSym(k);
}

/** Enter in the search field takes the first entry of the list. */
export function pickFirst() {
  $('#plist button')?.click();
}
