// Writing live figures into cells found by id: the per-second refresh changes only what differs
// and never rebuilds the markup around them.

import { writeText } from '../core/dom.js';

const byId = (id) => document.getElementById(id);

/** Sets an element's text when it differs; answers the element, or null when it is absent. */
export function setText(id, text) {
  const el = byId(id);
  if (el) writeText(el, text);
  return el;
}

/** Gives an element that text and that whole class list, each when it differs. */
export function writeCell(el, text, cls) {
  writeText(el, text);
  if (el.className !== cls) el.className = cls;
}

/** Sets an element's text and its whole class list when either differs. */
export function setCell(id, text, cls) {
  const el = byId(id);
  if (el) writeCell(el, text, cls);
  return el;
}

/** Switches the rise and fall classes of an element, keeping its other classes. */
export function setRise(el, up) {
  el?.classList.toggle('up', up);
  el?.classList.toggle('down', !up);
}

/**
 * Writes text already in the interface language; the document translation passes it by,
 * so it is never translated twice.
 */
export function setOwnText(el, text) {
  if (!el) return;
  if (!el.hasAttribute('data-notr')) el.setAttribute('data-notr', '');
  writeText(el, text);
}

/** Shows or hides an element by its `hidden` attribute. */
export function show(id, on) {
  const el = byId(id);
  if (el && el.hidden !== !on) el.hidden = !on;
}
