// Every Uzbek text that the page's code passes to `t`/`fm` as written, and every text and titled
// attribute of the markup, must have a dictionary entry. Texts built at run time are collected
// by the "#rec" page test instead.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { TR } from '../../../page/core/dict/index.js';
import { protPattern, ATTR } from '../../../page/core/lang.js';

const PAGE = fileURLToPath(new URL('../../../page/', import.meta.url));
const key = (s) => s.trim().replace(/\s+/g, ' ');
const PROT = protPattern([]);

// Only texts holding a lower-case word outside the protected terms need words translated;
// symbols, numbers and marks stand as they are.
const needsEntry = (s) => /[a-z'ʻ]{2,}/.test(s.replace(PROT, ' '));

function jsFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((d) => {
    const p = path.join(dir, d.name);
    if (d.isDirectory()) return p === path.join(PAGE, 'core', 'dict') ? [] : jsFiles(p);
    return d.name.endsWith('.js') ? [p] : [];
  });
}

const CALL = /(?<![\w$.])(t|fm)\(\s*(?:'((?:\\.|[^'\\\n])*)'|"((?:\\.|[^"\\\n])*)"|`((?:\\.|[^`\\$])*)`)/g;
const unescape = (s) => s.replace(/\\u\{?([0-9a-fA-F]{4,6})\}?/g, (_, h) => String.fromCodePoint(parseInt(h, 16)))
  .replace(/\\(.)/g, '$1');

/** [file:line, text] for every literal text passed to t/fm in the page's code. */
export function codeTexts() {
  const out = [];
  for (const file of jsFiles(PAGE)) {
    const src = readFileSync(file, 'utf8');
    for (const m of src.matchAll(CALL)) {
      const text = unescape(m[2] ?? m[3] ?? m[4]);
      const line = src.slice(0, m.index).split('\n').length;
      out.push([`${path.relative(PAGE, file)}:${line}`, text]);
    }
  }
  return out;
}

const VOID = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);
const decode = (s) => s.replace(/&(amp|lt|gt|quot|#39|nbsp);/g, (_, e) => ({ amp: '&', lt: '<', gt: '>', quot: '"', '#39': "'", nbsp: ' ' })[e]);

/** [index.html:line, text] for the texts and titled attributes of the markup, as `tr` sees them. */
export function markupTexts(html) {
  const out = [];
  const stack = [];
  const hidden = () => stack.some((e) => e.notr || e.name === 'script' || e.name === 'style');
  const lineAt = (i) => `index.html:${html.slice(0, i).split('\n').length}`;
  // Comments and the head (the title is set by the language switch) blanked, lines kept.
  const blank = (c) => c.replace(/[^\n]/g, ' ');
  const clean = html.replace(/<!--[\s\S]*?-->|<![^>]*>/g, blank).replace(/^[\s\S]*?(?=<body[\s>])/i, blank);
  const TOKEN = /<\/?([a-zA-Z][\w-]*)((?:[^>"']|"[^"]*"|'[^']*')*)>|([^<]+)/g;
  for (const m of clean.matchAll(TOKEN)) {
    if (m[3] !== undefined) {
      if (!hidden() && m[3].trim()) out.push([lineAt(m.index), decode(m[3])]);
      continue;
    }
    const name = m[1].toLowerCase();
    if (m[0].startsWith('</')) {
      const at = stack.map((e) => e.name).lastIndexOf(name);
      if (at >= 0) stack.length = at;
      continue;
    }
    const attrs = m[2];
    const notr = /(^|\s)data-notr(\s|=|$|\/)/.test(attrs);
    if (!notr && !hidden()) {
      for (const a of ATTR) {
        const v = attrs.match(new RegExp(`(?:^|\\s)${a}\\s*=\\s*(?:"([^"]*)"|'([^']*)')`));
        if (v) out.push([lineAt(m.index), decode(v[1] ?? v[2])]);
      }
    }
    if (!VOID.has(name) && !attrs.trimEnd().endsWith('/')) stack.push({ name, notr });
  }
  return out;
}

function missing(found) {
  const seen = new Set();
  return found.filter(([, text]) => {
    const k = key(text);
    if (!k || !needsEntry(k) || TR.has(k) || seen.has(k)) return false;
    seen.add(k);
    return true;
  });
}

const report = (rows) => rows.map(([where, text]) => `  ${where}  ${JSON.stringify(key(text))}`).join('\n');

test('the markup scan sees texts and attributes as translation does', () => {
  const html = `<div title="Yopish">Balans <b data-notr title="Nomi">EURUSD <i>yoq</i></b> <script>t('x')</script>
    <input placeholder='Qidirish'><br><span aria-label="Kabinet &amp; Sayt">Hajm</span><!-- Izoh matn --></div>`;
  const page = `<!doctype html><html><head><title>Savdo oynasi</title></head><body>${html}</body></html>`;
  assert.deepEqual(markupTexts(page).map(([, s]) => key(s)), ['Yopish', 'Balans', 'Qidirish', 'Kabinet & Sayt', 'Hajm']);
  assert.ok(!needsEntry('XAUUSD 1m $100 000 #12') && needsEntry('RSI darajalari') && needsEntry("O'rta"));
});

test('every literal text the page code passes to t/fm has a dictionary entry', () => {
  const gaps = missing(codeTexts());
  assert.equal(gaps.length, 0, `texts without an entry (add them to the room's page/core/dict/<room>.js):\n${report(gaps)}`);
});

test('every text of the markup has a dictionary entry', (t) => {
  const file = path.join(PAGE, 'index.html');
  if (!existsSync(file)) return t.skip('no markup yet');
  const gaps = missing(markupTexts(readFileSync(file, 'utf8')));
  assert.equal(gaps.length, 0, `markup texts without an entry (add them to page/core/dict/<room>.js or mark the element data-notr):\n${report(gaps)}`);
});
