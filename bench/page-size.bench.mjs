// Stored size of the built page: every file the program embeds, brotli at quality 11 (as the
// program stores them), the embedded faces counted apart from the rest, each file on its own line,
// and the raw size. The page without its faces is also given by its parts, each compressed on its
// own: code, dictionaries, chart kit, styles, sprite and markup (the code is the page's scripts less
// the dictionaries, which are bundled alone to be weighed).
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { build } from 'esbuild';
import { ENTRIES } from '../page/build.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const DIST = path.join(ROOT, 'dist');
const KIT = path.join(ROOT, 'node_modules/lightweight-charts/dist/lightweight-charts.standalone.production.js');
if (!ENTRIES.every((f) => existsSync(path.join(DIST, f)))) {
  console.error('dist/ lacks a page file: build the page first (node page/build.mjs)');
  process.exit(1);
}

const brotli = (text) => brotliCompressSync(Buffer.from(text), {
  params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: Buffer.byteLength(text) },
}).length;
const sum = (xs) => xs.reduce((a, b) => a + b, 0);

const files = ENTRIES.map((f) => [f, readFileSync(path.join(DIST, f), 'utf8')]);
const html = files[0][1];
const faces = html.match(/@font-face\{[^}]*\}/g) ?? [];
const fontText = faces.join('\n');
// The page without its faces, stored as the program stores it: each file compressed on its own.
const rest = files.map(([f, text]) => [f, f === 'index.html' ? faces.reduce((t, face) => t.replace(face, ''), text) : text]);
const stored = files.map(([, text]) => brotli(text));
const storedRest = rest.map(([, text]) => brotli(text));

const figures = [
  ['page.stored.brotli', sum(stored)],
  ['page.stored.brotli.fonts', brotli(fontText)],
  ['page.stored.brotli.without-fonts', sum(storedRest)],
  ...rest.map(([f], i) => [`page.stored.brotli.without-fonts.${f}`, storedRest[i]]),
  ['page.raw', sum(files.map(([, text]) => Buffer.byteLength(text)))],
  ['page.raw.fonts', Buffer.byteLength(fontText)],
];
for (const [name, bytes] of figures) console.log(`${name} ${bytes} bytes`);

// The page's parts, cut out of the built page without its faces.
const page = rest[0][1];
// Every style element's rules: the faces the first frame does without wait in one of their own.
const styleTexts = [...page.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((m) => m[1]);
const styles = styleTexts.join('\n');
const spriteAt = page.indexOf('<svg xmlns="http://www.w3.org/2000/svg" class="sprite"');
const sprite = spriteAt < 0 ? '' : page.slice(spriteAt, page.indexOf('</svg>', page.lastIndexOf('</symbol>')) + 6);
const kitText = readFileSync(KIT, 'utf8');
const scripts = [...page.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => m[1]);
// The page's code: its scripts in the markup but the kit's, and its script files but the kit, which
// leads the page's script file.
const scriptFiles = files.filter(([f]) => f.endsWith('.js')).map(([, text]) => text.replace(kitText.trimEnd(), ''));
const code = [...scripts.filter((text) => text !== kitText.replace(/<\/script/gi, '<\\/script')), ...scriptFiles].join('\n');
const dictionaries = (await build({ entryPoints: [path.join(ROOT, 'page/core/dict/index.js')], bundle: true, format: 'esm',
  minify: true, charset: 'utf8', legalComments: 'none', write: false })).outputFiles[0].text;
const markup = [...styleTexts, sprite, ...scripts].reduce((text, part) => text.replace(part, ''), page);
const parts = [
  ['code', brotli(code) - brotli(dictionaries)],
  ['dictionaries', brotli(dictionaries)],
  ['kit', brotli(kitText)],
  ['styles', brotli(styles)],
  ['sprite', brotli(sprite)],
  ['markup', brotli(markup)],
];
for (const [name, bytes] of parts) console.log(`page.stored.brotli.without-fonts.part.${name} ${bytes} bytes`);
console.log(`page.stored.brotli.without-fonts.parts_sum ${sum(parts.map(([, bytes]) => bytes))} bytes`);
