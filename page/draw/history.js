// The drawing history behind the undo and redo buttons: each step is the JSON text of the whole
// drawing list as it stood before a change.
import { $ } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { sameContent } from '../core/list-merge.js';
import { S, bump } from '../core/state.js';
import { isStr } from '../core/store.js';
import { CNT } from '../trading/records.js';

export const UNDO_MAX = 100;

/** Enables each button while its stack holds a step. */
export function updUR() {
  const u = $('#undoBtn');
  const r = $('#redoBtn');
  if (u) u.disabled = S.undo.length === 0;
  if (r) r.disabled = S.redo.length === 0;
}

/**
 * Records the drawings just before a change (`before`, their text taken earlier, when the change
 * began before it was known to be one); a new change drops the steps that were undone.
 */
export function pushUndo(before = JSON.stringify(S.draw)) {
  S.undo.push(before);
  if (S.undo.length > UNDO_MAX) S.undo.splice(0, S.undo.length - UNDO_MAX);
  S.redo = [];
  call('dirty');
  updUR();
}

// Moves one step from `from` to the drawings, the drawings going onto `to`.
function step(from, to) {
  if (!from.length) return;
  to.push(JSON.stringify(S.draw));
  S.draw = JSON.parse(from.pop());
  S.sel = null;
  bump();
  call('dirty');
  updUR();
  call('renderWid');
}

export const undo = () => step(S.undo, S.redo);
export const redo = () => step(S.redo, S.undo);

// A drawing's content apart from the id and the uid it is known by.
const body = (d) => {
  const { id, uid, ...rest } = d;
  return rest;
};
const sameBody = (a, b) => a !== undefined && b !== undefined && sameContent(body(a), body(b));

// One step with the other window's changes carried in (see `rebaseHistory`).
function rebaseStep(step, { wasById, nowById, nowUids, ids, added }) {
  const out = [];
  for (const d of step) {
    const held = wasById.get(d.id);
    if (!held || (isStr(d.uid) && isStr(held.uid) && d.uid !== held.uid)) {
      // A drawing this window deleted since the step, unless the other window's change of it
      // outlived the delete (it is among the added ones then); an id another drawing has now takes a new one.
      if (!nowUids.has(d.uid)) out.push(nowById.has(d.id) ? { ...d, id: CNT.DID++ } : d);
      continue;
    }
    const id = ids.get(d.id);
    // Gone: the other window deleted it.
    if (id === null) continue;
    const now = nowById.get(id);
    // Changed in the other window: its version; otherwise the step's own, under the id and uid it has now.
    out.push(sameBody(now, held) ? { ...d, id, ...(isStr(now.uid) ? { uid: now.uid } : {}) } : now);
  }
  return [...out, ...added];
}

/**
 * Carries another window's changes of the drawings into every step, so an undo never takes them
 * back: `was` the drawings as this window held them, `now` the same after a merge with that
 * window's write, `ids` the id each drawing of `was` has in `now` (null for one gone). A drawing
 * that window added, changed or deleted is so in every step too (the one a drag in progress keeps
 * for its first move among them), and this window's own drawings follow the ids the merge gave them.
 */
export function rebaseHistory(was, now, ids) {
  const nowById = new Map(now.map((d) => [d.id, d]));
  const reached = new Set(ids.values());
  const added = now.filter((d) => !reached.has(d.id));
  const changed = was.some((d) => ids.get(d.id) !== d.id || !sameBody(d, nowById.get(d.id)));
  if (!added.length && !changed) return;
  const nowUids = new Set(now.filter((d) => isStr(d.uid)).map((d) => d.uid));
  const plan = { wasById: new Map(was.map((d) => [d.id, d])), nowById, nowUids, ids, added };
  const rebase = (text) => JSON.stringify(rebaseStep(JSON.parse(text), plan));
  S.undo = S.undo.map(rebase);
  S.redo = S.redo.map(rebase);
  if (typeof S.drag?.before === 'string') S.drag.before = rebase(S.drag.before);
}

/** Forgets every step (a layout was loaded). */
export function clearHistory() {
  S.undo = [];
  S.redo = [];
  updUR();
}
