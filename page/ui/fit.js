// Rows that must fit their width in every language and window: each turns on its shortening
// steps (classes whose rules drop or tighten its less needed parts) in a fixed order, only as far
// as its content still overflows, and takes them back when there is room again.
import { $ } from '../core/dom.js';
import { FIG, shapeOf } from '../core/figure.js';

/** The top bar tightens its spacing, then drops what its narrower windows drop, in the same order. */
export const TOP_STEPS = Object.freeze(['fit0', 'fit1', 'fit2', 'fit3', 'fit4', 'fit5']);
/** The account bar tightens its spacing, sets its labels in the interface face, then drops the
 * figures the screen shows elsewhere. */
export const ACBAR_STEPS = Object.freeze(['fit1', 'fit2', 'fit3']);
/** The record tabs tighten their spacing, drop the summary's label, set the tabs smaller, then
 * drop the summary, so that every tab stays in view. */
export const TABS_STEPS = Object.freeze(['fit1', 'fit2', 'fit3', 'fit4']);
/** The status bar tightens its spacing, then drops the server's name and the chart kit's label
 * (its link stays), so that the feed state and the link stay whole. */
export const STATUS_STEPS = Object.freeze(['fit1', 'fit2', 'fit3']);

const overflows = (el) => el.scrollWidth > el.clientWidth + 1;

/**
 * Turns on `steps` (classes of `el`) in order until `el` no longer overflows; answers how many.
 * Each step only narrows the row, so the search starts from the steps already on: a row that
 * fits tries one step fewer at a time, a row that overflows one more, each try one layout.
 */
export function fitSteps(el, steps) {
  let n = 0;
  while (n < steps.length && el.classList.contains(steps[n])) n++;
  for (const step of steps.slice(n)) if (el.classList.contains(step)) el.classList.remove(step);
  if (overflows(el)) {
    while (n < steps.length) {
      el.classList.add(steps[n++]);
      if (!overflows(el)) break;
    }
    return n;
  }
  while (n > 0) {
    el.classList.remove(steps[n - 1]);
    if (overflows(el)) {
      el.classList.add(steps[n - 1]);
      break;
    }
    n--;
  }
  return n;
}

// A row keeps the step counts found for the states it stood in, up to this many states.
const KNOWN_STATES = 32;

// Turns on the first `n` of `steps` (classes of `el`) and off the others, without measuring.
function setSteps(el, steps, n) {
  steps.forEach((step, i) => {
    if (el.classList.contains(step) !== i < n) el.classList.toggle(step, i < n);
  });
}

// A figure box and its text: a box is as wide as the shape of its text, whether its size has been
// fixed yet or not, so the box stands in the state by that shape alone.
const FIG_TEXT = new RegExp(`<${FIG}\\b[^>]*>([^<]*)`, 'g');

// What the row's fit follows, the steps left out: its markup (each live figure by the shape of its
// text alone), its other classes, the classes above it and its width. A row that comes back to a
// state it stood in (a chart tab switched to and back, its instrument name with it, the account
// figures moved meanwhile, measured or not yet) takes the steps found then, without trying them
// again, each try a layout of the page.
function stateOf(el, steps, width) {
  const own = [...el.classList].filter((c) => !steps.includes(c)).join(' ');
  const root = document.documentElement;
  const markup = el.innerHTML.replace(FIG_TEXT, (_, text) => `<${FIG}>${shapeOf(text)}`);
  return `${width}|${own}|${root.lang}|${root.className}|${document.body.className}|${markup}`;
}

/** Keeps `el` fitted whenever it or one of its children changes size, new children included. */
export function keepFitted(el, steps) {
  if (!el || typeof ResizeObserver !== 'function') return;
  // The sizes last seen by place (the row, then each child by its index) and the number of
  // children: a row rebuilt with children of the sizes their places had (the account bar on every
  // tick that moves a figure) is not measured again.
  const seen = new Map();
  let count = -1;
  const known = new Map();
  // Faces that finish loading change the widths of the same markup.
  document.fonts?.addEventListener?.('loadingdone', () => known.clear());
  const placeOf = (target) => (target === el ? -1 : Array.prototype.indexOf.call(el.children, target));
  const fit = () => {
    const state = stateOf(el, steps, seen.get(-1)?.split('x')[0]);
    if (known.has(state)) {
      setSteps(el, steps, known.get(state));
      return;
    }
    if (known.size >= KNOWN_STATES) known.clear();
    known.set(state, fitSteps(el, steps));
  };
  const sizes = new ResizeObserver((entries) => {
    let moved = count !== el.children.length;
    count = el.children.length;
    for (const { target, contentRect: r } of entries) {
      const place = placeOf(target);
      const size = `${r.width}x${r.height}`;
      if (seen.get(place) !== size) moved = true;
      seen.set(place, size);
    }
    if (moved) fit();
  });
  const watch = () => {
    sizes.disconnect();
    sizes.observe(el);
    for (const child of el.children) sizes.observe(child);
  };
  new MutationObserver(watch).observe(el, { childList: true });
  watch();
}

/** Starts fitting the top bar, the account bar, the record tabs and the status bar. */
export function startFitting() {
  keepFitted($('.top'), TOP_STEPS);
  keepFitted($('#acBar'), ACBAR_STEPS);
  keepFitted($('#tabs'), TABS_STEPS);
  keepFitted($('.status'), STATUS_STEPS);
}
