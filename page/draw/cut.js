// Overlay markup cut into its form and its values. Every attribute value of the overlay's markup is
// quoted and escaped and every text escaped, so its values are the quoted runs and the texts between
// tags, in the order of the nodes that hold them. Two markups of the same form differ in their values
// alone, and the nodes written from one take the other by the values that differ.
import { decode } from '../core/markup.js';

// What stands in the form for each kind of value.
const AT_ATTR = '"\u0001"';
const AT_TEXT = '>\u0002<';

/**
 * The markup's form, with its values taken out, and its values in order: each quoted run is an
 * attribute value, and each run of text between a '>' and the next '<' a text. Read in one pass,
 * from one quote or '>' to the next; a quote that no other closes, or a text that no tag follows,
 * stays in the form.
 */
export function cut(markup) {
  const values = [];
  let form = '';
  let from = 0;
  let quote = markup.indexOf('"');
  let close = markup.indexOf('>');
  while (quote >= 0 || close >= 0) {
    const atQuote = quote >= 0 && (close < 0 || quote < close);
    const at = atQuote ? quote : close;
    // The end of the value: the closing quote, or the '<' of the next tag.
    const end = atQuote ? markup.indexOf('"', at + 1)
      : markup[at + 1] === '<' ? -2 : markup.indexOf('<', at + 1);
    // -1: nothing closes it, nor any later one of its kind; -2: a '>' straight before a tag, no text.
    if (end === -1) {
      if (atQuote) quote = -1;
      else close = -1;
      continue;
    }
    if (end >= 0) {
      form += markup.slice(from, at) + (atQuote ? AT_ATTR : AT_TEXT);
      values.push(markup.slice(at + 1, end));
      from = end + 1;
    }
    const next = end >= 0 ? end + 1 : at + 1;
    if (quote >= 0 && quote < next) quote = markup.indexOf('"', next);
    if (close >= 0 && close < next) close = markup.indexOf('>', next);
  }
  return { form: form + markup.slice(from), values };
}

/**
 * The node that holds each of `values` (of a cut), as [element, attribute name] or [text node],
 * under `roots` and in them, in document order; null when the nodes do not answer to the values
 * one to one.
 */
export function placesIn(roots, values) {
  const places = [];
  const holds = (now) => places.length < values.length && decode(values[places.length]) === now;
  for (const root of roots) {
    const walk = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    for (let node = root; node; node = walk.nextNode()) {
      if (node.nodeType === Node.TEXT_NODE) {
        if (!holds(node.data)) return null;
        places.push([node]);
        continue;
      }
      for (const a of node.attributes) {
        if (!holds(a.value)) return null;
        places.push([node, a.name]);
      }
    }
  }
  return places.length === values.length ? places : null;
}

// The coordinates and sizes of the overlay's elements. A plain number of at most six figures is
// set on the element's own length: that skips parsing the attribute's text, and the attribute then
// reads back as the same text (a length holds a single-precision number, which keeps six figures).
const LENGTHS = new Set(['x', 'y', 'x1', 'y1', 'x2', 'y2', 'cx', 'cy', 'r', 'rx', 'ry', 'width', 'height']);
const PLAIN = /^-?\d+(?:\.\d+)?$/;
const MOST_FIGURES = 6;
const LENGTH_NUMBER = 1;

const figures = (v) => v.length - (v.includes('.') ? 1 : 0) - (v[0] === '-' ? 1 : 0);
const plainLength = (v) => figures(v) <= MOST_FIGURES && PLAIN.test(v);

// The length that holds the attribute `name` of `node` (a list's only item), or null.
function lengthOf(node, name) {
  const held = LENGTHS.has(name) ? node[name]?.baseVal : null;
  if (!held) return null;
  if (typeof held.numberOfItems === 'number') return held.numberOfItems === 1 ? held.getItem(0) : null;
  return typeof held.value === 'number' ? held : null;
}

// A place is [element, name, its length once looked up]: the length is kept until the attribute
// is set as text again, which may give it another.
function writeAttribute(place, value) {
  const [node, name] = place;
  if (plainLength(value)) {
    if (place[2] === undefined) place[2] = lengthOf(node, name);
    const length = place[2];
    if (length && length.unitType === LENGTH_NUMBER) {
      length.value = Number(value);
      return;
    }
  }
  node.setAttribute(name, value);
  place[2] = undefined;
}

/** Writes into `places` each value of `next` that differs from the one in `last` (two cuts' values). */
export function writeValues(places, last, next) {
  for (let i = 0; i < next.length; i++) {
    const v = next[i];
    if (v === last[i]) continue;
    const place = places[i];
    const value = v.includes('&') ? decode(v) : v;
    if (place.length === 1) place[0].data = value;
    else writeAttribute(place, value);
  }
}
