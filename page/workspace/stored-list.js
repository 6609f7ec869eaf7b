// Reading a stored list of records that carry an id: each read by its own reader, each kept under
// an id of its own. No DOM and no storage here.
import { isArr } from '../core/store.js';
import { ownUids } from '../core/list-merge.js';

/**
 * The items of a stored list that pass `check`, in order; `drop(index)` hears of each other one.
 * The list itself when every item passes.
 */
export function itemsThat(list, check, drop) {
  if (list.every(check)) return list;
  return list.filter((item, j) => {
    if (!check(item)) drop(j);
    return check(item);
  });
}

/**
 * The records of a stored value that `readOne(raw, report)` accepts, in order; a repeated id, or
 * one of `taken`, is replaced by the one `fresh(rec, ids)` gives (`ids`: every id in use), and a
 * repeated uid left off, so the next write stores every record as itself. `dropped(index)` hears
 * of each record `readOne` refused, `dropped(index, ...at)` of each part of one it reported left
 * out. Anything but a list reads as an empty list.
 */
export function readList(value, readOne, { taken = [], fresh, dropped = () => {} }) {
  if (!isArr(value)) return [];
  const read = [];
  value.forEach((raw, i) => {
    const rec = readOne(raw, (...at) => dropped(i, ...at));
    if (rec) read.push(rec);
    else dropped(i);
  });
  const ids = new Set([...taken, ...read.map((rec) => rec.id)]);
  const seen = new Set(taken);
  return ownUids(read).map((rec) => {
    const own = seen.has(rec.id) ? fresh(rec, ids) : rec;
    ids.add(own.id);
    seen.add(own.id);
    return own;
  });
}
