// Three-way merge of stored lists of records that carry an id: this window's list against the list
// as stored now, both compared with the version this window last read or wrote. Used by every
// stored list that several windows write (layouts, templates, scripts), and reading such a list
// within the depth its formats need. No DOM and no storage here.

// The revision fields a write stamps on an entry; they say who wrote it, not what it holds.
const isStamp = (k) => k === 'rev' || k === 'by';

// Equal values, whatever order their keys were written in (readers and writers build records in
// different orders); the plain JSON texts answer most pairs at native speed. `top` leaves out the
// revision fields of an entry (only an entry has them: a drawing's style has a `rev` of its own).
function same(a, b, top) {
  if (a === b) return true;
  if (a === null || b === null || typeof a !== 'object' || typeof b !== 'object') return false;
  // What the fields answer alone spares the texts of two large records: a copy whose fields are the
  // very same values, or a plain field of another value (a save's time).
  const shallow = shallowAnswer(a, b, top);
  if (shallow !== undefined) return shallow;
  if (JSON.stringify(a) === JSON.stringify(b)) return true;
  if (Array.isArray(a) || Array.isArray(b)) {
    // The items of a list of entries are entries themselves.
    return Array.isArray(a) && Array.isArray(b) && a.length === b.length && a.every((x, i) => same(x, b[i], top));
  }
  const keys = (o) => Object.keys(o).filter((k) => o[k] !== undefined && !(top && isStamp(k)));
  const ka = keys(a);
  return ka.length === keys(b).length && ka.every((k) => b[k] !== undefined && same(a[k], b[k], false));
}

/**
 * A deep copy of a value read from JSON: ten times quicker than `structuredClone` on the small
 * records a stored list holds thousands of. A `__proto__` key (no record of the page has one) is
 * left out, so the copy keeps its plain prototype.
 */
export function copyStored(v) {
  if (v === null || typeof v !== 'object') return v;
  if (Array.isArray(v)) return v.map(copyStored);
  const out = {};
  // A for-in walk: a stored value's prototype adds no key, and the walk makes no list of keys.
  for (const k in v) {
    if (k === '__proto__') continue;
    const x = v[k];
    // A plain value is its own copy: no call for each of the thousands a long list holds.
    out[k] = x !== null && typeof x === 'object' ? copyStored(x) : x;
  }
  return out;
}

// A value whose JSON text is itself: two of them of one kind differ exactly when their texts do.
const isPlain = (v) => typeof v === 'string' || typeof v === 'boolean' || Number.isFinite(v);

// True when every field (every item of a list) is the very same value on both sides, false when
// one plain field differs (as the texts and the field-by-field comparison would find), else
// undefined: the texts decide.
function shallowAnswer(a, b, top) {
  const list = Array.isArray(a);
  if (list !== Array.isArray(b)) return undefined;
  if (list) {
    if (a.length !== b.length) return false;
    return a.every((x, i) => x === b[i]) ? true : undefined;
  }
  // Both hold the same keys, and every one but the revision fields the same value. For-in walks
  // (records add no key through their prototype) make no list of keys for each of thousands.
  let identical = true;
  let count = 0;
  for (const k in a) {
    count++;
    if (!Object.hasOwn(b, k)) identical = false;
    if (top && isStamp(k)) continue;
    const x = a[k];
    const y = b[k];
    if (x === y) continue;
    identical = false;
    if (isPlain(x) && typeof y === typeof x && isPlain(y)) return false;
  }
  if (!identical) return undefined;
  for (const k in b) count--;
  return count === 0 ? true : undefined;
}

/** Whether two records (or absent ones, `undefined`) hold the same content, their revisions left out. */
export const sameContent = (a, b) => (a === undefined || b === undefined ? a === b : same(a, b, true));

/**
 * One value merged: the side that changed it from `base`; when both did, `mine` if `mineWins`
 * (this window's write is the later one), else `theirs`.
 */
export function pick(base, mine, theirs, mineWins) {
  if (sameContent(mine, base)) return theirs;
  if (sameContent(theirs, base)) return mine;
  return mineWins ? mine : theirs;
}

/**
 * What a record is merged by: its `uid`, given once when a window first writes it and never
 * changed, else (a record of an older release, a drawing) its id. Two ids are one key exactly
 * when their texts are one; an id whose text is a number's own is keyed by that number, as maps
 * of thousands of records take numbers far quicker than texts made for them.
 */
export function keyOf(rec) {
  if (typeof rec.uid === 'string') return `u${rec.uid}`;
  const id = rec.id;
  if (typeof id === 'number' && !Number.isNaN(id)) return id;
  const text = `${id}`;
  const n = Number(text);
  return !Number.isNaN(n) && String(n) === text ? n : `i${text}`;
}

/** The records of a list (none for null) by `keyOf`; a later record of one key stands for it. */
export function byKey(list) {
  const keyed = new Map();
  for (const r of list ?? []) keyed.set(keyOf(r), r);
  return keyed;
}

/**
 * Gives every record of `mine` whose key `known` (a version of the list `byKey`) lacks and that
 * has no `uid` yet the one `tag()` makes, in place: from then on it is merged as itself, whatever
 * id it comes to carry.
 */
export function tagNew(known, mine, tag) {
  for (const rec of mine) if (rec.uid === undefined && !known.has(keyOf(rec))) rec.uid = tag();
  return mine;
}

/**
 * Leaves off, in place, the `uid` of each record whose uid an earlier one of `list` carries (a
 * copied entry): each is then merged as a record of its own.
 */
export function ownUids(list) {
  const seen = new Set();
  for (const rec of list) {
    if (typeof rec.uid !== 'string') continue;
    if (seen.has(rec.uid)) delete rec.uid;
    else seen.add(rec.uid);
  }
  return list;
}

/**
 * Records without a `uid` (written by an older release, which drops it) take the one of the record
 * of `known` under the same id, in place, so they are merged as the records they were.
 */
export function adoptUids(list, known) {
  const byIdKnown = new Map(known.filter((r) => typeof r.uid === 'string').map((r) => [r.id, r.uid]));
  const used = new Set(list.map((r) => r.uid));
  for (const rec of list) {
    const uid = byIdKnown.get(rec.id);
    if (rec.uid === undefined && uid !== undefined && !used.has(uid)) {
      rec.uid = uid;
      used.add(uid);
    }
  }
  return list;
}

/**
 * Merges three versions of a list of records, in the stored list's order with this window's new
 * records after it; records are matched by `keyOf`. `opts.mineWins` says which side a record
 * changed on both takes (`opts.both(base, mine, theirs, mineWins)` merges such a record field by
 * field instead). Two different records under one id stay two: `opts.fresh(rec, takenIds)` gives
 * the later one in the list (this window's, as its new records come last) a new id;
 * `opts.baseKeys` is `byKey(base)` where the caller holds it already. Answers `{ list, moved }`,
 * `moved` mapping each such old id to its new one.
 */
export function mergeList(base, mine, theirs, { mineWins = true, both, fresh, baseKeys } = {}) {
  const b = baseKeys ?? byKey(base);
  const m = byKey(mine);
  const list = [];
  // Their keys: those of `base` where theirs is that very list (a save over the list last read).
  const stored = theirs === base ? b : new Set();
  for (const t of theirs ?? []) {
    const key = keyOf(t);
    if (stored !== b) stored.add(key);
    const old = b.get(key);
    const own = m.get(key);
    if (own === undefined) {
      // Deleted here: a record they changed meanwhile outlives the delete, so no work is lost.
      if (old === undefined || !sameContent(t, old)) list.push(t);
    } else if (old === undefined) {
      // Added on both sides: one record under one id (a different one takes a new id below).
      if (sameContent(own, t) || typeof t.uid === 'string') list.push(pick(old, own, t, mineWins));
      else list.push(t, own);
    } else if (sameContent(own, old)) {
      // Unchanged here (most records of a long list): theirs, as `pick` would answer, compared once.
      list.push(t);
    } else if (sameContent(t, old) || !both) {
      list.push(pick(old, own, t, mineWins));
    } else {
      list.push(both(old, own, t, mineWins));
    }
  }
  for (const own of mine ?? []) {
    const key = keyOf(own);
    if (stored.has(key)) continue;
    const old = b.get(key);
    // Deleted on their side: kept only when changed here since (the change outlives the delete).
    if (old === undefined || !sameContent(own, old)) list.push(own);
  }
  return renumber(list, fresh);
}

// Two records under one id: the later one takes the id `fresh` gives it.
function renumber(list, fresh) {
  const moved = new Map();
  // Every id of the list, made at the first id seen twice (most merges find none).
  let taken = null;
  const seen = new Set();
  const out = list.map((rec) => {
    if (!seen.has(rec.id) || !fresh) {
      seen.add(rec.id);
      return rec;
    }
    taken ??= new Set(list.map((r) => r.id));
    const next = fresh(rec, taken);
    taken.add(next.id);
    seen.add(next.id);
    moved.set(rec.id, next.id);
    return next;
  });
  return { list: out, moved };
}

/**
 * One record changed on both sides, merged field by field with `pick`; the fields named in
 * `lists` are lists of records with ids, merged entry by entry with their own `opts`.
 */
export function mergeFields(base, mine, theirs, mineWins, lists = {}) {
  const out = {};
  const keys = new Set([...Object.keys(theirs), ...Object.keys(mine)]);
  for (const k of keys) {
    if (isStamp(k)) continue;
    const value = lists[k] && Array.isArray(mine[k]) && Array.isArray(theirs[k])
      ? mergeList(base[k] ?? [], mine[k], theirs[k], { ...lists[k], mineWins }).list
      : pick(base[k], mine[k], theirs[k], mineWins);
    if (value !== undefined) out[k] = value;
  }
  return out;
}

/**
 * The revision a write gives an entry: above the one stored and above this window's own, tagged
 * with the writer, so a window tells a later write from its own one that was overwritten.
 */
export const nextRev = (stored, own) => Math.max(stored?.rev ?? 0, own?.rev ?? 0) + 1;

/**
 * Whether `stored` was written knowing this window's write `own`: its revision is higher, or is
 * that very write.
 */
export const knows = (stored, own, me) => (stored.rev ?? 0) > own.rev || (stored.rev === own.rev && stored.by === me);

// Deeper than any stored list of the page needs: a layout's drawing style levels are seven deep.
export const STORED_DEPTH_MAX = 16;

// Calls `visit(index, code)` for each bracket of a JSON text that stands outside its strings;
// `visit` answers false to stop the walk.
function walkBrackets(text, visit) {
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text.charCodeAt(i);
    if (inString) {
      if (c === 92) i++;
      else if (c === 34) inString = false;
    } else if (c === 34) {
      inString = true;
    } else if ((c === 91 || c === 123 || c === 93 || c === 125) && visit(i, c) === false) {
      return false;
    }
  }
  return true;
}

const opens = (c) => c === 91 || c === 123;

/**
 * Whether a parsed value nests deeper than `max` levels. The walk goes no deeper than `max`, so
 * however deep the value, the stack stays short.
 */
function depthOver(value, max) {
  if (value === null || typeof value !== 'object') return false;
  if (max < 1) return true;
  // Only a list or a record can nest: no call for each plain value of the thousands a long list holds.
  if (Array.isArray(value)) {
    for (let i = 0; i < value.length; i++) {
      const v = value[i];
      if (v !== null && typeof v === 'object' && depthOver(v, max - 1)) return true;
    }
    return false;
  }
  for (const k in value) {
    const v = value[k];
    if (v !== null && typeof v === 'object' && depthOver(v, max - 1)) return true;
  }
  return false;
}

// An entry too deep loses the items of its lists that are too deep (a drawing, an indicator),
// each reported; an entry still too deep after that is left out whole.
function withinDepth(entry, i, dropped) {
  if (Array.isArray(entry)) return null;
  const out = { ...entry };
  for (const [field, items] of Object.entries(entry)) {
    // Only a list of records (drawings, indicators) loses single items.
    if (!Array.isArray(items) || !items.every((item) => item !== null && typeof item === 'object' && !Array.isArray(item))) continue;
    out[field] = items.filter((item, j) => {
      const deep = depthOver(item, STORED_DEPTH_MAX - 3);
      if (deep) dropped(i, field, j);
      return !deep;
    });
  }
  return depthOver(out, STORED_DEPTH_MAX - 1) ? null : out;
}

/**
 * A stored JSON text read as a list, or null when absent (null) or no JSON list. Parts nested
 * deeper than the formats allow are left out: an item of an entry's list reported to
 * `dropped(index, field, itemIndex)`, a whole entry to `dropped(index)`.
 */
export function readStoredList(text, dropped) {
  if (text === null) return null;
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (!Array.isArray(value)) return null;
  // The parsed value, not the text: a walk of the text's characters costs far more than one of its values.
  if (!depthOver(value, STORED_DEPTH_MAX)) return value;
  const out = [];
  value.forEach((entry, i) => {
    const kept = depthOver(entry, STORED_DEPTH_MAX - 1) ? withinDepth(entry, i, dropped) : entry;
    if (kept === null) dropped(i);
    else out.push(kept);
  });
  return out;
}

/**
 * The first top-level entry of a JSON list text that begins with id `id` (see `leadingId`), as
 * [start, end, depth] (end exclusive, depth of the entry itself), found without parsing; null when
 * none comes before the text stops being a list of objects. The walk ends at that entry: whether
 * the rest of the text is whole is for the read of the list to tell.
 */
export function entryWithId(text, id) {
  let depth = 0;
  let start = -1;
  let most = 0;
  let opened = false;
  let found = null;
  walkBrackets(text, (i, c) => {
    if (!opens(c)) {
      depth--;
      if (depth === 1 && leadingId(text, start) === id) found = [start, i + 1, most];
      return depth >= 0 && found === null;
    }
    depth++;
    if (depth === 1) {
      if (opened || c !== 91) return false;
      opened = true;
      return true;
    }
    if (depth === 2) {
      start = i;
      most = 1;
      return c === 123;
    }
    most = Math.max(most, depth - 1);
    return true;
  });
  return found;
}

// The id a stored entry's text begins with (`{"id":N,…`, as every writer of the page puts it), or null.
function leadingId(text, start) {
  const m = /^\{\s*"id"\s*:\s*(\d{1,15})[,}\s]/.exec(text.slice(start, start + 40));
  return m ? Number(m[1]) : null;
}
