// Markup written into an element by comparison with what it was given last: the same markup is
// not written again, and markup of the same form (the same elements and attributes, other values
// and texts) changes only the values and texts that differ, keeping every node. A redraw that
// moves figures and coordinates then builds and lays out no new nodes. An element rewritten by
// other code since is written whole again, even with the same markup.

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

// What each element was given last, with its nodes in the order of the markup; null where the
// nodes do not answer to the markup one to one (then it is always written whole).
const given = new WeakMap();

function textNodes(el) {
  const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
  const out = [];
  while (walk.nextNode()) out.push(walk.currentNode);
  return out;
}

function writeWhole(el, read) {
  el.innerHTML = read.html;
  const elements = [...el.querySelectorAll('*')];
  const texts = textNodes(el);
  const matches = elements.length === read.tags.length && elements.every((e, i) => e.localName === read.tags[i])
    && texts.length === read.texts.length && texts.every((n, i) => n.data === decode(read.texts[i]));
  given.set(el, { read, elements, texts: matches ? texts : null, count: el.childNodes.length });
}

// Nothing else has rewritten the element since: its nodes written last are still its own.
const untouched = (el, last) => el.childNodes.length === last.count && last.elements.every((n) => n.isConnected)
  && (last.texts ?? []).every((n) => n.isConnected);

// Untouched, and its nodes answer to the markup one to one, so values can be written into them.
const intact = (el, last) => last.texts && untouched(el, last);

function writeValues(last, read) {
  read.values.forEach((attrs, i) => {
    const before = last.read.values[i];
    attrs.forEach(([a, v], j) => {
      if (v !== undefined && v !== before[j][1]) last.elements[i].setAttribute(a, decode(v));
    });
  });
  read.texts.forEach((text, i) => {
    if (text !== last.read.texts[i]) last.texts[i].data = decode(text);
  });
  last.read = read;
}

/** Gives el the markup html, writing only what differs from the markup it was given last. */
export function setHtml(el, html) {
  if (!el) return;
  const last = given.get(el);
  if (last?.read.html === html && untouched(el, last)) return;
  const read = readMarkup(html);
  if (last && last.read.form === read.form && intact(el, last)) writeValues(last, read);
  else writeWhole(el, read);
}
