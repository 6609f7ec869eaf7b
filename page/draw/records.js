// Reading drawings that come from outside the running page (a stored layout, an imported settings
// file): each is checked field by field before it reaches the chart. A drawing with a wrong type,
// instrument, point, colour or line style is dropped; a missing or odd style field takes the
// tool's default and an unknown emoji the default emoji; a repeated or bad id takes a new one.
import { maxId, renumberIds } from '../core/ids.js';
import { isArr, isBool, isColor, isNum, isObj, isStr } from '../core/store.js';
import { isPriceOf, isSym } from '../market/instruments.js';
import { EMO, NO_DRAWING, NP_FREE, NP_PATH, TOOLS, baseStyle, isTool } from './catalogue.js';

const LINE_STYLES = ['solid', 'dash', 'dot'];
const LONG_SHORT_POINTS = 3;
const MIN_FREE_POINTS = 2;

/**
 * Most drawings a layout holds, over all its instruments: every change stores them all and keeps a
 * copy of them all for undo, and the object tree lists a chart's.
 */
export const DRAWS_MAX = 1000;

/** Most characters and lines a drawing's text keeps. */
export const TEXT_MAX = 2000;
export const TEXT_LINES = 50;

// An anchor: a finite time and a price the instrument may stand at.
const isPoint = (sym) => (p) => isObj(p) && isNum(p.t) && isPriceOf(sym, p.p);
const isLevel = (l) => isObj(l) && isNum(l.v) && isColor(l.c);

// Style fields with their checks; a field that fails keeps the tool's default.
const STYLE_CHECKS = {
  w: (v) => isNum(v) && v > 0 && v <= 20,
  fill: isBool,
  op: (v) => isNum(v) && v >= 0 && v <= 1,
  lx: isBool,
  rx: isBool,
  lbl: isBool,
  bg: isBool,
  rev: isBool,
  txt: isStr,
  fs: (v) => isNum(v) && v >= 0 && v <= 200,
};

/** How many points a drawing of that tool keeps; [least, most]. */
function pointRange(type) {
  const np = TOOLS[type].np;
  if (np === NP_PATH || np === NP_FREE) return [MIN_FREE_POINTS, Infinity];
  if (type === 'long' || type === 'short') return [LONG_SHORT_POINTS, LONG_SHORT_POINTS];
  return [np, np];
}

/** Why a drawing cannot be read, or null when it can. */
export function drawingFault(d) {
  if (!isObj(d)) return 'not an object';
  if (!isTool(d.type) || NO_DRAWING.includes(d.type)) return 'type';
  if (!isSym(d.sym)) return 'sym';
  if (!isArr(d.pts) || !d.pts.every(isPoint(d.sym))) return 'pts';
  const [least] = pointRange(d.type);
  if (d.pts.length < least) return 'pts';
  if (d.st != null) {
    if (!isObj(d.st)) return 'st';
    if ('c' in d.st && !isColor(d.st.c)) return 'st.c';
    if ('ls' in d.st && !LINE_STYLES.includes(d.st.ls)) return 'st.ls';
    if ('lv' in d.st && !(isArr(d.st.lv) && d.st.lv.every(isLevel))) return 'st.lv';
  }
  return null;
}

/**
 * A drawing's text as kept: its first TEXT_MAX characters, of which the first TEXT_LINES lines
 * (a line break being "\n" or "\r\n").
 */
export function cutText(text) {
  let out = String(text ?? '');
  if (out.length > TEXT_MAX) out = out.slice(0, TEXT_MAX);
  let at = -1;
  for (let n = 0; n < TEXT_LINES; n++) {
    at = out.indexOf('\n', at + 1);
    if (at < 0) return out;
  }
  return out.slice(0, out[at - 1] === '\r' ? at - 1 : at);
}

/** A tool's built-in style with the fields of `st` that pass their checks merged over it; a long text is cut. */
export function readStyle(type, st, defaults) {
  const out = baseStyle(type, defaults);
  if (!isObj(st)) return out;
  if (isColor(st.c)) out.c = st.c;
  if (LINE_STYLES.includes(st.ls)) out.ls = st.ls;
  for (const [k, check] of Object.entries(STYLE_CHECKS)) if (check(st[k])) out[k] = st[k];
  out.txt = cutText(out.txt);
  if (out.lv && isArr(st.lv) && st.lv.length && st.lv.every(isLevel)) out.lv = st.lv.map((l) => ({ v: l.v, c: l.c, on: l.on !== false }));
  if (type === 'emoji') out.emo = EMO.includes(st.emo) ? st.emo : defaults.emo;
  return out;
}

/**
 * A fresh, checked copy of one drawing, or null. `defaults` gives the theme's text colour and the
 * default emoji that a style without its own takes.
 */
export function readDrawing(d, defaults) {
  if (drawingFault(d)) return null;
  const [, most] = pointRange(d.type);
  const out = { id: d.id, sym: d.sym, type: d.type, pts: d.pts.slice(0, most).map(({ t, p }) => ({ t, p })),
    st: readStyle(d.type, d.st, defaults) };
  if (d.hidden === true) out.hidden = true;
  // The uid the layout's stored list merges it by, when a save has given it one.
  if (isStr(d.uid)) out.uid = d.uid;
  return out;
}

/**
 * Reads a list of drawings: `draws` holds the good ones in order, each with an id of its own (a
 * repeated id, one a refused record carries, or one that is no whole number from 1 to the largest
 * believed, gets a new one above the kept ones; a uid a refused record carries is left off),
 * `bad` the [index, fault] of each dropped one, `refused` each dropped record that is an object,
 * as given, `cut` the index of each whose text was cut, `over` how many good ones past DRAWS_MAX
 * were left out (the first ones are kept). Anything but a list reads as an empty list.
 */
export function readDraws(list, defaults) {
  const draws = [];
  const bad = [];
  const refused = [];
  const cut = [];
  if (!isArr(list)) return { draws, bad, refused, cut, over: 0 };
  list.forEach((d, i) => {
    const fault = drawingFault(d);
    if (fault) {
      bad.push([i, fault]);
      if (isObj(d)) refused.push(d);
      return;
    }
    const read = readDrawing(d, defaults);
    if (isStr(d.st?.txt) && read.st.txt !== d.st.txt) cut.push(i);
    draws.push(read);
  });
  const over = Math.max(0, draws.length - DRAWS_MAX);
  draws.length -= over;
  // A refused record kept beside the drawings is merged by its id and uid: none may stand for two.
  const refusedUids = new Set(refused.map((d) => d.uid).filter(isStr));
  for (const d of draws) if (refusedUids.has(d.uid)) delete d.uid;
  renumberIds(draws, refused.map((d) => d.id));
  return { draws, bad, refused, cut, over };
}

const placeOf = (d) => `${d.type}|${d.sym}|${JSON.stringify(d.pts)}`;

/**
 * The id each drawing of `was` carries in `now`, the same drawings read again after a merge with
 * another window's write (which gives a new drawing of this window a new id where that window's
 * took its id), or null for one that is gone: the drawing with its uid, else one of the same tool,
 * instrument and points (under its own id first), else the one under its id.
 */
export function mergedIds(was, now) {
  const byUid = new Map();
  const byId = new Map();
  const byPlace = new Map();
  for (const d of now) {
    if (isStr(d.uid)) byUid.set(d.uid, d);
    byId.set(d.id, d);
    const key = placeOf(d);
    if (!byPlace.has(key)) byPlace.set(key, []);
    byPlace.get(key).push(d);
  }
  const used = new Set();
  const ids = new Map();
  for (const d of was) {
    let found = byUid.get(d.uid);
    if (!isStr(d.uid)) {
      const same = byPlace.get(placeOf(d)) ?? [];
      found = same.find((x) => x.id === d.id) ?? same.find((x) => !used.has(x)) ?? byId.get(d.id);
    }
    if (found) used.add(found);
    ids.set(d.id, found?.id ?? null);
  }
  return ids;
}

/**
 * The drawing id counter once `draws` are taken in: above every good id among them and never
 * below `counter`, so the next drawing made never takes an id in use.
 */
export const drawCounter = (counter, draws) => Math.max(counter, maxId(draws.map((d) => d.id)) + 1);
