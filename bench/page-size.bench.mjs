// Stored size of the built page: every file the program embeds, brotli at quality 11 (as the
// program stores them), the embedded faces counted apart from the rest, each file on its own line,
// and the raw size.
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';
import { ENTRIES } from '../page/build.mjs';

const DIST = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../dist');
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
