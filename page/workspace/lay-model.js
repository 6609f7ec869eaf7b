// Saved chart layouts as records: reading a stored list with its checks, and the next free id.
// No DOM and no storage here; the layouts room hands in the checks of the tables it knows.
import { cutName } from '../core/format.js';
import { nextFreeId, renumberIds } from '../core/ids.js';
import { isArr, isInt, isNum, isObj, isStr } from '../core/store.js';
import { copyStored, mergeFields, ownUids } from '../core/list-merge.js';
import { isSavedInd } from '../chart/ind-model.js';
import { itemsThat } from './stored-list.js';

export const FIRST_NAME = 'Nomsiz';
export const FIRST_LAYOUT = Object.freeze({ id: 1, name: FIRST_NAME });

/** The name a new layout gets: kept in the source language, so it shows in whatever language is current. */
export const newLayName = (id) => `${FIRST_NAME} ${id}`;

const GIVEN_NAME = new RegExp(`^${FIRST_NAME}( \\d+)?$`);

/** A layout's name as shown: a name the terminal gave in `translate`'s language, a trader's own as typed. */
export function shownLayName(name, translate) {
  const m = GIVEN_NAME.exec(name);
  return m ? translate(FIRST_NAME) + (m[1] ?? '') : name;
}

// The fields of a layout's view, each with its check.
const VIEW_FIELDS = Object.freeze(['sym', 'tf', 'type']);

/**
 * A checked copy of one stored layout, or null when it has no whole-number id. A missing name
 * takes the first layout's, and a long one is cut to the length a name keeps; a field that fails
 * its check (`checks.sym`, `checks.tf`, `checks.type`) is left out; `checks.draws`, when given,
 * reads the drawing list (without it the list keeps its records as stored, to be read when the
 * layout is loaded, and loses what is no record at all). What the stored text holds that the
 * record leaves out (an item of the drawing or indicator list, the tail of a name, a field's value
 * that fails its check) is reported to `report(field, index, why)`. The revision a window wrote it with is kept.
 */
export function readLayout(l, checks, report = () => {}) {
  if (!isObj(l) || !isInt(l.id)) return null;
  const out = { id: l.id, name: isStr(l.name) && l.name.trim() ? cutName(l.name) : FIRST_NAME };
  if (isStr(l.name) && out.name.length < l.name.length) report('name');
  // An indexed walk of one table: a read of thousands of layouts makes no list of these for each.
  for (let i = 0; i < VIEW_FIELDS.length; i++) {
    const field = VIEW_FIELDS[i];
    if (checks[field](l[field])) out[field] = l[field];
    else if (l[field] !== undefined && l[field] !== null) report(field);
  }
  if (isArr(l.draw)) {
    out.draw = checks.draws ? checks.draws(l.draw) : itemsThat(l.draw, isObj, (j) => report('draw', j, 'not an object'));
  }
  if (isArr(l.inds)) out.inds = copyStored(itemsThat(l.inds, isSavedInd, (j) => report('inds', j)));
  if (isNum(l.saved)) out.saved = l.saved;
  if (isInt(l.rev)) out.rev = l.rev;
  if (isStr(l.by)) out.by = l.by;
  if (isStr(l.uid)) out.uid = l.uid;
  return out;
}

/**
 * The layouts of a stored value: the good entries in order, each under an id of its own (a
 * repeated id, one below 1 or beyond the largest believed renumbered to a free one, a repeated uid
 * left off), so no id can stand for two layouts and each is written back as itself.
 * Null when the value is no list or holds no good entry, so the caller can fall back to what it has.
 * `dropped(index)` hears of each entry left out as unreadable, `dropped(index, field, itemIndex, why)`
 * of each item of its list `field` left out.
 */
export function readLayouts(value, checks, dropped = () => {}) {
  if (!isArr(value)) return null;
  const out = [];
  // One reporter for every entry, told which entry it reads: the read reports only while it runs.
  let at = 0;
  const report = (...part) => dropped(at, ...part);
  for (; at < value.length; at++) {
    if (!(at in value)) continue;
    const l = readLayout(value[at], checks, report);
    if (l) out.push(l);
    else dropped(at);
  }
  renumberIds(ownUids(out));
  return out.length ? out : null;
}

/** One above the largest id of every list given, or the smallest free id past the largest believed. */
export const nextId = (...lists) => nextFreeId(lists.flat().map((l) => l.id));

/**
 * A layout changed in two windows, merged: each field from the window that changed it, the
 * drawings one by one, a drawing added in both under one id kept twice under two ids.
 */
export function mergeLayout(base, mine, theirs, mineWins) {
  return mergeFields(base, mine, theirs, mineWins, { draw: { fresh: (d, taken) => ({ ...d, id: nextFreeId([...taken]) }) } });
}

/** A layout added in two windows under one id: this window's under the next free id. */
export const freshLayout = (l, taken) => ({ ...l, id: nextFreeId([...taken]) });
