// The watchlist of the right panel: instruments under their group headings, filtered by the
// search field, with bid and day change refreshed every second.
import { $, writeText } from '../core/dom.js';
import { FIG_BOX } from '../core/figure.js';
import { esc } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { t, tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { G, KEYS, SY, fx } from '../market/instruments.js';
import { bid } from '../market/price.js';
import { symMatches } from '../ui/match.js';
import { sightOf } from '../ui/sight.js';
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

// The rows of the list as built last, by instrument: the row, its two cells and the quote they show.
let rows = new Map();

// Rows out of the list's view (or the whole list while its section is hidden) are left as they are
// until they come into it; then they take the quote of the moment before that frame is painted.
let sight = null;

/** Rebuilds the watchlist from its search field, then fills the prices. */
export function renderWatch() {
  const list = $('#wl');
  if (!list) return;
  const query = ($('#wq')?.value ?? '').trim().toUpperCase();
  const html = Object.keys(G).map((g) => group(g, query)).join('');
  list.innerHTML = html || '<div class="empty">Topilmadi</div>';
  tr(list);
  rows = new Map();
  for (const k of KEYS) {
    const px = document.getElementById(`w_${k}`);
    if (!px) continue;
    rows.set(k, { row: px.parentElement, px, ch: document.getElementById(`wc_${k}`), p: NaN, move: NaN, open: NaN,
      sp: NaN, pxCls: null, chCls: null });
  }
  sight ??= sightOf(list, showWatch);
  sight.follow([...rows.values()].map((cells) => cells.row));
  writeRows(true);
}

// A mid unchanged since the previous tick keeps the price without a colour.
const MOVE_CLASS = { 1: 'px up', '-1': 'px down', 0: 'px' };

// The figures follow the mid, its move since the previous tick, the day's opening and the spread:
// a row whose four stand as they were written keeps its cells.
function writeRow(k, cells) {
  const r = SY[k];
  const move = Math.sign(r.p - r.prev);
  if (cells.p === r.p && cells.move === move && cells.open === r.open && cells.sp === r.sp) return;
  cells.p = r.p;
  cells.move = move;
  cells.open = r.open;
  cells.sp = r.sp;
  writeText(cells.px, fx(k, bid(k)));
  // The classes are the list's own: each is compared with the one written last, not read back.
  const cls = MOVE_CLASS[move] ?? 'px';
  if (cells.pxCls !== cls) cells.px.className = cls;
  cells.pxCls = cls;
  const ch = dayChange(r.p, r.open);
  writeText(cells.ch, ch.text);
  const chCls = `ch ${ch.cls}`;
  if (cells.chCls !== chCls) cells.ch.className = chCls;
  cells.chCls = chCls;
}

function writeRows(all) {
  for (const [k, cells] of rows) if (all || sight.seen(cells.row)) writeRow(k, cells);
}

/** Writes bid and day change into the watchlist rows in the list's view. */
export function tickWatch() {
  writeRows(false);
}

/** Writes bid and day change into every watchlist row that is stale, as rows come into sight. */
export function showWatch() {
  writeRows(true);
}

provide({ tickWatch });
