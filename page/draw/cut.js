// Overlay markup cut into its form and its values. Every attribute value of the overlay's markup is
// quoted and escaped and every text escaped, so its values are the quoted runs and the texts between
// tags, in the order of the nodes that hold them. Two markups of the same form differ in their values
// alone, and the nodes written from one take the other by the values that differ.
import { decode } from '../core/markup.js';

// What stands in the form for each kind of value.
const AT_ATTR = '"\u0001"';
const AT_TEXT = '>\u0002<';
const TAG_OPEN = 60;

// Reads the markup in one pass, from one quote or '>' to the next; a quote that no other closes, or
// a text that no tag follows, stays in the form. Without `before`: its cut, each value with the
// piece of form before it and its kind. With `before`, a cut of another markup: the values of this
// one when every piece and kind is that one's, else null, and no form is put together.
function scan(markup, before = null) {
  const values = [];
  const pieces = before ? before.pieces : [];
  const kinds = before ? before.kinds : [];
  let form = '';
  let from = 0;
  let quote = markup.indexOf('"');
  let close = markup.indexOf('>');
  while (quote >= 0 || close >= 0) {
    const atQuote = quote >= 0 && (close < 0 || quote < close);
    const at = atQuote ? quote : close;
    // The end of the value: the closing quote, or the '<' of the next tag.
    const end = atQuote ? markup.indexOf('"', at + 1)
      : markup.charCodeAt(at + 1) === TAG_OPEN ? -2 : markup.indexOf('<', at + 1);
    // -1: nothing closes it, nor any later one of its kind; -2: a '>' straight before a tag, no text.
    if (end === -1) {
      if (atQuote) quote = -1;
      else close = -1;
      continue;
    }
    if (end >= 0) {
      const piece = markup.slice(from, at);
      if (!before) {
        pieces.push(piece);
        kinds.push(atQuote);
        form += piece + (atQuote ? AT_ATTR : AT_TEXT);
      } else if (kinds[values.length] !== atQuote || pieces[values.length] !== piece) {
        return null;
      }
      values.push(markup.slice(at + 1, end));
      from = end + 1;
    }
    const next = end >= 0 ? end + 1 : at + 1;
    if (quote >= 0 && quote < next) quote = markup.indexOf('"', next);
    if (close >= 0 && close < next) close = markup.indexOf('>', next);
  }
  const tail = markup.slice(from);
  if (!before) return { form: form + tail, values, pieces, kinds, tail };
  if (values.length !== pieces.length || tail !== before.tail) return null;
  return { form: before.form, values, pieces, kinds, tail };
}

/**
 * The markup's form, with its values taken out, and its values in order: each quoted run is an
 * attribute value, and each run of text between a '>' and the next '<' a text.
 */
export const cut = (markup) => scan(markup);

/**
 * The cut of `markup` when its form is that of the cut `before`, else null: the form is checked
 * piece by piece as the markup is read rather than put together and compared whole.
 */
export const cutAs = (markup, before) => scan(markup, before);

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
// Six figures take at most eight characters with the point and the sign: a path or a list is
// turned away by its length before it is read.
const plainLength = (v) => v.length <= MOST_FIGURES + 2 && PLAIN.test(v) && figures(v) <= MOST_FIGURES;

// The length that holds the attribute `name` of `node` (a list's only item) as a plain number, or null.
function lengthOf(node, name) {
  const held = LENGTHS.has(name) ? node[name]?.baseVal : null;
  if (!held) return null;
  const length = typeof held.numberOfItems === 'number' ? (held.numberOfItems === 1 ? held.getItem(0) : null)
    : held;
  return length?.unitType === LENGTH_NUMBER ? length : null;
}

// A place is [element, name, its plain length once looked up]: the length is kept until the
// attribute is set as text again, which may give it another, or another unit; a number set on it
// keeps its unit.
function writeAttribute(place, value) {
  const [node, name] = place;
  if (plainLength(value)) {
    if (place[2] === undefined) place[2] = lengthOf(node, name);
    const length = place[2];
    if (length) {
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
