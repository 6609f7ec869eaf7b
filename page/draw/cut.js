// Overlay markup cut into its form and its values. Every attribute value of the overlay's markup is
// quoted and escaped and every text escaped, so its values are the quoted runs and the texts between
// tags, in the order of the nodes that hold them. Two markups of the same form differ in their values
// alone, and the nodes written from one take the other by the values that differ.
import { decode } from '../core/markup.js';

// What stands in the form for each kind of value.
const AT_ATTR = '"\u0001"';
const AT_TEXT = '>\u0002<';
const OPEN = 60;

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
      : markup.charCodeAt(at + 1) === OPEN ? -2 : markup.indexOf('<', at + 1);
    if (end === -1) {
      // Nothing closes it, nor any later one of its kind.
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

/** Writes into `places` each value of `next` that differs from the one in `last` (two cuts' values). */
export function writeValues(places, last, next) {
  for (let i = 0; i < next.length; i++) {
    const v = next[i];
    if (v === last[i]) continue;
    const [node, name] = places[i];
    const value = v.includes('&') ? decode(v) : v;
    if (name === undefined) node.data = value;
    else node.setAttribute(name, value);
  }
}
