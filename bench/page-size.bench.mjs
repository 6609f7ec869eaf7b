// Stored size of the built page: brotli at quality 11 (as the program stores it), the embedded
// faces counted apart from the rest, and the raw size.
import { readFileSync, existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliCompressSync, constants } from 'node:zlib';

const PAGE = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../dist/index.html');
if (!existsSync(PAGE)) {
  console.error('dist/index.html is missing: build the page first (node page/build.mjs)');
  process.exit(1);
}

const brotli = (text) => brotliCompressSync(Buffer.from(text), {
  params: { [constants.BROTLI_PARAM_QUALITY]: 11, [constants.BROTLI_PARAM_SIZE_HINT]: Buffer.byteLength(text) },
}).length;

const html = readFileSync(PAGE, 'utf8');
const faces = html.match(/@font-face\{[^}]*\}/g) ?? [];
const rest = faces.reduce((text, face) => text.replace(face, ''), html);
const fontText = faces.join('\n');

const figures = [
  ['page.stored.brotli', brotli(html)],
  ['page.stored.brotli.fonts', brotli(fontText)],
  ['page.stored.brotli.without-fonts', brotli(rest)],
  ['page.raw', Buffer.byteLength(html)],
  ['page.raw.fonts', Buffer.byteLength(fontText)],
];
for (const [name, bytes] of figures) console.log(`${name} ${bytes} bytes`);
