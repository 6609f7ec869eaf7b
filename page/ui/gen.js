// The generic dialog `#genM` that the name prompt and the properties, template, picture, alert,
// access-code and shortcut dialogs share: one use at a time, with its OK action `GCB` and what
// the use does when the dialog goes.
import { $ } from '../core/dom.js';
import { tr } from '../core/i18n.js';

/** The OK action of the dialog's present use, a function without arguments, or null. */
export let GCB = null;
let onHide = null;

/**
 * Shows the dialog: `title` as text (already translated), `body` and `foot` as markup of source
 * texts (translated here), `ok` its OK action or null, `width` the box width ("" for the default),
 * `hide` run once when the dialog goes, however it goes.
 */
export function openGen({ title, body, foot, ok = null, width = '', hide = null }) {
  onHide?.();
  $('#gTitle').textContent = title;
  $('#gBody').innerHTML = body;
  $('#gFoot').innerHTML = foot;
  $('#genM .mbox').style.width = width;
  GCB = ok;
  onHide = hide;
  $('#genM').hidden = false;
  tr($('#gBody'));
  tr($('#gFoot'));
}

/** The dialog went (OK, cancel, Escape, backdrop): the action is dropped and the use tidies up. */
export function clearGen() {
  GCB = null;
  const hide = onHide;
  onHide = null;
  $('#genM .mbox').style.width = '';
  hide?.();
}
