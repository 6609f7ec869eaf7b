// Saved chart layouts as records: reading a stored list with its checks, and the next free id.
// No DOM and no storage here; the layouts room hands in the checks of the tables it knows.
import { isArr, isInt, isNum, isObj, isStr } from '../core/store.js';
import { readList } from './stored-list.js';

export const FIRST_NAME = 'Nomsiz';
export const FIRST_LAYOUT = Object.freeze({ id: 1, name: FIRST_NAME });

const isSavedInd = (rec) => isObj(rec) && isStr(rec.k);

/**
 * A checked copy of one stored layout, or null when it has no whole-number id. A missing name
 * takes the first layout's; a field that fails its check (`checks.sym`, `checks.tf`,
 * `checks.type`) is left out; `checks.draws` reads the drawing list.
 */
export function readLayout(l, checks) {
  if (!isObj(l) || !isInt(l.id)) return null;
  const out = { id: l.id, name: isStr(l.name) && l.name.trim() ? l.name : FIRST_NAME };
  if (checks.sym(l.sym)) out.sym = l.sym;
  if (checks.tf(l.tf)) out.tf = l.tf;
  if (checks.type(l.type)) out.type = l.type;
  if (isArr(l.draw)) out.draw = checks.draws(l.draw);
  if (isArr(l.inds)) out.inds = structuredClone(l.inds.filter(isSavedInd));
  if (isNum(l.saved)) out.saved = l.saved;
  return out;
}

/**
 * The layouts of a stored value: the good entries in order, a repeated id kept once. Null when the
 * value is no list or holds no good entry, so the caller can fall back to what it has.
 */
export function readLayouts(value, checks) {
  const out = readList(value, (l) => readLayout(l, checks));
  return out.length ? out : null;
}

/** One above the largest id of every list given. */
export function nextId(...lists) {
  return Math.max(0, ...lists.flat().map((l) => l.id)) + 1;
}
