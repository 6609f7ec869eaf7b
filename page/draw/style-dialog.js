// The style dialog #setM: edits a copy (`SET`) of one drawing's style or one indicator's
// parameters, colours and widths. Nothing reaches the drawing or the indicator before "Saqlash",
// except "Standart", which applies the defaults at once.
import { $, $$, toast } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { fm, t, tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { store } from '../core/store.js';
import { TOOLS } from './catalogue.js';
import { TEXT_LINES, TEXT_MAX, cutText } from './records.js';
import { defStyle, saveStyle, styleKey } from './style.js';
import { calcInd, indDef, saveInds } from '../chart/ind-instances.js';
import { renderILegend } from '../chart/ind-legend.js';
import { defaultParams } from '../chart/indicators.js';
import { setOwnText } from '../ui/cells.js';
import { drawRows, fontSize, indRows, levelOf, paramOf } from './style-form.js';

const RESET_WIDTH = 1.5;

/** The open dialog's working copy, or null when none is open. */
export let SET = null;

const body = () => $('#sBody');
const field = (id) => body()?.querySelector(`#${id}`) ?? null;

function show(title, markup) {
  setOwnText($('#sTitle'), title);
  const b = body();
  b.innerHTML = markup;
  const dialog = $('#setM');
  dialog.hidden = false;
  tr(dialog);
}

// A drawing's text keeps its bounds however it comes in: a paste past them goes in cut, and a
// typed line past the last is taken back; the trader is told either way.
const tellCut = () => toast(fm("Matn ko'pi bilan {0} belgi va {1} qatordan iborat bo'ladi", TEXT_MAX, TEXT_LINES), true);

function pasteText(e) {
  const el = e.currentTarget;
  const pasted = e.clipboardData?.getData('text/plain') ?? '';
  const next = el.value.slice(0, el.selectionStart) + pasted + el.value.slice(el.selectionEnd);
  const kept = cutText(next);
  if (kept === next) return;
  e.preventDefault();
  el.value = kept;
  tellCut();
}

function typedText(e) {
  const el = e.currentTarget;
  const kept = cutText(el.value);
  if (kept === el.value) return;
  el.value = kept;
  tellCut();
}

/** Opens the dialog on a copy of the drawing's style. */
export function openDSet(d) {
  if (!d) return;
  SET = { kind: 'draw', id: d.id, st: structuredClone(d.st) };
  show(t(TOOLS[d.type]?.n ?? d.type), drawRows(d.type, SET.st));
  const txt = field('sTxt');
  if (txt) {
    txt.addEventListener('paste', pasteText);
    txt.addEventListener('input', typedText);
    txt.focus();
    txt.select();
  }
}

/** Opens the dialog on copies of the indicator's parameters, colours and widths. */
export function openISet(inst) {
  const D = inst && indDef(inst);
  if (!D) return;
  SET = { kind: 'ind', id: inst.id, p: { ...inst.p }, c: [...inst.c], w: [...inst.w] };
  show(t(D.n), indRows(D, SET));
}

/** A colour chosen for a button of the dialog: written to the working copy only. */
export function setSwatch(key, colour) {
  if (!SET || typeof colour !== 'string') return;
  if (SET.kind === 'draw' && key === 'c') SET.st.c = colour;
  const lv = /^lv(\d+)$/.exec(key);
  if (SET.kind === 'draw' && lv && SET.st.lv?.[lv[1]]) SET.st.lv[lv[1]].c = colour;
  const ic = /^ic(\d+)$/.exec(key);
  if (SET.kind === 'ind' && ic && Number(ic[1]) < SET.c.length) SET.c[ic[1]] = colour;
}

/** The drawing the dialog edits, followed to the id `follow` gives it now (null once it is gone). */
export function followSet(follow) {
  if (SET?.kind === 'draw') SET.id = follow(SET.id);
}

/** Drops the working copy (the dialog was closed without saving). */
export function clearSet() {
  SET = null;
}

// A width list whose stored width is none of its entries shows its first one; untouched, it keeps
// the stored width.
const widthOf = (el, old) => (el.dataset.touched || [...el.options].some((o) => o.defaultSelected) ? Number(el.value)
  : old);

const CHECKS = [['sLx', 'lx'], ['sRx', 'rx'], ['sFill', 'fill'], ['sLbl', 'lbl'], ['sBg', 'bg'], ['sRev', 'rev']];

function readDrawing(st) {
  const txt = field('sTxt');
  if (txt) st.txt = cutText(txt.value);
  const fs = field('sFs');
  if (fs) st.fs = fontSize(fs.value);
  const ls = field('sLs');
  if (ls) st.ls = ls.value;
  for (const [id, key] of CHECKS) {
    const box = field(id);
    if (box) st[key] = box.checked;
  }
  const w = body().querySelector('[data-wk="w"]');
  if (w) st.w = widthOf(w, st.w);
  for (const box of $$('#sBody [data-lon]')) if (st.lv?.[box.dataset.lon]) st.lv[box.dataset.lon].on = box.checked;
  for (const el of $$('#sBody [data-lv]')) {
    const l = st.lv?.[el.dataset.lv];
    if (l) l.v = levelOf(el.value, l.v);
  }
}

function readIndicator(inst, D) {
  for (const rowDef of D.p) {
    const el = field(`ip_${rowDef[0]}`);
    if (el) inst.p[rowDef[0]] = paramOf(el.value, rowDef, inst.p[rowDef[0]]);
  }
  for (const el of $$('#sBody [data-wk^="iw"]')) {
    const j = Number(el.dataset.wk.slice(2));
    if (j < SET.w.length) SET.w[j] = widthOf(el, SET.w[j]);
  }
  inst.c = [...SET.c];
  inst.w = [...SET.w];
  calcInd(inst);
  saveInds();
  renderILegend();
}

function close() {
  $('#setM').hidden = true;
  SET = null;
  S.ver++;
  const bar = $('#dbar');
  if (bar) bar.dataset.id = '';
}

/** "Saqlash": applies the working copy and closes; a drawing or indicator gone meanwhile keeps the dialog open. */
export function saveSet() {
  if (!SET) return;
  if (SET.kind === 'draw') {
    const d = S.draw.find((x) => x.id === SET.id);
    if (!d) return;
    readDrawing(SET.st);
    d.st = SET.st;
    saveStyle(d);
  } else {
    const inst = S.inds.find((x) => x.id === SET.id);
    if (!inst) return;
    readIndicator(inst, indDef(inst));
  }
  close();
}

/** "Standart": the built-in look at once, then the dialog again on it. */
export function resetSet() {
  if (!SET) return;
  if (SET.kind === 'draw') {
    const d = S.draw.find((x) => x.id === SET.id);
    if (!d) return;
    store.set(styleKey(d.type), null);
    d.st = { ...defStyle(d.type), txt: d.st.txt };
    call('dirty');
    S.ver++;
    openDSet(d);
    return;
  }
  const inst = S.inds.find((x) => x.id === SET.id);
  if (!inst) return;
  const D = indDef(inst);
  inst.p = defaultParams(D);
  inst.c = D.L.map(([, , c]) => c);
  inst.w = D.L.map(() => RESET_WIDTH);
  calcInd(inst);
  S.ver++;
  openISet(inst);
}

// A field the trader changed is marked, so that untouched lists keep what they could not show.
body()?.addEventListener('change', (e) => {
  if (e.target instanceof HTMLElement) e.target.dataset.touched = '1';
});
