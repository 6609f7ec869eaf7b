// The drawing history behind the undo and redo buttons: each step is the JSON text of the whole
// drawing list as it stood before a change.
import { $ } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { S, bump } from '../core/state.js';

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

/** Forgets every step (a layout was loaded). */
export function clearHistory() {
  S.undo = [];
  S.redo = [];
  updUR();
}
