// The top bar: favourite timeframe buttons, instrument name, history switch, and the timeframe
// and chart-type menus opened from it.
import { $, toastRefused, writeAttr, writeText } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { tr } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { listOf, store } from '../core/store.js';
import { TFS, TFM, TFG, isTF } from '../market/instruments.js';
import { TYPES, applyType, legend } from '../chart/chart.js';
import { closeMenu, menuUnder } from '../ui/menu.js';
import { favCodes, toggleFav } from './timeframes.js';
import { setTFSynced } from './multi.js';

const CODES = TFS.map(([c]) => c);

const tfButton = (c) => `<button type="button" class="tb" data-tf="${esc(c)}" aria-pressed="${c === S.tf}"`
  + ` title="${esc(TFM[c].n)}"><span data-notr>${esc(c)}</span></button>`;

// The codes the favourite buttons were last built for: a switch among them only moves the mark.
let tfsBuilt = null;

function renderTFs() {
  const codes = favCodes(S.fav, S.tf, CODES);
  const key = codes.join(' ');
  const row = $('#tfs');
  if (key === tfsBuilt && row.firstElementChild) {
    for (const b of row.querySelectorAll('[data-tf]')) writeAttr(b, 'aria-pressed', String(b.dataset.tf === S.tf));
    return false;
  }
  tfsBuilt = key;
  row.innerHTML = codes.map(tfButton).join('')
    + `<button type="button" class="tb dd" id="tfMore" title="Barcha vaqt oraliqlari">${ic('i-caret-down')}</button>`;
  return true;
}

/** Builds the favourite timeframe buttons and writes the instrument and history marks. */
export function renderTop() {
  const built = renderTFs();
  writeText($('#symName'), S.sym);
  writeText($('#tkSym'), S.sym);
  const hist = $('#histBtn');
  writeAttr(hist, 'aria-pressed', String(S.hist));
  writeAttr(hist.querySelector('use'), 'href', S.hist ? '#i-eye' : '#i-eye-slash');
  if (built) tr($('.top'));
}

function tfRow([c, , name]) {
  const fav = S.fav.includes(c);
  return `<button type="button" data-tfp="${esc(c)}" aria-current="${c === S.tf}">${esc(name)}`
    + `<span class="st${fav ? ' on' : ''}" data-star="${esc(c)}" title="Sevimlilarga qo'shish">`
    + `${ic(fav ? 'f-star' : 'i-star')}</span></button>`;
}

/** Opens the timeframe menu under the element, grouped by seconds, minutes, hours and days. */
export function tfMenu(el) {
  const html = Object.entries(TFG).map(([g, head]) => `<div class="mh">${esc(head)}</div>`
    + TFS.filter((row) => row[3] === g).map(tfRow).join('')).join('');
  menuUnder(el, html, 'tfm');
}

/** Star in the timeframe menu: toggles a favourite (one always stays) and reopens the menu. */
export function starTF(code) {
  const on = !S.fav.includes(code);
  const { value, taken } = store.change('fav', listOf(isTF), S.fav, (fav) => toggleFav(fav, code, on));
  S.fav = value;
  if (!taken) toastRefused();
  renderTop();
  tfMenu($('#tfMore'));
}

/** Opens the chart-type menu under the element. */
export function typeMenu(el) {
  const html = TYPES.map(([id, icon, name]) => `<button type="button" data-type="${esc(id)}"`
    + ` aria-current="${id === S.type}">${ic(icon)}<span>${esc(name)}</span></button>`).join('');
  menuUnder(el, html);
}

/** A chart-type row: shows that type's series and the legend. */
export function pickType(id) {
  if (!TYPES.some(([t]) => t === id)) return;
  S.type = id;
  closeMenu();
  applyType();
  legend();
}

/** History button: closed trades drawn on the chart or not. */
export function toggleHist() {
  S.hist = !S.hist;
  renderTop();
  bump();
}

/** The menu-row click of a timeframe: the multi-chart wrapper of `setTF` is the one every caller uses. */
export function pickTF(code) {
  closeMenu();
  setTFSynced(code);
}
