// The saved-script list as stored: its check and how a change finds its entry again in a list
// read afresh, which another window may have changed meanwhile.
import { cutName } from '../core/format.js';
import { isArr, isObj, isStr } from '../core/store.js';
import { DEFAULT_NAME } from './run.js';

/**
 * The saved scripts of a stored value: records with a text; a missing name is the default one and
 * a long one is cut to the length a name keeps.
 */
export function checkScripts(value) {
  if (!isArr(value)) return [];
  return value.filter((r) => isObj(r) && isStr(r.src))
    .map((r) => ({ name: isStr(r.name) ? cutName(r.name) : DEFAULT_NAME, src: r.src }));
}

const same = (a, b) => Boolean(a && b) && a.name === b.name && a.src === b.src;

/**
 * The index in `list` of the saved script `rec` that stood at `at` when last read: that place when
 * it still holds it, else the first equal record, else -1 (removed or changed elsewhere).
 */
export function findSaved(list, rec, at) {
  if (!rec) return -1;
  if (same(list[at], rec)) return at;
  return list.findIndex((r) => same(r, rec));
}
