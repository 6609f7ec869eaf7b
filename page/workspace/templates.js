// Chart templates: a named look of the main chart (chart properties, chart type, indicators with
// their parameters) that the trader saves, applies and deletes from the template menu, one of
// them the default for new chart tabs. The chart tabs keep their own looks as nameless templates.
// The list is shared by every window: a write merges this window's change into the list as stored.
import { $, focusSoon, toast, toastSaved } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { fm, t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { copyStored, keyOf } from '../core/list-merge.js';
import { SHARED_MAX, sharedFull, sharedList } from '../core/shared-list.js';
import { isObj, isStr, orNull, store } from '../core/store.js';
import { log } from '../trading/messages.js';
import { applyType, isType, legend } from '../chart/chart.js';
import { clearInds, restoreInds, saveInds, showsInds } from '../chart/ind-instances.js';
import { savedOf } from '../chart/ind-model.js';
import { CP, applyCP, saveCP, setCP } from '../chart/props.js';
import { NAME_MAX, TPLB, freshTemplate, putTemplate, readTemplates, sameNameAt } from './tpl-model.js';
import { closeMenu, openMenu } from '../ui/menu.js';
import { menuRows } from '../ui/menu-window.js';
import { openGen } from '../ui/gen.js';

const MENU_GAP = 4;

// The journal line of a stored template, or of the tail of its name, one of its indicators or a field's value,
// left out when read.
function droppedText(i, field, j) {
  if (field === 'inds') return fm("Indikator o'qilmadi va tashlab ketildi: #{0}", j + 1);
  if (field === 'name') return fm('Saqlangan shablon nomi qisqartirildi: #{0}', i + 1);
  if (field) return fm("Saqlangan shablon maydoni o'qilmadi: #{0} ({1})", i + 1, field);
  return fm("Saqlangan shablon o'qilmadi va tashlab ketildi: #{0}", i + 1);
}

const LIST = sharedList('tpls', {
  read: (value, dropped) => readTemplates(value, isType, dropped),
  fresh: freshTemplate,
  dropRefused: true,
  dropped: (i, field, j) => log(droppedText(i, field, j), true),
  unreadable: (where) => fm("Saqlangan shablonlar o'qilmadi; ularning matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi", where),
  partlyRead: (where) => fm("Saqlangan shablonlar to'liq o'qilmadi; ularning asl matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi", where),
});

const tpls = () => LIST.list;

// The default is read where it is used: another window may have set it since.
const defaultId = () => store.read('tplDef', orNull(isStr), null);

/** Stores the default template's id (null for none); answers whether the store took it. */
const setDefault = (id) => store.set('tplDef', id);

/** The built-in templates followed by the saved ones. */
export const tplAll = () => [...TPLB, ...tpls()];

const byId = (id) => tplAll().find((tp) => tp.id === id);
const shownName = (tp) => (tp.b ? t(tp.name) : tp.name);

/** The current look under a new id: properties, chart type and indicators. */
export function tplSnap(name) {
  // A chart tab takes a snapshot on every switch: the properties are plain stored values, and a plain
  // copy of them costs a fraction of a structured clone.
  return { id: `u${Date.now()}`, name, cp: copyStored(CP), type: S.type, inds: S.inds.map(savedOf) };
}

/**
 * Applies a template to the main chart; `quiet` leaves the toast out. Stored looks are checked on the
 * way. Only what the template changes is applied again: a chart tab's look is applied on every switch
 * to the tab, and its chart was just drawn with the same properties, type and indicators.
 */
export function tplApply(tp, quiet = false) {
  if (!isObj(tp)) return;
  const propsChanged = setCP(isObj(tp.cp) ? tp.cp : {});
  if (propsChanged) saveCP();
  const indsChanged = !showsInds(tp.inds);
  if (indsChanged) {
    clearInds();
    restoreInds(Array.isArray(tp.inds) ? tp.inds : []);
  }
  const typeChanged = isType(tp.type) && tp.type !== S.type;
  if (typeChanged) {
    S.type = tp.type;
    applyType();
  }
  // The active tab's look and the current layout follow the chart, changed or not.
  saveInds();
  if (propsChanged) applyCP();
  if (propsChanged || indsChanged || typeChanged) legend();
  if (!quiet) toast(fm("Shablon qo'llandi: {0}", shownName(tp)));
}

/** A new chart tab takes the default template, when one is set and still exists. */
export function tplApplyDefault() {
  const id = defaultId();
  const tp = id ? byId(id) : null;
  if (tp) tplApply(tp, true);
}

function row(tp, defId) {
  const id = esc(tp.id);
  const on = tp.id === defId;
  const del = tp.b ? ''
    : `<button type="button" class="tplb" data-cm="tpld" data-tid="${id}" title="O'chirish">${ic('i-x')}</button>`;
  return `<div class="tplrow"><button type="button" class="tpln" data-cm="tpla" data-tid="${id}">`
    + `${ic(tp.b ? 'i-layout' : 'i-floppy-disk')}<span data-notr>${esc(shownName(tp))}</span></button>`
    + `<button type="button" class="tplb${on ? ' on' : ''}" data-cm="tpls" data-tid="${id}"`
    + ` title="Yangi grafiklar uchun standart">${ic(on ? 'f-star' : 'i-star')}</button>${del}</div>`;
}

// The template each row of the open menu stood for, by its `data-tid`: another window's write may
// renumber or replace that id while the menu is open.
let LISTED = new Map();

// The template a menu row stands for now: the one it listed, whatever its id is now (none when it
// is gone), else the one under that id.
function listedTpl(tid) {
  const key = LISTED.get(tid);
  return key === undefined ? byId(tid) : tplAll().find((tp) => keyOf(tp) === key);
}

// A template's row height in the menu until one is measured.
const TPL_ROW_PX = 30;

function menuHtml() {
  const all = tplAll();
  LISTED = new Map(all.map((tp) => [tp.id, keyOf(tp)]));
  const defId = defaultId();
  return '<div class="mh">Shablonlar</div>' + menuRows(all.length, (i) => row(all[i], defId), TPL_ROW_PX)
    + `<hr><button type="button" data-cm="tplsave">${ic('i-floppy-disk')}<span>Shablonni saqlash…</span></button>`
    + "<div class=\"tplhint\">☆ — yangi ochilgan grafiklarga avtomatik qo'llanadi</div>";
}

/** Opens the template menu beside the element. */
export function tplMenu(el) {
  if (!el) return;
  LIST.take();
  const r = el.getBoundingClientRect();
  openMenu(r.right + MENU_GAP, r.top, menuHtml(), 'cm');
}

// The menu built again where it stands (beside the button when it stands at the left edge).
function reopen(b) {
  const r = $('#menu').getBoundingClientRect();
  if (r.left > 0) openMenu(r.left, r.top, menuHtml(), 'cm');
  else tplMenu(b);
}

function saveFromDialog() {
  const name = $('#tplName').value.trim().slice(0, NAME_MAX);
  if (!name) {
    toast(t('Shablon nomini kiriting'), true);
    return;
  }
  // A template that replaces one of its name adds none.
  if (sameNameAt(tpls(), name) < 0 && sharedFull(tpls().length)) {
    toast(fm("Ko'pi bilan {0} ta shablon: yangisini saqlashdan oldin birini o'chiring", SHARED_MAX), true);
    return;
  }
  let id = null;
  const { taken, moved } = LIST.write((list) => { id = putTemplate(list, tplSnap(name)); });
  // A default the store refused is not saved either, though the template is.
  const defTaken = !taken || !$('#tplDefChk').checked || setDefault(moved.get(id) ?? id);
  toastSaved(taken && defTaken, fm('Shablon saqlandi: {0}', name));
}

/** The save dialog: a name, the default switch and what a template keeps. */
export function tplSaveDlg() {
  closeMenu();
  openGen({
    title: t('Shablonni saqlash'),
    body: `<label class="f"><span>Shablon nomi</span><input id="tplName" class="in" type="text" maxlength="${NAME_MAX}"`
      + ' autocomplete="off"></label>'
      + '<label class="cpchk"><input type="checkbox" id="tplDefChk"><span>Yangi grafiklar uchun standart qilish</span></label>'
      + "<p class=\"tplhint\">Saqlanadi: grafik turi, ranglar, ko'rsatish sozlamalari va indikatorlar (parametrlari bilan)."
      + ' Chizmalar saqlanmaydi.</p>',
    foot: '<button type="button" class="cpsec" data-act="closeG">Bekor qilish</button>'
      + '<button type="button" id="gOk" class="place g">Saqlash</button>',
    ok: saveFromDialog,
    width: 'min(440px,100%)',
  });
  const input = $('#tplName');
  input.value = `${t('Mening shablonim')} ${tpls().length + 1}`;
  focusSoon(input, true);
}

const TPL_ACTS = {
  tplsave: () => tplSaveDlg(),
  tpla: (tp) => {
    closeMenu();
    tplApply(tp);
  },
  tpls: (tp, b) => {
    const on = defaultId() !== tp.id;
    toastSaved(setDefault(on ? tp.id : null), on ? fm('Standart shablon: {0}', shownName(tp)) : t('Standart shablon olib tashlandi'));
    reopen(b);
  },
  tpld: (tp, b) => {
    if (tp.b) return;
    const { taken } = LIST.write((list) => {
      const at = list.findIndex((x) => keyOf(x) === keyOf(tp));
      if (at >= 0) list.splice(at, 1);
    });
    if (taken && defaultId() === tp.id) setDefault(null);
    toastSaved(taken, fm("Shablon o'chirildi: {0}", tp.name));
    reopen(b);
  },
};

/** A template menu action for the clicked button, whose `data-tid` names the template. */
export function tplAct(a, b) {
  if (!Object.hasOwn(TPL_ACTS, a)) return;
  if (a === 'tplsave') return TPL_ACTS.tplsave();
  const tp = listedTpl(b?.dataset?.tid);
  if (tp) TPL_ACTS[a](tp, b);
}
