// Overlay markup cut into its form and its values. Every attribute value of the overlay's markup is
// quoted and escaped and every text escaped, so its values are the quoted runs and the texts between
// tags, in the order of the nodes that hold them. Two markups of the same form differ in their values
// alone, and the nodes written from one take the other by the values that differ.
import { decode } from '../core/markup.js';

// An attribute value, or a text between two tags.
const VALUE = /"([^"]*)"|>([^<]+)</;
// What stands in the form for each kind of value.
const AT_ATTR = '"\u0001"';
const AT_TEXT = '>\u0002<';

/** The markup's form, with its values taken out, and its values in order. */
export function cut(markup) {
  const bits = markup.split(VALUE);
  const values = [];
  let form = bits[0];
  for (let i = 1; i < bits.length; i += 3) {
    const attr = bits[i];
    values.push(attr ?? bits[i + 1]);
    form += (attr === undefined ? AT_TEXT : AT_ATTR) + bits[i + 2];
  }
  return { form, values };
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
