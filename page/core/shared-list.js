// A stored list that every window of the terminal writes (layouts, templates, scripts). Each
// window keeps the list as it last read or wrote it; a write merges this window's changes into the
// list as stored at that moment, entry by entry, and stamps each entry it changed with a revision.
// The storage event brings the other windows' writes in: a write of ours that one of them did not
// know is merged again and written again, so nothing is marked saved that the store lacks.
// A stored text that is no list at all, or one whose read left entries out, is kept whole under a
// key of its own before anything is written over it, and the trader is told where.
import { toast } from './dom.js';
import { call } from './hooks.js';
import { STORED_DEPTH_MAX, adoptUids, byKey, entryWithId, keyOf, knows, mergeList, nextRev, readStoredList, sameContent, tagNew } from './list-merge.js';
import { PREFIX, store } from './store.js';

/**
 * Most entries a stored list takes a new one at: past it a new entry is refused, so every read and
 * write of the list stays short; entries stored already (by an imported settings file, by another
 * window) all stay.
 */
export const SHARED_MAX = 1000;

/** A stored list of `count` entries is full when a new one would pass `SHARED_MAX`. */
export const sharedFull = (count) => count >= SHARED_MAX;

// A stored list shorter than this is read whole at once: reading one entry ahead would save nothing.
const EARLY_MIN_CHARS = 64 * 1024;

/** This window's tag on the revisions it writes and the records it adds. */
const ME = Math.random().toString(36).slice(2, 10);
let added = 0;
const newUid = () => `${ME}.${++added}`;

// Entries are changed by replacing their fields, so a copy of each entry keeps two lists apart.
const copy = (list) => list.map((r) => ({ ...r }));

/** The key under which the n-th unreadable (or partly read) text of the stored list `key` is kept. */
export const unreadKey = (key, n = 1) => `${PREFIX}unread_${key}${n > 1 ? `.${n}` : ''}`;
// Each list keeps at most this many unreadable texts; past them the list is not written over.
const UNREAD_MAX = 20;

// A text that holds nothing to lose: an empty store or a written null.
const isBlank = (text) => text.trim() === '' || text.trim() === 'null';

/**
 * Keeps a stored text of list `key` that could not be read whole under a key of its own, once: a
 * copy of that very text kept already is found again, and one of another text is never written
 * over. Answers the key, or null when the store refused it.
 */
function keepUnread(key, text) {
  for (let n = 1; n <= UNREAD_MAX; n++) {
    const at = unreadKey(key, n);
    const there = store.raw.get(at);
    if (there === text) return at;
    if (there === null) return store.raw.set(at, text) ? at : null;
  }
  return null;
}

/**
 * A shared list under store key `key`. `opts.read(value, report, known)` checks a stored array into
 * records with ids (`report(index)` for each entry it drops; `known` is the list this window last
 * read or wrote); `opts.both` and `opts.fresh` are the merge's (see
 * `mergeList`); `opts.before(list)` puts changes this window holds elsewhere into its list before
 * another window's write is merged; `opts.after(list, moved)` shows a list changed by another
 * window's write; `opts.dropped(index, field, itemIndex, why)` reports, at the first read, each stored entry
 * (or item of its list `field`) that could not be read; `opts.dropRefused` see `write`;
 * `opts.lists` names the fields whose records are merged one by one, and so get uids too;
 * `opts.unreadable(where)` is the message shown and put in the journal when the stored text is no
 * list at all (`where`: the key that holds that text now); `opts.partlyRead(where)` the one shown
 * when a stored text whose read left entries (or items) out is kept whole, before this window
 * first writes over it (`where`: the key that keeps it).
 */
export function sharedList(key, opts) {
  const quiet = () => {};
  const read = (text, report = quiet) => {
    let left = false;
    const leave = (...at) => {
      left = true;
      report(...at);
    };
    const value = readStoredList(text, leave);
    if (value === null && text !== null && !isBlank(text)) {
      foundUnread(text);
      // Nothing of it can be read: this window's list stands for it, once it has one.
      if (base) return base;
    }
    const list = adoptUids(opts.read(value, leave, base ?? []), base ?? []);
    // What the read left out lives only in that text: it is kept before a write over it.
    if (left) partly = text;
    return list;
  };
  // Shows a message about the stored text and puts it in the journal.
  function tell(message) {
    if (!message) return;
    call('log', message, true);
    toast(message, true);
  }
  // The unreadable stored text not yet kept under a key of its own, and the last one reported.
  let unread = null;
  let told = null;
  function foundUnread(text) {
    if (text === told) return;
    told = text;
    const where = keepUnread(key, text);
    unread = where ? null : text;
    tell(opts.unreadable?.(where ?? PREFIX + key));
  }
  // Before a write over an unreadable text: kept first, else the write is refused.
  const unreadKept = () => unread === null || store.raw.get(PREFIX + key) !== unread || keepUnread(key, unread) !== null;
  // The last stored text whose read left anything out, until it is kept or no longer stored.
  let partly = null;
  // Before a write over such a text: kept whole first, else the write is refused.
  function partlyKept() {
    if (partly !== null && store.raw.get(PREFIX + key) === partly) {
      const where = keepUnread(key, partly);
      if (where === null) return false;
      tell(opts.partlyRead?.(where));
    }
    partly = null;
    return true;
  }
  let base = null;
  let mine = null;
  // The stored text that `base` was read from or written as: while the store holds it, `base` is
  // the stored list, and nothing needs reading.
  let baseText;
  const storedNow = () => {
    const text = store.raw.get(PREFIX + key);
    if (text === baseText) return base;
    // A list another window removed holds no entries. Read, it would give the defaults of a first
    // start, which the merge would take for that window's edits of this window's entries.
    return text === null ? [] : read(text);
  };
  // This window's written entries that no stored list has confirmed yet: the revision written,
  // and the entry as it stood before the first such write (absent for an entry it added).
  const pending = new Map();
  // The text this window last wrote or took in, once the store was found holding it. Only another
  // window's write can change the store after that, and its storage event forgets it.
  let heldText;

  // The one entry read ahead of the list (see `early`), as this window took it, and the stored
  // text it was read from.
  let ahead = null;
  let aheadText;

  function load() {
    if (mine) return;
    // Only the first read reports what it drops: later reads find the same entries again.
    baseText = store.raw.get(PREFIX + key);
    base = read(baseText, opts.dropped);
    // What this window shows of the entry read ahead is that entry as it was then.
    if (ahead) {
      const at = base.findIndex((r) => keyOf(r) === keyOf(ahead));
      if (at >= 0) base[at] = ahead;
      else base.push(ahead);
      // Another window wrote the list since: `base` is not the stored list then, and the next write
      // or take merges that window's version of the entry in.
      if (baseText !== aheadText) baseText = undefined;
      aheadText = undefined;
      ahead = null;
    }
    mine = copy(base);
  }

  /**
   * Before the list is first read: the entry with id `id`, read alone from a long stored list, so a
   * start-up needs no more than that entry. Null once the list is read, or when the entry cannot be
   * read alone (the caller then reads the list whole).
   */
  function early(id) {
    if (mine) return null;
    if (ahead) return ahead.id === id ? ahead : null;
    const text = store.raw.get(PREFIX + key);
    // Only the entry itself is checked here: the read of the whole list reports what else is wrong.
    const slice = text && text.length > EARLY_MIN_CHARS ? entryWithId(text, id) : null;
    if (!slice || slice[2] > STORED_DEPTH_MAX - 1) return null;
    let entry;
    try {
      [entry] = opts.read([JSON.parse(text.slice(slice[0], slice[1]))], () => {}, []);
    } catch {
      return null;
    }
    // Anything but that very entry, read as it is stored, leaves the list to be read whole.
    if (entry?.id !== id) return null;
    ahead = entry;
    aheadText = text;
    return ahead;
  }

  // Stamps every entry that differs from the stored one with this window's next revision; `was`
  // is the stored list by key.
  function stamp(list, stored, was) {
    const before = stored === base ? was : byKey(base);
    const kept = new Set();
    // How many stored keys the list keeps: all of them (a save that deletes nothing) leaves none to look for.
    let keptStored = 0;
    for (const rec of list) {
      const key = keyOf(rec);
      const old = was.get(key);
      if (!kept.has(key)) {
        kept.add(key);
        if (old !== undefined) keptStored++;
      }
      if (sameContent(rec, old)) continue;
      rec.rev = nextRev(old, rec);
      rec.by = ME;
      if (!pending.has(key)) pending.set(key, { pre: before.get(key) });
      pending.get(key).rev = rec.rev;
    }
    if (keptStored === was.size) return;
    for (const old of stored) {
      const key = keyOf(old);
      if (kept.has(key)) continue;
      if (!pending.has(key)) pending.set(key, { pre: before.get(key) ?? old });
      pending.get(key).gone = true;
    }
  }

  // Writes the merged list over `stored` (by key: `storedKeys`).
  function put(list, stored, storedKeys = byKey(stored)) {
    if (!unreadKept() || !partlyKept()) return false;
    unread = null;
    stamp(list, stored, storedKeys);
    let text;
    try {
      text = JSON.stringify(list);
    } catch {
      return false;
    }
    if (!store.raw.set(PREFIX + key, text)) return false;
    base = copy(list);
    baseText = text;
    mine = copy(list);
    return true;
  }

  // The records of an entry's lists (a layout's drawings) are tagged as the entries are. A list
  // the entry shares with its last version read or written (`known`) holds nothing new.
  function tagNewItems(known) {
    for (const rec of mine) {
      for (const field of opts.lists) {
        const items = rec[field];
        if (!Array.isArray(items) || !items.length) continue;
        const was = known.get(keyOf(rec))?.[field];
        if (items !== was) tagNew(byKey(was ?? []), items, newUid);
      }
    }
  }

  /**
   * Applies `change` to this window's list, merges the result into the stored list and writes it.
   * Answers `{ taken, moved }`: whether the store took it, and the ids of this window's entries
   * that the merge gave new ones. A refused write keeps the change in this window's list for the
   * next write, unless `opts.dropRefused` (a save the trader repeats by hand).
   */
  function write(change) {
    load();
    const stored = storedNow();
    const before = opts.dropRefused ? copy(mine) : null;
    change?.(mine);
    const known = byKey(base);
    tagNew(known, mine, newUid);
    if (opts.lists?.length) tagNewItems(known);
    const { list, moved } = mergeList(base, mine, stored, { mineWins: true, both: opts.both, fresh: opts.fresh, baseKeys: known });
    // The stored list is the one last read or written, mostly: its keys are known already.
    const taken = put(list, stored, stored === base ? known : byKey(stored));
    if (!taken && before) mine = before;
    return { taken, moved };
  }

  // The version an entry is merged from: this window's last read or write, unless the stored list
  // was written without knowing that write, which then counts as not written yet.
  function mergeBase(stored) {
    const from = byKey(base);
    const now = byKey(stored);
    for (const [key, p] of pending) {
      const rec = now.get(key);
      // A record this window deleted comes back on purpose when written again since (its revision grew).
      const known = p.gone ? !rec || (rec.rev ?? 0) > (p.pre?.rev ?? 0) : Boolean(rec) && knows(rec, p, ME);
      if (!known) {
        if (p.pre === undefined) from.delete(key);
        else from.set(key, p.pre);
      }
    }
    return [...from.values()];
  }

  /**
   * Takes in a list another window wrote (`text`, the list as stored now when absent); writes
   * again at once when it lacks a change of this window.
   */
  function take(text = store.raw.get(PREFIX + key)) {
    load();
    if (text === baseText) return new Map();
    const stored = read(text);
    opts.before?.(mine);
    const { list, moved } = mergeList(mergeBase(stored), mine, stored, { mineWins: false, both: opts.both, fresh: opts.fresh });
    const now = byKey(stored);
    for (const [k] of pending) {
      const rec = list.find((r) => keyOf(r) === k);
      if (sameContent(rec, now.get(k))) pending.delete(k);
    }
    base = stored;
    baseText = text;
    // A text that could not be read is written over with this window's list (once it is kept).
    if (sameContent(list, stored) && text !== told) {
      mine = copy(stored);
      pending.clear();
    } else {
      mine = copy(list);
      put(mine, stored);
    }
    opts.after?.(mine, moved);
    return moved;
  }

  globalThis.addEventListener?.('storage', (e) => {
    // A key of null: the whole store was cleared.
    if (e.key !== PREFIX + key && e.key !== null) return;
    heldText = undefined;
    if (e.newValue != null) take(e.newValue);
  });

  return {
    /** This window's list, read from the store at its first use. */
    get list() {
      load();
      return mine;
    },
    write,
    take,
    early,
    /**
     * Whether a write of this window still waits for a stored list that holds it: while the store
     * holds the very text this window last wrote or took in, there is nothing to write again.
     */
    get unconfirmed() {
      if (pending.size === 0 || heldText === baseText) return false;
      if (store.raw.get(PREFIX + key) !== baseText) return true;
      heldText = baseText;
      return false;
    },
  };
}
