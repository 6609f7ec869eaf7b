// The chart grid on the page: its five layouts, the window buttons of every chart (minimise to the
// chip bar, maximise, close), the layout and sync menu, the small charts' headers and menus, the
// swap with the main chart, and the timeframe switch that the small charts follow.
import { $, $$, toast } from '../core/dom.js';
import { esc } from '../core/format.js';
import { keepTitle, t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { TFG, TFS, isSym, isTF } from '../market/instruments.js';
import { IND } from '../chart/indicators.js';
import { MINI } from '../chart/minis.js';
import { MIND_OK, ML, buildMini, miniInds, nMini, reloadCell, saveCells, saveML, tickWhileShown } from '../chart/mini.js';
import { CP, applyCP, saveCP } from '../chart/props.js';
import { LAYS, closeCell, gridFor, isLay, shrinkMode, toggleKind, winState } from '../chart/multi-model.js';
import { closeMenu, openMenu } from '../ui/menu.js';
import { setSymTF, setTF } from './switch.js';
import { mtTF } from './tabs-model.js';
import { cmRow, cmTg, subRow } from '../ui/menu-rows.js';
import { placeFbar } from '../draw/strip.js';

const MENU_LEFT = 120;
const MENU_BELOW = 6;
const WIN_SETTLE_MS = 40;
const GRID_SETTLE_MS = 60;

/** Minimised window numbers (0 the main chart, 1 to 3 the small charts); not stored. */
let WMIN = new Set();
/** The maximised window, or null; not stored. */
let WMAX = null;

const STROKE = 'fill="none" stroke="currentColor" stroke-width="1.3" stroke-linecap="round" stroke-linejoin="round"';
const icon = (body) => `<svg viewBox="0 0 12 12" aria-hidden="true" ${STROKE}>${body}</svg>`;
const MAX_ICON = icon('<rect x="2.5" y="2.5" width="7" height="7" rx="1"/>');
const RESTORE_ICON = icon('<rect x="2" y="4.5" width="5.5" height="5.5" rx="1"/><path d="M4.5 4.5V2h5.5v5.5H7.5"/>');
const CLOSE_ICON = icon('<path d="M3 3l6 6M9 3l-6 6"/>');

/** The chart cells as windows: the main chart, then the small charts the layout shows. */
export const winCells = () => [$('#cw'), ...[...Array(nMini()).keys()].map((i) => $(`#mc${i + 1}`))].filter(Boolean);

/** A window's caption: symbol and short timeframe ("" for a small chart without a cell). */
export function winName(w) {
  if (w === 0) return `${S.sym},${mtTF(S.tf)}`;
  const cell = ML.cells[w - 1];
  return cell ? `${cell.sym},${mtTF(cell.tf)}` : '';
}

function markButtons() {
  for (const b of $$('[data-wmax]')) {
    const on = WMAX !== null && Number(b.dataset.wmax) === WMAX;
    b.innerHTML = on ? RESTORE_ICON : MAX_ICON;
    keepTitle(b, on ? "Avvalgi o'lchamga qaytarish" : 'Yoyish');
  }
  for (const b of $$('[data-wmin]')) keepTitle(b, "Yig'ish");
  for (const b of $$('[data-wcls]')) keepTitle(b, 'Grafikni yopish');
}

const chipButton = (kind, w, title, svg) => `<button type="button" data-${kind}="${w}"`
  + ` title="${esc(t(title))}">${svg}</button>`;

function renderChips() {
  const bar = $('#mnbar');
  if (!bar) return;
  bar.hidden = WMIN.size === 0;
  bar.innerHTML = [...WMIN].sort((a, b) => a - b).map((w) => `<span class="mnc"><span>${esc(winName(w))}</span>`
    + chipButton('wres', w, 'Tiklash', RESTORE_ICON) + chipButton('wmax', w, 'Yoyish', MAX_ICON)
    + chipButton('wcls', w, 'Grafikni yopish', CLOSE_ICON) + '</span>').join('');
}

const settle = (ms) => setTimeout(() => {
  bump();
  placeFbar();
}, ms);

/** Shows the windows that are neither minimised nor behind a maximised one, and cuts the grid for them. */
export function applyWin() {
  const grid = $('#mgrid');
  if (!grid) return;
  const cells = winCells();
  const st = winState(cells.length, WMIN, WMAX);
  WMIN = new Set(st.min);
  WMAX = st.max;
  const tpl = gridFor(ML.mode, st.shown.length, WMIN.size > 0 || WMAX !== null);
  cells.forEach((el, w) => {
    el.style.display = st.shown.includes(w) ? '' : 'none';
    el.style.gridRow = tpl ? 'auto' : '';
  });
  grid.style.gridTemplate = tpl ?? '';
  if (tpl && st.shown.length === 3) cells[st.shown[0]].style.gridRow = '1/3';
  markButtons();
  renderChips();
  settle(WIN_SETTLE_MS);
}

// A small chart kept hidden while its cell changed shows the cell again when it comes back.
const stale = (m, cell) => m.sym !== cell.sym || m.tf !== cell.tf || m.ik !== JSON.stringify(cell.inds ?? []);

/** Applies the layout and the sync switches, builds the small charts it shows and stores the settings. */
export function applyML() {
  const grid = $('#mgrid');
  if (!grid) return;
  grid.className = `mgrid ${ML.mode}`;
  const n = nMini();
  for (let i = 0; i < 3; i++) {
    const el = $(`#mc${i + 1}`);
    if (!el) continue;
    el.hidden = i >= n;
    if (i >= n) continue;
    if (!MINI[i]) buildMini(i);
    else if (stale(MINI[i], ML.cells[i])) reloadCell(i);
  }
  tickWhileShown();
  saveML();
  applyWin();
  settle(GRID_SETTLE_MS);
}

/** Closes cell i's small chart: the cell goes to the end and the layout shrinks. */
export function closeMini(i) {
  ML.cells = closeCell(ML.cells, i);
  ML.mode = shrinkMode(ML.mode);
  for (let j = 0; j < nMini(); j++) reloadCell(j);
  WMIN = new Set();
  WMAX = null;
  applyML();
}

function closeWin(w) {
  if (w === 0) {
    const { sym, tf } = ML.cells[0];
    setSymTF(sym, tf);
    followTF(tf);
    closeMini(0);
  } else {
    closeMini(w - 1);
  }
  toast(t('Grafik yopildi'));
}

/** A window action: "min", "res", "max" or "cls" for window w. */
export function winAct(kind, w) {
  const n = winCells().length;
  if (!Number.isInteger(w) || w < 0 || w >= n) return;
  if (kind === 'cls') {
    if (n >= 2) closeWin(w);
    return;
  }
  if (kind === 'min') {
    if (WMAX === w) WMAX = null;
    WMIN.add(w);
    if ([...Array(n).keys()].every((x) => WMIN.has(x))) {
      WMIN.delete(w);
      toast(t('Kamida bitta grafik ochiq turishi kerak'), true);
    }
  } else if (kind === 'res') {
    WMIN.delete(w);
  } else if (kind === 'max') {
    WMIN.delete(w);
    WMAX = WMAX === w ? null : w;
  }
  applyWin();
}

/** The main chart's timeframe switch; with timeframe sync on, every shown small chart follows. */
export function setTFSynced(c) {
  setTF(c);
  followTF(c);
}

// With timeframe sync on, the shown small charts take the main chart's new timeframe.
function followTF(c) {
  if (ML.syncTF && isTF(c)) {
    for (let i = 0; i < nMini(); i++) {
      ML.cells[i].tf = c;
      reloadCell(i);
    }
  }
  saveCells();
}

/** Swaps cell i's small chart with the main chart: instrument and timeframe change places. */
export function swapMain(i) {
  const cell = ML.cells[i];
  if (!cell) return;
  const { sym, tf } = cell;
  ML.cells[i] = { ...cell, sym: S.sym, tf: S.tf };
  reloadCell(i);
  setSymTF(sym, tf);
  followTF(tf);
  applyML();
}

const miniature = (rects) => `<svg viewBox="0 0 30 22" aria-hidden="true">${rects.map(([x, y, w, h]) => `<rect x="${x}"`
  + ` y="${y}" width="${w}" height="${h}" rx="2" fill="none" stroke="currentColor" stroke-width="1.4"/>`).join('')}</svg>`;

const SYNCS = [['syncX', 'Kursor'], ['syncTF', "Vaqt oralig'i"], ['syncT', 'Vaqt (aylantirish)']];

/** The layout and sync menu, 120 px left of the anchor and 6 px below it. */
export function mlMenu(anchor) {
  const r = anchor.getBoundingClientRect();
  const lays = LAYS.map(([id, name, rects]) => `<button type="button" data-ml="${id}" aria-current="${id === ML.mode}"`
    + ` title="${esc(name)}">${miniature(rects)}</button>`).join('');
  const syncs = SYNCS.map(([k, label]) => `<button type="button" data-mls="${k}"><span>${esc(label)}</span>`
    + `<span class="tg${ML[k] ? ' on' : ''}"></span></button>`).join('');
  openMenu(r.left - MENU_LEFT, r.bottom + MENU_BELOW, `<div class="mh">Grafiklar tartibi</div>`
    + `<div class="lay-opts">${lays}</div><hr><div class="mh">Sinxronlash</div>${syncs}`);
}

const miniIndex = (el) => Number(el.closest('.mini')?.id.slice(2)) - 1;

function miniMenuHtml(i, m) {
  const a = ` data-mi="${i}"`;
  const count = ML.cells[i]?.inds?.length || '';
  return `<div class="mh" data-notr>${esc(m.sym)} · ${esc(mtTF(m.tf))}</div>`
    + cmRow(`data-cm="mmain"${a}`, 'i-arrows-horizontal', 'Asosiy grafik qilish')
    + cmRow(`data-cm="mtf"${a}`, 'i-alarm', "Vaqt oralig'i", `${mtTF(m.tf)} ›`)
    + cmRow(`data-cm="mind"${a}`, 'i-function', 'Indikatorlar', `${count} ›`) + '<hr>'
    + cmTg('grid', "To'r", CP.grid, 'i-squares-four', a)
    + cmTg('mvol', 'Hajmlar', CP.mvol !== false, 'c-bar', a)
    + cmTg('auto', 'Avtomatik aylantirish', CP.auto, 'i-play', a)
    + cmTg('shift', "Grafikni o'ngdan surish", CP.shift, 'i-arrows-horizontal', a) + '<hr>'
    + cmRow(`data-cm="mmax"${a}`, 'i-corners-out', WMAX === i + 1 ? "Avvalgi o'lchamga qaytarish" : 'Yoyish')
    + cmRow(`data-cm="mmin"${a}`, 'i-minus', "Yig'ish")
    + cmRow(`data-cm="mcls"${a}`, 'i-x', 'Grafikni yopish', '', 'dng') + '<hr>'
    + subRow('tpl', 'i-layout', 'Shablonlar', a)
    + cmRow(`data-cm="props"${a}`, 'i-gear-six', 'Xususiyatlar', 'F8');
}

/** The menu of cell i's small chart at (x, y); nothing for a cell never built. */
export function miniMenu(i, x, y) {
  const m = MINI[i];
  if (m) openMenu(x, y, miniMenuHtml(i, m), 'cm');
}

function tfSubmenu(i, b) {
  const m = MINI[i];
  const r = b.getBoundingClientRect();
  const html = Object.entries(TFG).map(([g, head]) => `<div class="mh">${esc(head)}</div>`
    + TFS.filter((row) => row[3] === g).map(([c, , name]) => `<button type="button" data-cm="mtfp" data-mi="${i}"`
      + ` data-tf="${esc(c)}" aria-current="${c === m?.tf}">${esc(name)}</button>`).join('')).join('');
  openMenu(r.right, r.top, html, 'tfm cm');
}

function indSubmenu(i, x, y) {
  const chosen = (ML.cells[i]?.inds ?? []).map((x) => x.k);
  const rows = MIND_OK().map((k) => `<button type="button" data-cm="mindt" data-mi="${i}" data-k="${esc(k)}"`
    + ` aria-current="${chosen.includes(k)}"><span>${esc(IND[k].n)}</span><span class="rt" data-notr>`
    + `${chosen.includes(k) ? '✓' : esc(IND[k].s)}</span></button>`).join('');
  const clear = chosen.length ? `<hr>${cmRow(`data-cm="mindc" data-mi="${i}"`, 'i-x', 'Indikatorlarni olib tashlash',
    '', 'dng')}` : '';
  openMenu(x, y, `<div class="mh">Indikatorlar</div>${rows}${clear}`, 'cm');
}

function menuPlace() {
  const m = $('#menu');
  return [parseFloat(m.style.left) || 0, parseFloat(m.style.top) || 0];
}

function setInds(i, inds) {
  const cell = ML.cells[i];
  cell.inds = inds;
  saveCells();
  if (MINI[i]) miniInds(MINI[i]);
  indSubmenu(i, ...menuPlace());
}

function chooseKind(i, k) {
  const next = toggleKind(ML.cells[i]?.inds, k);
  if (next === null) toast(t("Kichik grafikda ko'pi bilan 4 ta indikator."), true);
  else setInds(i, next);
}

const WIN_ROWS = { mmax: 'max', mmin: 'min', mcls: 'cls' };

/** A small chart menu's action `a` for its row b (which carries `data-mi`). */
export function miniAct(a, b) {
  const i = Number(b.dataset.mi);
  if (a === 'mvol') {
    closeMenu();
    CP.mvol = CP.mvol === false;
    saveCP();
    applyCP();
    return;
  }
  if (!Number.isInteger(i) || !ML.cells[i]) return;
  if (Object.hasOwn(WIN_ROWS, a)) {
    closeMenu();
    winAct(WIN_ROWS[a], i + 1);
  } else if (a === 'mmain') {
    closeMenu();
    swapMain(i);
  } else if (a === 'mtf') {
    tfSubmenu(i, b);
  } else if (a === 'mtfp') {
    closeMenu();
    const sel = $(`[data-mtf="${i}"]`);
    if (!sel) return;
    sel.value = b.dataset.tf;
    sel.dispatchEvent(new Event('change', { bubbles: true }));
  } else if (a === 'mind') {
    const r = b.getBoundingClientRect();
    indSubmenu(i, r.right, r.top);
  } else if (a === 'mindt') {
    chooseKind(i, b.dataset.k);
  } else if (a === 'mindc') {
    setInds(i, []);
  }
}

// Capturing clicks of the grid: [selector, action(element)]; a match goes no further.
const CLICKS = [
  ['[data-wmin]', (el) => winAct('min', Number(el.dataset.wmin))],
  ['[data-wmax]', (el) => winAct('max', Number(el.dataset.wmax))],
  ['[data-wcls]', (el) => winAct('cls', Number(el.dataset.wcls))],
  ['[data-wres]', (el) => winAct('res', Number(el.dataset.wres))],
  ['[data-ml]', (el) => {
    if (!isLay(el.dataset.ml)) return;
    ML.mode = el.dataset.ml;
    WMIN = new Set();
    WMAX = null;
    applyML();
    mlMenu($('#mlBtn'));
  }],
  ['[data-mls]', (el) => {
    const k = el.dataset.mls;
    if (!SYNCS.some(([s]) => s === k)) return;
    ML[k] = !ML[k];
    applyML();
    mlMenu($('#mlBtn'));
  }],
  ['#mlBtn', (el) => mlMenu(el)],
  ['[data-mmain]', (el) => swapMain(Number(el.dataset.mmain))],
];

function onClick(e) {
  if (!(e.target instanceof Element)) return;
  for (const [sel, act] of CLICKS) {
    const el = e.target.closest(sel);
    if (!el) continue;
    e.stopPropagation();
    act(el);
    return;
  }
}

// A symbol or timeframe chosen in a small chart's header.
function onCellChange(e) {
  const el = e.target instanceof Element ? e.target.closest('[data-msym], [data-mtf]') : null;
  if (!el) return;
  const i = Number(el.dataset.msym ?? el.dataset.mtf);
  const cell = ML.cells[i];
  if (!cell) return;
  if (el.dataset.msym !== undefined && isSym(el.value)) cell.sym = el.value;
  else if (el.dataset.mtf !== undefined && isTF(el.value)) cell.tf = el.value;
  else return;
  reloadCell(i);
  applyML();
}

function onHeadDblClick(e) {
  const head = e.target instanceof Element ? e.target.closest('.mh2') : null;
  if (!head || e.target.closest('button, select')) return;
  winAct('max', miniIndex(head) + 1);
}

function onMiniContext(e) {
  const body = e.target instanceof Element ? e.target.closest('.mini .mb2') : null;
  if (!body) return;
  e.preventDefault();
  miniMenu(miniIndex(body), e.clientX, e.clientY);
}

document.addEventListener('click', onClick, true);
document.addEventListener('change', onCellChange);
document.addEventListener('dblclick', onHeadDblClick);
document.addEventListener('contextmenu', onMiniContext);
