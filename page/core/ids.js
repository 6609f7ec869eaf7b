// Ids of records read from outside the running page (a store, a layout, an imported file). Ids
// stay far inside the integers a number holds exactly, so one above the largest is always new.

/** Largest record id believed. */
export const MAX_ID = 1e15;

/** A whole number from 1 to `MAX_ID`. */
export const isId = (v) => Number.isSafeInteger(v) && v >= 1 && v <= MAX_ID;

/** The largest of the ids that pass `isId`, 0 for none; a loop, as a long list spread into `Math.max` overflows the stack. */
export function maxId(ids) {
  let most = 0;
  for (const id of ids) if (isId(id) && id > most) most = id;
  return most;
}

/** One above the largest id given, or the smallest free one once that passes `MAX_ID`. */
export function nextFreeId(ids) {
  const next = maxId(ids) + 1;
  if (next <= MAX_ID) return next;
  const taken = new Set(ids);
  let id = 1;
  while (taken.has(id)) id++;
  return id;
}

/**
 * Gives every record an id of its own, in place and in order: the first record with a good id
 * keeps it; a repeated or bad id, or one of `reserved`, is renumbered above the kept ones (into
 * the smallest free ids once that passes `MAX_ID`), so no id can stand for two records.
 */
export function renumberIds(records, reserved = []) {
  const taken = new Set(reserved.filter(isId));
  const renumber = [];
  for (const r of records) {
    if (isId(r.id) && !taken.has(r.id)) taken.add(r.id);
    else renumber.push(r);
  }
  let next = maxId(taken);
  let free = 1;
  for (const r of renumber) {
    if (next < MAX_ID) {
      r.id = ++next;
    } else {
      while (taken.has(free)) free++;
      r.id = free;
    }
    taken.add(r.id);
  }
  return records;
}
