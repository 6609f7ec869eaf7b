// Reading a stored list of records that carry an id: each read by its own reader, the first of an
// id kept. No DOM and no storage here.
import { isArr } from '../core/store.js';

/**
 * The records of a stored value that `readOne` accepts, in order, dropping a repeated id and the
 * ids in `taken`; `dropped(index)` hears of each record `readOne` refused. Anything but a list
 * reads as an empty list.
 */
export function readList(value, readOne, taken = [], dropped = () => {}) {
  if (!isArr(value)) return [];
  const seen = new Set(taken);
  const out = [];
  for (const [i, raw] of value.entries()) {
    const rec = readOne(raw);
    if (!rec) dropped(i);
    if (!rec || seen.has(rec.id)) continue;
    seen.add(rec.id);
    out.push(rec);
  }
  return out;
}
