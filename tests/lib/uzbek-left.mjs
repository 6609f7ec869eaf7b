// The Uzbek source texts a page in Russian or English must not show, for the page tests.
import { TR } from '../../page/core/dict/index.js';

const plainApo = (s) => s.replace(/[\u02BB\u02BC\u2018\u2019`]/g, "'");

/**
 * A finder of Uzbek left in `lang` ("ru" or "en"): every dictionary text whose translation differs,
 * as a whole text, and the longer pieces (several words, a template's fixed part) inside a text.
 * Apostrophes are compared in their plain form. Answers the Uzbek found, or null.
 */
export function uzbekFinder(lang) {
  const ix = lang === 'ru' ? 0 : 1;
  const whole = new Set();
  const pieces = [];
  for (const [src, tr] of TR) {
    if (tr[ix] === src) continue;
    const fixed = src.split(/\{\d\}/).map((p) => p.trim()).filter((p) => p.length >= 8 && /[a-z]{3}/.test(p));
    if (src.includes('{0}')) pieces.push(...fixed);
    else if (src.includes(' ') && src.length >= 8) pieces.push(src);
    else whole.add(src);
  }
  return (text) => {
    const s = plainApo(text).trim();
    const bare = s.replace(/( •|:|\s\d+)$/, '').trim();
    if (whole.has(bare) || whole.has(s)) return s;
    // A name inside a sentence may stand in lower case.
    return pieces.find((p) => s.toLowerCase().includes(p.toLowerCase())) ?? null;
  };
}

/** In the page: every visible text node and translated attribute, as [where, text]. */
export function SCREEN_TEXTS() {
  const shown = (el) => el.getClientRects().length > 0 && el.checkVisibility({ visibilityProperty: true });
  const out = [];
  const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let n = walk.nextNode(); n; n = walk.nextNode()) {
    const el = n.parentElement;
    if (el && !el.closest('script, style') && n.nodeValue.trim() && shown(el)) out.push([el.id || el.className?.baseVal || el.className || el.tagName, n.nodeValue]);
  }
  for (const el of document.querySelectorAll('[title], [placeholder], [aria-label]')) {
    if (!shown(el)) continue;
    for (const a of ['title', 'placeholder', 'aria-label']) if (el.getAttribute(a)) out.push([`${el.id || el.tagName}[${a}]`, el.getAttribute(a)]);
  }
  return out;
}
