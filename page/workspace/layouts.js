// Named chart layouts: the instrument, timeframe, chart type, drawings and indicators of the main
// chart, saved on their own every few seconds and when the page goes, and given a new name,
// copied, created, loaded and deleted from the layout menu. Every window keeps its own copy of the
// list and, before it writes, reads the stored list again and applies only its own change to it,
// so two windows never erase each other's layouts.
import { $, focusSoon, toast, toastRefused, toastSaved } from '../core/dom.js';
import { NAME_MAX, cutName, esc, ic } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { fm, t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { isArr, isInt, store } from '../core/store.js';
import { fT } from '../core/time.js';
import { isSym, isTF } from '../market/instruments.js';
import { CNT } from '../trading/records.js';
import { isType, loadChart } from '../chart/chart.js';
import { clearInds, layoutPanes, restoreInds, saveInds } from '../chart/ind-instances.js';
import { savedOf } from '../chart/ind-model.js';
import { drawCounter } from '../draw/records.js';
import { FIRST_LAYOUT, newLayName, nextId, readLayouts, shownLayName } from './lay-model.js';
import { clearHistory } from '../draw/history.js';
import { menuUnder } from '../ui/menu.js';
import { openGen } from '../ui/gen.js';
import { showSeconds } from './switch.js';
import { renderTop } from './top.js';
import { renderWatch } from '../desk/watch.js';
import { readStoredDraws } from '../draw/style.js';

export const AUTOSAVE_MS = 4000;
// A layout with no indicators of its own opens with these.
const DEFAULT_INDS = Object.freeze([{ k: 'vol' }, { k: 'ema' }]);

/** A stored drawing list, read by the drawing room's reader (the bad ones dropped and named in the journal). */
const layoutDraws = (list) => readStoredDraws(list).draws;

const CHECKS = { sym: isSym, tf: isTF, type: isType, draws: layoutDraws };

/** The list in memory; read from the store at its first use, once every room has loaded. */
let LAY = null;
let CUR = 1;
let DIRTY = false;
// The last save was refused by the store.
let REFUSED = false;

const storedLayouts = () => readLayouts(store.get('layouts', null), CHECKS);

function lays() {
  if (!LAY) {
    LAY = storedLayouts() ?? [{ ...FIRST_LAYOUT }];
    CUR = store.read('curLay', isInt, 1);
  }
  return LAY;
}

/** The current layout: the one whose id is `CUR`, else the first. */
export function curLay() {
  const list = lays();
  return list.find((l) => l.id === CUR) ?? list[0];
}

/** A layout's name as the trader sees it. */
export const layLabel = (l) => shownLayName(l.name, t);

/** Writes the current layout's name into the top bar, marked while it has unsaved changes. */
export function renderLayName() {
  const el = $('#layName');
  if (el) el.textContent = layLabel(curLay()) + (DIRTY ? ' •' : '');
}

/** Marks the current layout changed; the next automatic save stores it. */
export function dirty() {
  DIRTY = true;
  renderLayName();
}

/** The current chart as the saved fields of a layout. */
export function layState() {
  return { sym: S.sym, tf: S.tf, type: S.type, draw: structuredClone(S.draw), inds: S.inds.map(savedOf),
    saved: Date.now() };
}

/** Reads the stored list again, applies `change` to it and stores it; answers whether the store took it. */
function commit(change) {
  change(syncLay());
  return store.set('layouts', LAY);
}

/** The list in memory becomes the stored one, keeping the current layout when the store lacks it. */
function syncLay() {
  const cur = curLay();
  const list = storedLayouts() ?? lays().map((l) => structuredClone(l));
  if (!list.some((l) => l.id === cur.id)) list.push(structuredClone(cur));
  LAY = list;
  return list;
}

const entry = (list, id) => list.find((l) => l.id === id);

function setCur(id) {
  CUR = id;
  store.set('curLay', CUR);
}

/**
 * Saves the current chart into the current layout and answers whether the store took it; `silent`
 * leaves the toast out. A refused save marks the layout changed, so the next save tries again, and
 * says so (a silent one only when the save before it was taken).
 */
export function saveLay(silent = false) {
  const id = curLay().id;
  const taken = commit((list) => Object.assign(entry(list, id), layState()));
  setCur(id);
  // The store lacks the chart as it stands until a save is taken.
  DIRTY = !taken;
  renderLayName();
  if (!silent || (!taken && !REFUSED)) toastSaved(taken, fm('Tartib saqlandi: {0}', layLabel(curLay())));
  REFUSED = !taken;
  return taken;
}

/** Before the chart leaves the current layout: its changes are saved, or the refusal is shown and the chart stays. */
function keepChanges() {
  if (!DIRTY || saveLay(true)) return true;
  toastRefused();
  return false;
}

/** Loads a layout into the main chart: drawings, indicators, chart type, instrument and timeframe. */
export function applyLay(l) {
  clearInds(false);
  S.draw = isArr(l.draw) ? layoutDraws(l.draw) : [];
  CNT.DID = drawCounter(CNT.DID, S.draw);
  S.sel = null;
  S.tmp = null;
  if (isType(l.type)) S.type = l.type;
  if (isSym(l.sym)) S.sym = l.sym;
  if (isTF(l.tf)) {
    S.tf = l.tf;
    showSeconds(S.tf);
  }
  // Computed once, by the chart load on the new chart's bars; the panes are laid out and the list
  // stored once, after the last.
  restoreInds(isArr(l.inds) && l.inds.length ? l.inds : DEFAULT_INDS, false);
  if (!S.inds.length) {
    layoutPanes();
    saveInds();
  }
  clearHistory();
  renderTop();
  loadChart();
  // What was just loaded is what the store holds.
  DIRTY = false;
  renderLayName();
  renderWatch();
  bump();
}

/** Opens the layout named by id, saving the current one first when it has changes; a refused save keeps the chart. */
export function layLoad(id) {
  if (!entry(lays(), id) || !keepChanges()) return;
  const l = entry(lays(), id);
  if (!l) return;
  setCur(id);
  applyLay(l);
  toast(fm('Tartib ochildi: {0}', layLabel(l)));
}

/** Deletes the layout named by id; the current one stays. */
export function layDel(id) {
  if (id === curLay().id) return;
  commit((list) => {
    const at = list.findIndex((l) => l.id === id);
    if (at >= 0) list.splice(at, 1);
  });
}

/** Opens the generic dialog as a name prompt; a blank name does nothing. */
export function askName(title, value, action) {
  openGen({
    title: t(title),
    body: `<label class="f"><span>Nomi</span><input id="gName" class="in" type="text" maxlength="${NAME_MAX}"`
      + ' autocomplete="off"></label>',
    foot: '<span class="sp"></span><button type="button" id="gOk" class="place g">Saqlash</button>',
    ok: () => {
      const name = cutName($('#gName').value.trim()).trim();
      if (name) action(name);
    },
  });
  const input = $('#gName');
  input.value = value;
  focusSoon(input, true);
}

function addLayout(name) {
  let id = 0;
  commit((list) => {
    id = nextId(list, lays());
    list.push({ id, name: name(id) });
  });
  setCur(id);
}

const LAY_ACTS = {
  save: () => saveLay(),
  rename: () => askName("Nomini o'zgartirish", layLabel(curLay()), (name) => {
    const id = curLay().id;
    commit((list) => { entry(list, id).name = name; });
    toastSaved(saveLay(true), fm('Tartib saqlandi: {0}', name));
  }),
  // The copy takes the chart as it stands; the layout it came from keeps its last save.
  copy: () => askName('Nusxa sifatida saqlash', `${layLabel(curLay())} 2`, (name) => {
    addLayout(() => name);
    saveLay();
  }),
  new: () => {
    if (!keepChanges()) return;
    addLayout(newLayName);
    applyLay({ sym: S.sym, tf: S.tf });
    saveLay(true);
  },
};

/** A layout menu action: "save", "rename", "copy" or "new". */
export function layAct(a) {
  if (Object.hasOwn(LAY_ACTS, a)) LAY_ACTS[a]();
}

function listRow(l, cur) {
  const id = Number(l.id);
  const del = id === cur ? ''
    : `<span class="tst" data-laydel="${id}" title="O'chirish">${ic('i-x')}</span>`;
  return `<button type="button" data-layload="${id}"${id === cur ? ' aria-current="true"' : ''}>`
    + `<span data-notr>${esc(layLabel(l))}</span><span class="rt" data-notr>${l.saved ? fT(Math.floor(l.saved / 1000)) : ''}</span>`
    + `${del}</button>`;
}

/** Opens the layout menu under the element, with the stored list as it stands now. */
export function layMenu(el) {
  if (!el) return;
  syncLay();
  const cur = curLay();
  const act = (a, label) => `<button type="button" data-lay="${a}"><span>${esc(label)}</span></button>`;
  let html = `<div class="mh" data-notr>${esc(layLabel(cur))}</div>`
    + `<button type="button" data-lay="save">${ic('i-floppy-disk')}<span>Tartibni saqlash</span>`
    + '<span class="rt" data-notr>Ctrl+S</span></button>'
    + act('rename', "Nomini o'zgartirish") + act('copy', 'Nusxa sifatida saqlash') + act('new', 'Yangi tartib');
  if (LAY.length > 1) {
    html += '<hr><div class="mh">Saqlangan tartiblar</div>' + LAY.map((l) => listRow(l, cur.id)).join('');
  }
  menuUnder(el, html);
}

function saveIfDirty() {
  if (DIRTY) saveLay(true);
}

/** Takes back the changed mark that restoring the stored workspace at start-up set. */
export function layClean() {
  DIRTY = false;
  renderLayName();
}

/** Start-up: the indicators restored so far are the layout's own; saving runs from now to unload. */
export function layStart() {
  DIRTY = false;
  setInterval(saveIfDirty, AUTOSAVE_MS);
  window.addEventListener('pagehide', saveIfDirty);
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') saveIfDirty();
  });
}

/** The stored layouts, the current one's id and whether it has unsaved changes (for the outside hook). */
export const layoutsNow = () => ({ list: lays(), cur: curLay().id, dirty: DIRTY });

provide({ dirty });
