// Named chart layouts: the instrument, timeframe, chart type, drawings and indicators of the main
// chart, saved on their own every few seconds and when the page goes, and given a new name,
// copied, created, loaded and deleted from the layout menu. The list is shared by every window:
// a write merges this window's changes into the list as stored, layout by layout and drawing by
// drawing, and a window on the same layout as another takes in that window's saved changes, so
// two windows never erase each other's work.
import { $, focusSoon, toast, toastRefused, toastSaved, writeText } from '../core/dom.js';
import { NAME_MAX, cutName, esc, ic } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { importedSinceStart } from '../core/import-stamp.js';
import { fm, t } from '../core/i18n.js';
import { copyStored, keyOf, sameContent } from '../core/list-merge.js';
import { SHARED_MAX, sharedFull, sharedList } from '../core/shared-list.js';
import { INST_WIN, S, bump } from '../core/state.js';
import { isArr, isInt, store } from '../core/store.js';
import { fT } from '../core/time.js';
import { isSym, isTF } from '../market/instruments.js';
import { log } from '../trading/messages.js';
import { isType, loadChart } from '../chart/chart.js';
import { clearInds, layoutPanes, restoreInds, saveInds } from '../chart/ind-instances.js';
import { savedOf } from '../chart/ind-model.js';
import { mergedIds } from '../draw/records.js';
import { followDrag } from '../draw/pointer.js';
import { followSet } from '../draw/style-dialog.js';
import { FIRST_LAYOUT, freshLayout, mergeLayout, newLayName, nextId, readLayouts, shownLayName } from './lay-model.js';
import { clearHistory, rebaseHistory } from '../draw/history.js';
import { menuUnder } from '../ui/menu.js';
import { menuRows } from '../ui/menu-window.js';
import { openGen } from '../ui/gen.js';
import { showSeconds } from './switch.js';
import { renderTop } from './top.js';
import { renderWatch } from '../desk/watch.js';
import { heldDraws, putStoredDraws } from '../draw/style.js';

export const AUTOSAVE_MS = 4000;
// A layout stored without an indicator list (a new one) opens with these; an empty list stays empty.
const DEFAULT_INDS = Object.freeze([{ k: 'vol' }, { k: 'ema' }]);

// A layout's drawings are read when it is loaded, so start-up never reads the other layouts' ones.
const CHECKS = { sym: isSym, tf: isTF, type: isType };

let CUR = store.read('curLay', isInt, 1);
let DIRTY = false;
// The last save was refused by the store.
let REFUSED = false;
// The current layout as this window last held it, for when another window deletes it.
let KEPT = null;

const entry = (list, id) => list.find((l) => l.id === id);

// The journal line of what a read of the stored layouts left out: a layout, a drawing, an indicator, a name's
// tail, a field's value.
function droppedText(i, field, j, why = 'depth') {
  if (field === 'draw') return fm("Chizma o'qilmadi va tashlab ketildi: #{0} ({1})", j + 1, why);
  if (field === 'inds') return fm("Indikator o'qilmadi va tashlab ketildi: #{0}", j + 1);
  if (field === 'name') return fm('Saqlangan tartib nomi qisqartirildi: #{0}', i + 1);
  if (field) return fm("Saqlangan tartib maydoni o'qilmadi: #{0} ({1})", i + 1, field);
  return fm("Saqlangan tartib o'qilmadi va tashlab ketildi: #{0}", i + 1);
}

const LIST = sharedList('layouts', {
  read: (value, dropped) => readLayouts(value, CHECKS, dropped) ?? [{ ...FIRST_LAYOUT }],
  both: mergeLayout,
  lists: ['draw'],
  fresh: freshLayout,
  dropped: (...at) => log(droppedText(...at), true),
  unreadable: (where) => fm("Saqlangan tartiblar o'qilmadi; ularning matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi", where),
  partlyRead: (where) => fm("Saqlangan tartiblar to'liq o'qilmadi; ularning asl matni {0} kalitida saqlab qo'yildi va sozlamalar eksportiga kiradi", where),
  // Unsaved changes of the chart take part in the merge.
  before: (list) => {
    copied = NONE;
    const cur = entry(list, CUR);
    if (cur && DIRTY) Object.assign(cur, layState());
    KEPT = cur ? { ...cur } : KEPT;
  },
  after: (list) => showMerged(list),
});

const lays = () => LIST.list;

/** The current layout: the one whose id is `CUR`, else the first. */
export function curLay() {
  // At start-up the current layout is read alone; the list follows at its first use.
  const early = LIST.early(CUR);
  if (early) return early;
  const list = lays();
  return entry(list, CUR) ?? list[0];
}

/** A layout's name as the trader sees it. */
export const layLabel = (l) => shownLayName(l.name, t);

/** Writes the current layout's name into the top bar, marked while it has unsaved changes. */
export function renderLayName() {
  const el = $('#layName');
  if (el) writeText(el, layLabel(curLay()) + (DIRTY ? ' •' : ''));
}

/** Marks the current layout changed; the next automatic save stores it. */
export function dirty() {
  DIRTY = true;
  renderLayName();
}

// The fields of the chart's view: a window opened on one instrument has a view of its own, and
// neither writes it into the layout nor takes the layout's.
const VIEW = ['sym', 'tf', 'type'];

/**
 * The current chart as the saved fields of a layout. A window opened on one instrument keeps the
 * layout's own instrument, timeframe and chart type: its view is the window's, not the layout's.
 */
export function layState() {
  const stored = entry(lays(), CUR) ?? {};
  const view = Object.fromEntries(VIEW.map((k) => [k, INST_WIN ? stored[k] : S[k]]).filter(([, v]) => v !== undefined));
  return { ...view, draw: drawCopies(stored.draw), inds: S.inds.map(savedOf), saved: Date.now() };
}

// The JSON text each drawing of the layout list was copied from: the chart changes its drawings in
// place, so a save copies each one that changed since its last copy and keeps the others' copies.
const COPIED_FROM = new WeakMap();
// The copies of the save or merge under way, and of which drawing lists: while the merged layout
// holds them, it holds `S.draw` and the records held beside it. Each save or merge forgets the
// ones before it.
const NONE = Object.freeze({ of: null, held: null, draw: null });
let copied = NONE;

// The layout's drawing list as the chart holds it: its drawings, then the records it cannot show,
// written back as they were stored (copied, as a write tags the records a layout gets new).
function drawCopies(stored) {
  const prev = new Map((isArr(stored) ? stored : []).map((c) => [keyOf(c), c]));
  const shown = S.draw.map((d) => {
    const text = JSON.stringify(d);
    const key = keyOf(d);
    const c = prev.get(key);
    // Each copy stands once in the list, for the drawing it was made of.
    prev.delete(key);
    if (c && c !== d && c.uid === d.uid && COPIED_FROM.get(c) === text) return c;
    const copy = JSON.parse(text);
    COPIED_FROM.set(copy, text);
    return copy;
  });
  const draw = [...shown, ...heldDraws().map(copyStored)];
  copied = { of: S.draw, held: heldDraws(), draw };
  return draw;
}

// Whether the merged layout's drawing list is the copies of `S.draw` and of the held records this
// save or merge made, none of the drawings' copies tagged with a uid since (the text each was
// copied from still answers for it).
function holdsShown(draw) {
  const own = copied;
  copied = NONE;
  return draw === own.draw && own.of === S.draw && own.held === heldDraws()
    && draw.length === S.draw.length + own.held.length && S.draw.every((d, i) => draw[i].uid === d.uid);
}

// The drawings this window holds by id (selected, dragged, open in the style dialog) keep being the
// same drawings where the merge gave them new ids.
function followHeld(follow) {
  S.sel = follow(S.sel);
  followDrag(follow);
  followSet(follow);
}

/** The chart shows what the current layout holds now, where another window's write changed it. */
function showStored(l) {
  let changed = false;
  const draw = isArr(l.draw) ? l.draw : [];
  if (!holdsShown(draw) && !sameContent(draw, [...S.draw, ...heldDraws()])) {
    const was = S.draw;
    // Told once, when the layout was loaded.
    putStoredDraws(draw, false);
    const ids = mergedIds(was, S.draw);
    followHeld((id) => ids.get(id) ?? null);
    rebaseHistory(was, S.draw, ids);
    changed = true;
  }
  if (isArr(l.inds) && !sameContent(l.inds, S.inds.map(savedOf))) {
    clearInds();
    restoreInds(l.inds);
    layoutPanes();
    changed = true;
  }
  const view = INST_WIN ? [] : VIEW.filter((k) => l[k] !== undefined && l[k] !== S[k]);
  if (view.length) {
    for (const k of view) S[k] = l[k];
    showSeconds(S.tf);
    renderTop();
    loadChart();
    layoutPanes();
    renderWatch();
  }
  if (changed || view.length) bump();
}

// The layout of `list` that is `rec` itself, whatever id a merge has given it since.
const sameLayout = (list, rec) => list.find((l) => keyOf(l) === keyOf(rec));

// After a merge: the current layout followed to the id it has now (a merge in either window may
// have renumbered it), kept when another window deleted it, and the chart showing what the merge
// brought in.
function showMerged(list) {
  const own = KEPT && sameLayout(list, KEPT);
  if (own && own.id !== CUR) setCur(own.id);
  if (!own && KEPT?.id === CUR) {
    // Deleted elsewhere: this window keeps it, under a free id if another layout took that one.
    if (entry(list, CUR)) {
      KEPT = freshLayout(KEPT, new Set(list.map((l) => l.id)));
      setCur(KEPT.id);
    }
    list.push(KEPT);
    DIRTY = true;
  }
  const cur = entry(list, CUR);
  if (cur) showStored(cur);
  renderLayName();
}

/** Writes this window's change into the shared list; answers whether the store took it. */
function commit(change) {
  copied = NONE;
  KEPT = { ...curLay() };
  const { taken } = LIST.write(change);
  showMerged(LIST.list);
  return taken;
}

function setCur(id) {
  CUR = id;
  // Each save names the current layout: the store is written only when it names another.
  store.keep('curLay', CUR);
}

/**
 * Saves the current chart into the current layout and answers whether the store took it; `silent`
 * leaves the toast out. A refused save marks the layout changed, so the next save tries again, and
 * says so (a silent one only when the save before it was taken).
 */
export function saveLay(silent = false) {
  setCur(curLay().id);
  const taken = commit((list) => {
    const cur = entry(list, CUR);
    if (cur) Object.assign(cur, layState());
    else list.push({ id: CUR, name: KEPT?.name ?? FIRST_LAYOUT.name, ...layState() });
  });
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
  putStoredDraws(isArr(l.draw) ? l.draw : []);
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
  // A layout stored with an empty list has none; one with no list at all gets the defaults.
  restoreInds(isArr(l.inds) ? l.inds : DEFAULT_INDS, false);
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

// The layout each row of the open menu stood for, by the id the row carries: another window's
// write may renumber or replace that id while the menu is open.
let LISTED = new Map();

// The layout a menu row stands for now: the one it listed, whatever its id is now (none when it is
// gone), else the one under that id.
function listedLay(id) {
  const key = LISTED.get(id);
  return key === undefined ? entry(lays(), id) : lays().find((l) => keyOf(l) === key);
}

/** Opens the layout of the menu row with that id, saving the current one first when it has changes; a refused save keeps the chart. */
export function layLoad(id) {
  const shown = listedLay(id);
  if (!shown || !keepChanges()) return;
  // The save merged the stored list in again.
  const l = sameLayout(lays(), shown);
  if (!l) return;
  setCur(l.id);
  applyLay(l);
  toast(fm('Tartib ochildi: {0}', layLabel(l)));
}

/** Deletes the layout of the menu row with that id; the current one stays. A refused write says so. */
export function layDel(id) {
  const gone = listedLay(id);
  if (!gone || gone.id === curLay().id) return;
  const taken = commit((list) => {
    const at = list.findIndex((l) => keyOf(l) === keyOf(gone));
    if (at >= 0) list.splice(at, 1);
  });
  if (!taken) toastRefused();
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
  let added = null;
  LIST.write((list) => {
    const id = nextId(list);
    added = { id, name: name(id) };
    list.push(added);
  });
  // The write tagged the new layout; the merge may have given it another id.
  setCur((sameLayout(LIST.list, added) ?? added).id);
}

// A new layout past the bound is refused before anything is asked or changed, and the trader told why.
function refusedFull() {
  if (!sharedFull(lays().length)) return false;
  toast(fm("Ko'pi bilan {0} ta tartib: yangisini saqlashdan oldin birini o'chiring", SHARED_MAX), true);
  return true;
}

const LAY_ACTS = {
  save: () => saveLay(),
  rename: () => askName("Nomini o'zgartirish", layLabel(curLay()), (name) => {
    const id = curLay().id;
    commit((list) => {
      const l = entry(list, id);
      if (l) l.name = name;
    });
    toastSaved(saveLay(true), fm('Tartib saqlandi: {0}', name));
  }),
  // The copy takes the chart as it stands; the layout it came from keeps its last save.
  copy: () => !refusedFull() && askName('Nusxa sifatida saqlash', `${layLabel(curLay())} 2`, (name) => {
    if (refusedFull()) return;
    addLayout(() => name);
    saveLay();
  }),
  new: () => {
    if (refusedFull() || !keepChanges()) return;
    addLayout(newLayName);
    applyLay({ sym: S.sym, tf: S.tf });
    saveLay(true);
  },
};

/** A layout menu action: "save", "rename", "copy" or "new". */
export function layAct(a) {
  if (Object.hasOwn(LAY_ACTS, a)) LAY_ACTS[a]();
}

// A saved layout's row height in the menu until one is measured.
const LAY_ROW_PX = 38;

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
  LIST.take();
  const cur = curLay();
  const act = (a, label) => `<button type="button" data-lay="${a}"><span>${esc(label)}</span></button>`;
  let html = `<div class="mh" data-notr>${esc(layLabel(cur))}</div>`
    + `<button type="button" data-lay="save">${ic('i-floppy-disk')}<span>Tartibni saqlash</span>`
    + '<span class="rt" data-notr>Ctrl+S</span></button>'
    + act('rename', "Nomini o'zgartirish") + act('copy', 'Nusxa sifatida saqlash') + act('new', 'Yangi tartib');
  const list = lays();
  if (list.length > 1) {
    html += '<hr><div class="mh">Saqlangan tartiblar</div>'
      + menuRows(list.length, (i) => listRow(list[i], cur.id), LAY_ROW_PX);
  }
  LISTED = new Map(list.map((l) => [l.id, keyOf(l)]));
  menuUnder(el, html);
}

function saveIfDirty() {
  // The layouts in memory are older than imported ones: the window reloads on those instead.
  if (importedSinceStart()) return;
  if (DIRTY || LIST.unconfirmed) saveLay(true);
}

/** Takes back the changed mark that restoring the stored workspace at start-up set. */
export function layClean() {
  DIRTY = false;
  renderLayName();
}

let autosave = null;

function saveWhenHidden() {
  if (document.visibilityState === 'hidden') saveIfDirty();
}

/** Start-up: the indicators restored so far are the layout's own; saving runs from now to unload. */
export function layStart() {
  DIRTY = false;
  autosave = setInterval(saveIfDirty, AUTOSAVE_MS);
  window.addEventListener('pagehide', saveIfDirty);
  document.addEventListener('visibilitychange', saveWhenHidden);
}

/** Ends the layout's saving, its unload save included, before a reload that must not write it. */
export function layStop() {
  clearInterval(autosave);
  autosave = null;
  window.removeEventListener('pagehide', saveIfDirty);
  document.removeEventListener('visibilitychange', saveWhenHidden);
}

/** The stored layouts (for the outside hook). */
export const layoutsNow = () => lays();
/** The current layout's id and whether it has unsaved changes (for the outside hook). */
export const layCur = () => curLay().id;
export const layDirty = () => DIRTY;

provide({ dirty });
