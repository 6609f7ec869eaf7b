// Markup written into an element by comparison with what it was given last: the same markup is
// not written again, and markup of the same form (the same elements and attributes, other values
// and texts) changes only the values and texts that differ, keeping every node. A redraw that
// moves figures and coordinates then builds and lays out no new nodes. An element rewritten by
// other code since is written whole again, even with the same markup.

// Live figure boxes (core/figure.js) are told of their new texts and of new boxes; that module
// hands in its hooks, so this one stands alone.
let figures = { textChanged() {}, added() {} };

/** Takes the hooks that the texts and elements written are passed to. */
export function watchWrites(hooks) {
  figures = hooks;
}

// A start tag with its attributes, an end tag, or a text. Every variable value passes `esc`, so a
// quote or an angle bracket never stands inside one.
const TOKEN = /<(\/?)([^\s/>]+)([^>]*)>|([^<]+)/g;
const ATTR = /([^\s=/]+)(?:="([^"]*)")?/g;
const ENTITY = { '&amp;': '&', '&lt;': '<', '&gt;': '>', '&quot;': '"', '&#39;': "'" };
/** The text an escaped attribute value or text of the markup stands for. */
export const decode = (s) => s.replace(/&(?:amp|lt|gt|quot|#39);/g, (e) => ENTITY[e]);

// The form of the markup (its tags and attribute names), and its values and texts in order.
function readMarkup(html) {
  const form = [];
  const tags = [];
  const values = [];
  const texts = [];
  for (const [, end, name, rest, text] of html.matchAll(TOKEN)) {
    if (text !== undefined) {
      form.push('#');
      texts.push(text);
    } else if (end) {
      form.push(`/${name}`);
    } else {
      const attrs = [...rest.matchAll(ATTR)].map(([, a, v]) => [a, v]);
      form.push(`${name} ${attrs.map(([a, v]) => (v === undefined ? `${a}!` : a)).join(' ')}`);
      tags.push(name);
      values.push(attrs);
    }
  }
  return { form: form.join('>'), tags, values, texts, html };
}

// What each place was given last, with its nodes in the order of the markup; null where the
// nodes do not answer to the markup one to one (then it is always written whole). A place is an
// element's whole content, kept under the element, or the run of its nodes after one of its
// children (`after`), kept under that child.
const given = { whole: new WeakMap(), after: new WeakMap() };

const lastOf = ({ el, after }) => (after ? given.after.get(after) : given.whole.get(el));
const keep = ({ el, after }, record) => (after ? given.after.set(after, record) : given.whole.set(el, record));

// The place's nodes straight under its element.
function topNodes({ el, after }) {
  const out = [];
  for (let n = after ? after.nextSibling : el.firstChild; n; n = n.nextSibling) out.push(n);
  return out;
}

function textNodes(el) {
  const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  const out = [];
  while (walk.nextNode()) out.push(walk.currentNode);
  return out;
}

function fill(place, html) {
  const { el, after } = place;
  if (!after) {
    el.innerHTML = html;
    return;
  }
  while (after.nextSibling) el.removeChild(after.nextSibling);
  el.insertAdjacentHTML('beforeend', html);
}

function writeWhole(place, read) {
  fill(place, read.html);
  const tops = topNodes(place);
  const elements = tops.flatMap((n) => (n.nodeType === Node.ELEMENT_NODE ? [n, ...n.querySelectorAll('*')] : []));
  const texts = tops.flatMap((n) => (n.nodeType === Node.TEXT_NODE ? [n]
    : n.nodeType === Node.ELEMENT_NODE ? textNodes(n) : []));
  const matches = elements.length === read.tags.length && elements.every((e, i) => e.localName === read.tags[i])
    && texts.length === read.texts.length && texts.every((n, i) => n.data === decode(read.texts[i]));
  keep(place, { read, elements, texts: matches ? texts : null, count: tops.length });
  figures.added(elements);
}

// Nothing else has rewritten the place since: its nodes written last are still its own.
const untouched = (place, last) => topNodes(place).length === last.count && last.elements.every((n) => n.isConnected)
  && (last.texts ?? []).every((n) => n.isConnected);

// Untouched, and its nodes answer to the markup one to one, so values can be written into them.
const intact = (place, last) => last.texts && untouched(place, last);

function writeValues(last, read) {
  read.values.forEach((attrs, i) => {
    const before = last.read.values[i];
    attrs.forEach(([a, v], j) => {
      if (v !== undefined && v !== before[j][1]) last.elements[i].setAttribute(a, decode(v));
    });
  });
  read.texts.forEach((text, i) => {
    if (text === last.read.texts[i]) return;
    const node = last.texts[i];
    node.data = decode(text);
    figures.textChanged(node.parentNode);
  });
  last.read = read;
}

function write(place, html) {
  const last = lastOf(place);
  if (last?.read.html === html && untouched(place, last)) return;
  const read = readMarkup(html);
  if (last && last.read.form === read.form && intact(place, last)) writeValues(last, read);
  else writeWhole(place, read);
}

/** Gives el the markup html, writing only what differs from the markup it was given last. */
export function setHtml(el, html) {
  if (el) write({ el, after: null }, html);
}

/**
 * Gives the nodes of el after its child `after`, up to el's end, the markup html, writing only
 * what differs from the markup they were given last.
 */
export function setHtmlAfter(el, after, html) {
  if (el && after?.parentNode === el) write({ el, after }, html);
}
