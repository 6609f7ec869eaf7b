// Live figures (prices, results, account figures, the clocks) each sit in a box of their own,
// `<tvk-fig>`. Once its text has been measured, the box keeps that width and height with layout and
// size containment: a new text then lays out the box alone, never the rows and panels around it.
// Figures are set in tabular digits, so a text of the same shape (the same characters in any order,
// any digits and signs) has the same width; a text of another shape takes the size the box was
// measured at for that shape before, or else lets the box follow its text until it is measured anew.

import { watchWrites } from './markup.js';

/** The tag of a live figure's box. */
export const FIG = 'tvk-fig';
/** An empty figure box, for markup. */
export const FIG_BOX = `<${FIG}></${FIG}>`;
/** A figure box holding the escaped text `html`, for markup. */
export const figHtml = (html) => `<${FIG}>${html}</${FIG}>`;

// The shape each fixed box holds its size for, and the last text found to have it.
const measured = new WeakMap();
// The sizes each box was measured at, by shape (the few it showed last): a box whose text goes back
// to a shape it had (a switch back to an instrument) takes that size again, measured no more.
let known = new WeakMap();
const KNOWN_MAX = 8;
// Boxes following their text until the observer measures them: a new text changes nothing for them,
// and a box hidden meanwhile is measured once it shows, with no work on the ticks before.
const waiting = new WeakSet();

/** What a figure's width follows: digits are tabular and the signs of the mono face as wide as a
 * digit, so any of them stands for all; the widths add up in any order (a price of another
 * instrument with its point elsewhere). */
export const shapeOf = (text) => [...text.replace(/[\d+\u2212-]/g, '0')].sort().join('');

// Digits and the signs, which any of them stands for in a shape.
const isFigureChar = (c) => (c >= 48 && c <= 57) || c === 43 || c === 45 || c === 0x2212;

/** Whether two texts have the same shape because they differ only in digits and signs in place:
 * a tick's new figure mostly does, and so needs no shape worked out. */
export function sameInPlace(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i++) {
    const x = a.charCodeAt(i);
    const y = b.charCodeAt(i);
    if (x !== y && !(isFigureChar(x) && isFigureChar(y))) return false;
  }
  return true;
}

/** The figure box that is an element's only child, or null. */
export function figBox(el) {
  const only = el.firstChild;
  return only && only === el.lastChild && only.localName === FIG ? only : null;
}

// A box following its text is measured by the observer after the layout that placed it, so no
// size is ever read in between; a box not shown yet reports no width and waits until it is.
function fixSizes(entries) {
  for (const { target: box, contentRect } of entries) {
    if (!box.isConnected) {
      sizes.unobserve(box);
      waiting.delete(box);
    }
    if (!(contentRect.width > 0)) continue;
    sizes.unobserve(box);
    waiting.delete(box);
    const text = box.textContent;
    fix(box, shapeOf(text), { width: `${contentRect.width}px`, height: `${contentRect.height}px` }, text);
  }
}

function remember(box, shape, size) {
  const byShape = known.get(box) ?? new Map();
  byShape.delete(shape);
  byShape.set(shape, size);
  if (byShape.size > KNOWN_MAX) byShape.delete(byShape.keys().next().value);
  known.set(box, byShape);
}

// The box holds that size for texts of that shape (its text among them), with containment.
function fix(box, shape, size, text) {
  box.style.width = size.width;
  box.style.height = size.height;
  if (!box.classList.contains('fixed')) box.classList.add('fixed');
  measured.set(box, { shape, text });
  remember(box, shape, size);
}

const sizes = typeof ResizeObserver === 'function' ? new ResizeObserver(fixSizes) : null;

// The box follows its text, with no fixed width and no containment, until it is measured.
function release(box) {
  measured.delete(box);
  box.classList.remove('fixed');
  box.style.removeProperty('width');
  box.style.removeProperty('height');
  sizes?.unobserve(box);
  sizes?.observe(box);
  if (sizes) waiting.add(box);
}

/**
 * Tells a figure box that its text changed (to `text`): a text of another shape takes the size the
 * box had for that shape, or has the box measured again.
 */
export function figChanged(box, text = box.textContent) {
  if (waiting.has(box)) return;
  const fit = measured.get(box);
  if (fit && sameInPlace(fit.text, text)) {
    fit.text = text;
    return;
  }
  const shape = shapeOf(text);
  if (fit?.shape === shape) {
    fit.text = text;
    return;
  }
  const size = known.get(box)?.get(shape);
  if (size) fix(box, shape, size, text);
  else release(box);
}

// Hosts holding the height of their only child, measured after each layout that changed it.
const heights = typeof ResizeObserver === 'function' ? new ResizeObserver((entries) => {
  for (const { target, borderBoxSize } of entries) {
    const host = target.parentElement;
    host.style.height = `${borderBoxSize[0].blockSize}px`;
    host.classList.add('fixed');
  }
}) : null;

/**
 * Makes `host` the root of its only child's layout: the host takes the child's height, measured after
 * each layout that changed it, and with its containment (the style sheet's `fixed`) nothing the
 * child does lays out the page around it.
 */
export function holdHeight(host) {
  const child = host?.firstElementChild;
  if (child) heights?.observe(child, { box: 'border-box' });
}

/** Has the figure boxes among `elements` (new markup) measured once they are laid out. */
export function figsAdded(elements) {
  for (const el of elements) if (el.localName === FIG) release(el);
}

watchWrites({ textChanged: (el) => el.localName === FIG && figChanged(el), added: figsAdded });

/** Measures every fixed box again (after the fonts changed, their widths no longer hold). */
export function remeasureFigs() {
  known = new WeakMap();
  for (const box of document.querySelectorAll(`${FIG}.fixed`)) release(box);
}

if (typeof document !== 'undefined' && document.fonts) document.fonts.addEventListener('loadingdone', remeasureFigs);
