// The watchlist of the right panel: instruments under their group headings, filtered by the
// search field, with bid and day change refreshed every second.
import { $ } from '../core/dom.js';
import { FIG_BOX } from '../core/figure.js';
import { esc } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { t, tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { G, KEYS, SY, fx } from '../market/instruments.js';
import { bid } from '../market/price.js';
import { setCell } from '../ui/cells.js';
import { symMatches } from '../ui/match.js';
import { dayChange } from './ticket-calc.js';

function row(k) {
  return `<button type="button" class="wrow" data-sym="${esc(k)}" aria-current="${k === S.sym}">`
    + `<span><b data-notr>${esc(k)}</b><small>${esc(SY[k].d)}</small></span>`
    + `<span id="w_${esc(k)}" class="px" data-notr>${FIG_BOX}</span><span id="wc_${esc(k)}" class="ch" data-notr>${FIG_BOX}</span>`
    + '</button>';
}

// Descriptions are translated only for a search: names such as "Apple" have no dictionary entry.
const descOf = (k, query) => (query ? t(SY[k].d) : '');

function group(g, query) {
  const hits = KEYS.filter((k) => SY[k].g === g && symMatches(query, k, descOf(k, query)));
  return hits.length ? `<div class="wg">${esc(G[g])}</div>${hits.map(row).join('')}` : '';
}

/** Rebuilds the watchlist from its search field, then fills the prices. */
export function renderWatch() {
  const list = $('#wl');
  if (!list) return;
  const query = ($('#wq')?.value ?? '').trim().toUpperCase();
  const html = Object.keys(G).map((g) => group(g, query)).join('');
  list.innerHTML = html || '<div class="empty">Topilmadi</div>';
  tr(list);
  tickWatch();
}

// A mid unchanged since the previous tick keeps the price without a colour.
const moveClass = (r) => (r.p > r.prev ? 'px up' : r.p < r.prev ? 'px down' : 'px');

/** Writes bid and day change into every watchlist row shown. */
export function tickWatch() {
  for (const k of KEYS) {
    const r = SY[k];
    if (!setCell(`w_${k}`, fx(k, bid(k)), moveClass(r))) continue;
    const ch = dayChange(r.p, r.open);
    setCell(`wc_${k}`, ch.text, `ch ${ch.cls}`);
  }
}

provide({ tickWatch });
