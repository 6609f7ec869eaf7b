// The indicator dialog (search and categories), the indicator menu opened from a line or legend
// row, and the Delete key of that menu.
import { $, focusSoon, toast } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { fm, t, tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { ICAT, IND, IND_KINDS, catKinds } from '../chart/indicators.js';
import { addInd, indTitle, indsFull, removeInd, toggleInd } from '../chart/ind-instances.js';
import { closeMenu, menuShown, openMenu } from '../ui/menu.js';
import { openISet } from '../draw/style-dialog.js';

const MENU_DX = 4;

/** The dialog's selected category, kept while the page runs. */
export let ICAT_ = 'pop';
/** Id of the instance whose indicator menu opened last, or null. */
export let IMSEL = null;

const byId = (id) => S.inds.find((inst) => inst.id === Number(id));
const query = () => ($('#iq')?.value ?? '').trim().toLowerCase();

function matches(kind, q) {
  const D = IND[kind];
  return `${D.s} ${t(D.n)} ${D.n}`.toLowerCase().includes(q);
}

function kindRow(kind) {
  const D = IND[kind];
  const count = S.inds.filter((inst) => inst.k === kind).length;
  const note = [count ? `✓ ${count}` : '', D.pane ? t('alohida panel') : ''].filter(Boolean).join(' · ');
  // A short name that reads as the name itself ("Hajm") is not said twice.
  const short = t(D.s) === t(D.n) ? '' : ` <span data-notr>${esc(t(D.s))}</span>`;
  return `<button type="button" data-iadd="${esc(kind)}"><span><b>${esc(D.n)}</b>${short}</span>`
    + `<span class="rt" data-notr>${esc(note)}</span></button>`;
}

/** Redraws the categories and the list of kinds that match the search or the category. */
export function renderInd() {
  const q = query();
  const cats = $('#icats');
  const list = $('#ilist');
  if (!cats || !list) return;
  cats.innerHTML = ICAT.map(([id, label]) => `<button type="button" data-icat="${esc(id)}"`
    + ` aria-pressed="${id === ICAT_}">${esc(label)}</button>`).join('');
  const kinds = q ? IND_KINDS.filter((k) => matches(k, q)) : catKinds(ICAT_);
  list.innerHTML = kinds.length ? kinds.map(kindRow).join('') : '<div class="empty">Topilmadi</div>';
  tr(cats);
  tr(list);
}

/** Opens the indicator dialog with an empty search. */
export function openInd() {
  const m = $('#indM');
  if (!m) return;
  m.hidden = false;
  $('#iq').value = '';
  renderInd();
  focusSoon($('#iq'));
}

export function closeInd() {
  const m = $('#indM');
  if (m) m.hidden = true;
}

/** A category button: shows its kinds and clears the search. */
export function pickICat(id) {
  if (!ICAT.some(([c]) => c === id)) return;
  ICAT_ = id;
  $('#iq').value = '';
  renderInd();
}

/** An add button of the dialog: the dialog stays open, so several can be added. */
export function addFromDialog(kind) {
  if (!Object.hasOwn(IND, kind)) return;
  const full = indsFull();
  if (full) {
    toast(full, true);
    return;
  }
  const inst = addInd(kind);
  renderInd();
  if (inst) toast(fm("Indikator qo'shildi: {0}", indTitle(inst)));
}

function deleteInd(inst) {
  const title = indTitle(inst);
  removeInd(inst.id);
  toast(fm("Indikator o'chirildi: {0}", title));
}

/** Opens the indicator menu of the instance at (x, y). */
export function indMenu(inst, x, y) {
  const id = Number(inst.id);
  const row = (cm, icon, label, extra = '') => `<button type="button" data-cm="${cm}" data-iid="${id}"${extra}>`
    + `${ic(icon)}<span>${esc(label)}</span>`;
  const swatch = `<span style="display:inline-block;width:10px;height:10px;border-radius:3px;`
    + `background:${esc(inst.c[0])}"></span>`;
  const html = `<div class="mh" data-notr>${swatch} ${esc(indTitle(inst))}</div>`
    + `${row('iset', 'i-gear-six', 'Sozlamalar')}</button>`
    + `${inst.vis ? row('ieye', 'i-eye-slash', 'Yashirish') : row('ieye', 'i-eye', "Ko'rsatish")}</button>`
    + '<hr>'
    + `${row('idel', 'i-trash', "O'chirish", ' class="dng"')}<span class="rt" data-notr>Del</span></button>`;
  openMenu(x, y, html, 'cm');
  IMSEL = id;
}

/** The indicator menu's rows, as one selector: each carries its instance's id. */
export const IND_ACTS = ['iset', 'ieye', 'idel'].map((a) => `[data-cm="${a}"][data-iid]`).join(', ');

/** An indicator-menu action ("iset", "ieye", "idel") for the instance with that id. */
export function indAct(action, id) {
  closeMenu();
  const inst = byId(id);
  if (!inst) return;
  if (action === 'iset') openISet(inst);
  else if (action === 'ieye') toggleInd(inst.id);
  else if (action === 'idel') deleteInd(inst);
}

/** Legend row buttons. */
export const legendEye = (id) => toggleInd(Number(id));
export const legendSet = (id) => {
  const inst = byId(id);
  if (inst) openISet(inst);
};
export const legendDel = (id) => removeInd(Number(id));

// A click on a legend row outside its buttons opens the row's menu and goes no further.
function rowClick(e) {
  const row = e.target instanceof Element ? e.target.closest('.irow') : null;
  if (!row || e.target.closest('button')) return;
  const inst = byId(row.dataset.iid);
  if (!inst) return;
  e.stopPropagation();
  const r = row.getBoundingClientRect();
  indMenu(inst, r.left, r.bottom + MENU_DX);
}

// Delete removes the instance only while its menu is open.
function deleteKey(e) {
  if (e.key !== 'Delete' || IMSEL === null || !menuShown() || !$('#menu [data-cm="idel"]')) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  const inst = byId(IMSEL);
  IMSEL = null;
  closeMenu();
  if (inst) deleteInd(inst);
}

/** A chart click on an indicator line, at the click's client position. */
export function chartHit(inst, x, y) {
  setTimeout(() => indMenu(inst, x + MENU_DX, y + MENU_DX), 0);
}

// Window listeners run ahead of the document's dispatchers and key tables.
window.addEventListener('click', rowClick, true);
window.addEventListener('keydown', deleteKey, true);

provide({ chartHit });
