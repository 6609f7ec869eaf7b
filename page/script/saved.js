// The saved-script list as stored: its check and how a change finds its entry again in a list
// read afresh, which another window may have changed meanwhile.
import { cutName } from '../core/format.js';
import { isId, nextFreeId, renumberIds } from '../core/ids.js';
import { isArr, isInt, isObj, isStr } from '../core/store.js';
import { DEFAULT_NAME } from './run.js';

// A stored record as read: its id when it has one (lists stored before ids have none), and the
// revision a window wrote it with.
function readScript(r) {
  const out = { name: isStr(r.name) ? cutName(r.name) : DEFAULT_NAME, src: r.src };
  if (isId(r.id)) out.id = r.id;
  if (isInt(r.rev)) out.rev = r.rev;
  if (isStr(r.by)) out.by = r.by;
  if (isStr(r.uid)) out.uid = r.uid;
  return out;
}

// Records stored without an id (by a window of an older release) take the id of an equal record
// of `known`, the list as this window had it, so the same script keeps its id.
function adoptIds(list, known) {
  const taken = new Set(list.filter((r) => r.id !== undefined).map((r) => r.id));
  // The known records by their content, so thousands of records find their twins in one pass.
  const content = (r) => JSON.stringify([r.name, r.src]);
  const twins = new Map();
  for (const k of known) {
    const key = content(k);
    if (!twins.has(key)) twins.set(key, []);
    twins.get(key).push(k);
  }
  for (const r of list) {
    if (r.id !== undefined) continue;
    const twin = twins.get(content(r))?.find((k) => !taken.has(k.id));
    if (twin) {
      r.id = twin.id;
      taken.add(r.id);
    }
  }
  return list;
}

/**
 * The saved scripts of a stored value: records with a text; a missing name is the default one, a
 * long one is cut to the length a name keeps. With
 * `ids`, every record has an id of its own: one without takes that of an equal record of `known`,
 * else (like one with a repeated id) a number in order above the others. `dropped(index, field)`
 * hears of each record left out, and (with `field` "name") of each name cut.
 */
export function checkScripts(value, { ids = false, known = [], dropped = () => {} } = {}) {
  if (!isArr(value)) return [];
  const out = [];
  value.forEach((r, i) => {
    if (!isObj(r) || !isStr(r.src)) {
      dropped(i);
      return;
    }
    const read = ids ? readScript(r) : { name: isStr(r.name) ? cutName(r.name) : DEFAULT_NAME, src: r.src };
    if (isStr(r.name) && read.name.length < r.name.length) dropped(i, 'name');
    out.push(read);
  });
  return ids ? renumberIds(adoptIds(out, known)) : out;
}

/** A script added in two windows under one id: this window's under the next free one. */
export const freshScript = (r, taken) => ({ ...r, id: nextFreeId([...taken]) });

const same = (a, b) => Boolean(a && b) && a.name === b.name && a.src === b.src;

/**
 * The index in `list` of the saved script `rec` that stood at `at` when last read: the record of
 * its uid when it has one (another window's write may have given it another id), else of its id
 * when it has one, else that place when it still holds it, else the first equal record, else -1
 * (removed or changed elsewhere).
 */
export function findSaved(list, rec, at) {
  if (!rec) return -1;
  if (isStr(rec.uid)) return list.findIndex((r) => r.uid === rec.uid);
  if (rec.id !== undefined) return list.findIndex((r) => r.id === rec.id);
  if (same(list[at], rec)) return at;
  return list.findIndex((r) => same(r, rec));
}
