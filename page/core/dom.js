// Element lookup and the passing message (toast) of the page.
import { figBox, figChanged } from './figure.js';
import { keepText, t } from './i18n.js';

/** The first element matching the selector, or null. */
export const $ = (sel) => document.querySelector(sel);

/** Every element matching the selector, as a plain array. */
export const $$ = (sel) => Array.from(document.querySelectorAll(sel));

// A lone text node takes the new text in place, so the element keeps its node and only the text
// is laid out again.
function replaceText(el, text) {
  const only = el.firstChild;
  if (text !== '' && only && only === el.lastChild && only.nodeType === Node.TEXT_NODE) only.data = text;
  else el.textContent = text;
}

/**
 * Gives an element that text when it differs. An element holding a live figure's box (core/figure.js)
 * gives the text to its box.
 */
export function writeText(el, text) {
  const box = figBox(el);
  const to = box ?? el;
  const only = to.firstChild;
  // A figure is mostly one text node, read without gathering the text of the whole subtree.
  const now = only && only === to.lastChild && only.nodeType === Node.TEXT_NODE ? only.data : to.textContent;
  if (now === text) return;
  replaceText(to, text);
  if (box) figChanged(box, text);
}

/**
 * A line of cells built once (elements each holding a lone text or figure box): gives each cell its
 * text and its look (`setLook(cell, look)`: a class, a colour) only where they differ from what the
 * line records as written last, so a cell that keeps its figure is not even read.
 */
export function writeCells(line, texts, looks, setLook) {
  line.cells.forEach((cell, i) => {
    if (line.texts[i] !== texts[i]) {
      writeText(cell, texts[i]);
      line.texts[i] = texts[i];
    }
    if (line.looks[i] !== looks[i]) {
      setLook(cell, looks[i]);
      line.looks[i] = looks[i];
    }
  });
}

/**
 * Gives an element, when there is one, that attribute value when it differs: the same value written
 * again would still lay it out anew.
 */
export function writeAttr(el, name, value) {
  if (el && el.getAttribute(name) !== value) el.setAttribute(name, value);
}

/** How long after a dialog opens its field takes the focus: by then the dialog shows. */
export const FOCUS_MS = 20;

/** Focuses the field a moment after its dialog opened; `select` selects its text too. */
export function focusSoon(input, select = false) {
  setTimeout(() => {
    input?.focus();
    if (select) input?.select();
  }, FOCUS_MS);
}

/** How long a toast stays up. */
export const TOAST_MS = 3000;

let hideTimer = null;

/** Shows one message for 3000 ms; a new one replaces it and restarts the time. */
export function toast(message, bad = false) {
  const el = document.getElementById('toast');
  if (!el) return;
  const look = bad ? ' bad' : '';
  keepText(el, message);
  el.hidden = false;
  el.className = `toast show${look}`;
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    el.className = `toast${look}`;
  }, TOAST_MS);
}

/** The error toast of a save that the storage refused. */
export function toastRefused() {
  toast(t("Saqlanmadi: brauzer xotirasi to'lgan yoki yozishga ruxsat bermadi."), true);
}

/** The toast after a save: `message` when the store took the write, else the refusal, never shown as done. */
export function toastSaved(taken, message) {
  if (taken) toast(message);
  else toastRefused();
}

/** Toast plus, inside the desktop shell, a system notification; a failing notifier is ignored. */
export function __qzNT(message, bad = false) {
  toast(message, bad);
  try {
    if (typeof window.__qzN === 'function') window.__qzN(message);
  } catch {
    // The notification is optional: the toast has already shown the message.
  }
}
