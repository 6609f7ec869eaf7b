// The language system in the page: the current language, `t`/`fm` for texts the script builds,
// `tr`/`trAll` for the texts and attributes standing in the document, and the start-up choice
// of language from the stored code.
import { call } from './hooks.js';
import { store } from './store.js';
import { TR } from './dict/index.js';
import * as L from './lang.js';

// Recording of every text passed to `t`/`fm`, for collecting what the dictionary must cover.
if (typeof location !== 'undefined' && location.hash === '#rec') window.__keys = new Set();

// The Russian and English lookups (with the compiled templates) are built when one of those
// languages is first used, not at every start.
let split = null;
const parts = () => (split ??= L.splitDict(TR));

let protCache = { keys: undefined, re: L.protPattern() };

// The instrument symbols come from the market room once it has loaded.
function prot() {
  const keys = call('instrumentKeys');
  if (keys !== protCache.keys) protCache = { keys, re: L.protPattern(Array.isArray(keys) ? keys : []) };
  return protCache.re;
}

export const latOld = (s) => L.latOld(s, prot());
export const latNew = (s) => L.latNew(s, prot());
export const cyr = (s) => L.cyr(s, prot());
export const dictF = (D, ix) => L.dictF(D, ix, parts().PAT);

// A dictionary language's lookup, built on its first text.
function lazyDict(ix) {
  let look = null;
  return (s) => (look ??= dictF(ix ? parts().EN : parts().RU, ix))(s);
}

const TRANSLATE_BY_LANG = { uz: latOld, lat: latNew, cyr, ru: lazyDict(0), en: lazyDict(1) };

/** The five interface languages by code, in menu order: { code, html, label, btn, f }. */
export const LANGS = Object.freeze(Object.fromEntries(L.LANG_DEFS.map((d) => [d.code,
  Object.freeze({ ...d, f: TRANSLATE_BY_LANG[d.code] })])));

/** The current interface language code. */
export let LANG = 'uz';

/** Makes `code` the current language; answers false (and changes nothing) for an unknown code. */
export function useLang(code) {
  if (!Object.hasOwn(LANGS, code)) return false;
  LANG = code;
  return true;
}

// What the current language made of each source text lately: the renders ask for the same texts on
// every tick, and the rules would transliterate or look up the whole text again each time. Kept
// for one language and one set of protected symbols.
const TEXTS_MAX = 2048;
let texts = { lang: null, prot: null, made: new Map() };

function translated(s) {
  const re = prot();
  if (texts.lang !== LANG || texts.prot !== re) texts = { lang: LANG, prot: re, made: new Map() };
  let text = texts.made.get(s);
  if (text === undefined) {
    text = LANGS[LANG].f(s);
    if (texts.made.size >= TEXTS_MAX) texts.made.clear();
    texts.made.set(s, text);
  }
  return text;
}

function record(text) {
  if (typeof window !== 'undefined' && window.__keys instanceof Set) window.__keys.add(text);
}

// How the recent texts were made: each text that `t` or `fm` gave, with its source text or its
// template and arguments (an argument that was itself such a text by its own source). A place that
// keeps a text beyond a language switch (the status line, the ticket's line, a toast, the journal)
// takes its source from here when it receives the text, so it can show it again, whole, in the
// next language; a trader's own names and the figures go back in as they were given.
const MADE_MAX = 4096;
const made = new Map();
const SOURCES = new WeakSet();

function remember(text, source) {
  SOURCES.add(source);
  made.delete(text);
  made.set(text, source);
  if (made.size > MADE_MAX) made.delete(made.keys().next().value);
  return text;
}

const sourceArg = (a) => (typeof a === 'string' && made.has(a) ? made.get(a) : a);

/** A source text in the current language. */
export function t(s) {
  if (typeof s !== 'string') return s;
  record(s);
  const text = translated(s);
  // The renders ask for the same texts again and again: a text known by this source stays as it is.
  const known = made.get(text);
  return known?.s === s && !known.low ? text : remember(text, Object.freeze({ s }));
}

/** A source text in the current language in lower case, as it reads inside a sentence. */
export function tLow(s) {
  if (typeof s !== 'string') return s;
  return remember(t(s).toLowerCase(), Object.freeze({ s, low: true }));
}

/** A source template in the current language, "{n}" filled with the n-th argument as given. */
export function fm(tpl, ...args) {
  if (typeof tpl !== 'string') return tpl;
  record(tpl);
  let text;
  if (LANG === 'ru' || LANG === 'en') text = TR.has(tpl) ? TR.get(tpl)[LANG === 'ru' ? 0 : 1] : tpl;
  else text = translated(tpl);
  return remember(L.fill(text, args), Object.freeze({ tpl, args: Object.freeze(args.map(sourceArg)) }));
}

/** How a text that `t` or `fm` gave lately was made, or null for any other text. */
export const sourceOf = (text) => made.get(text) ?? null;

/** The text of a source (from `sourceOf`) in the current language; any other value as text. */
export function textOf(source) {
  if (!SOURCES.has(source)) return source == null ? '' : String(source);
  if (source.tpl === undefined) return source.low ? tLow(source.s) : t(source.s);
  return fm(source.tpl, ...source.args.map((a) => (SOURCES.has(a) ? textOf(a) : a)));
}

// Elements that show a kept text, with the text and its source; `trAll` shows it anew.
const kept = new WeakMap();

/**
 * Shows a message in an element, kept with its source so that a language switch shows it again in
 * the new language (while the element still shows it). The element's text is never translated
 * as it stands: a filled template cannot be read back into its parts reliably.
 */
export function keepText(el, text) {
  const shown = text == null ? '' : String(text);
  el.textContent = shown;
  el.setAttribute('data-kept', '');
  kept.set(el, { shown, source: sourceOf(shown) });
}

function showKept(el) {
  const k = kept.get(el);
  if (!k?.source || el.textContent !== k.shown) return;
  k.shown = textOf(k.source);
  el.textContent = k.shown;
}

/** Gives an element the title of a source text, kept so that a language switch translates it again; none for null. */
export function keepTitle(el, source) {
  if (source == null) {
    el.removeAttribute('title');
    delete el.dataset.otitle;
    return;
  }
  el.dataset.otitle = source;
  el.title = t(source);
}

/** Month abbreviation (0 = January) in the current language. */
export function mon(i) {
  return L.monthName(LANG, i, prot());
}

const SKIP = 'script, style, [data-notr], [data-kept]';
// Data attribute holding an attribute's source text: "aria-label" → data-oarialabel.
const SOURCE_KEY = Object.fromEntries(L.ATTR.map((a) => [a, `o${a.replaceAll('-', '')}`]));
const ATTR_SELECTOR = L.ATTR.map((a) => `[${a}]`).join(',');

function textNodes(root) {
  const out = [];
  const walk = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) out.push(n);
  return out;
}

/** Translates the texts and the titled attributes under `root` into the current language. */
export function tr(root) {
  if (!root) return;
  const f = LANGS[LANG].f;
  for (const node of textNodes(root)) {
    const parent = node.parentElement;
    if (!parent || parent.closest(SKIP) || !node.nodeValue.trim()) continue;
    if (node.__o === undefined) node.__o = node.nodeValue;
    if (node.__l === LANG) continue;
    node.nodeValue = f(node.__o);
    node.__l = LANG;
  }
  if (!root.querySelectorAll) return;
  for (const el of root.querySelectorAll(ATTR_SELECTOR)) {
    if (el.closest('[data-notr]')) continue;
    for (const attr of L.ATTR) {
      if (!el.hasAttribute(attr)) continue;
      const key = SOURCE_KEY[attr];
      if (el.dataset[key] === undefined) el.dataset[key] = el.getAttribute(attr);
      el.setAttribute(attr, f(el.dataset[key]));
    }
  }
}

/** Translates the whole document afresh. */
export function trAll() {
  for (const node of textNodes(document.body)) delete node.__l;
  tr(document.body);
  for (const el of document.querySelectorAll('[data-kept]')) showKept(el);
}

/** Takes the stored language at start; an old "lat" is moved to "uz"; marks the codes as version 2. */
export function startLanguage() {
  const { lang, rewrite } = L.startLang(store.raw.get('qzlang'), store.raw.get('qzlv'));
  LANG = lang;
  if (rewrite) store.raw.set('qzlang', rewrite);
  store.raw.set('qzlv', '2');
  return LANG;
}

if (typeof window !== 'undefined') {
  startLanguage();
  // The desktop layer translates its own texts through this hook.
  window.__qzT = (text) => t(text);
}
