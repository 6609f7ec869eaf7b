// Joins the markup, the style sheets, the icon sprite and the fonts into dist/index.html, with the
// chart kit, the bundled page modules and the desktop layer beside it as scripts of their own, so
// a web view can compile them apart and keep them compiled.
import { build, transform } from 'esbuild';
import { readFile, readdir, writeFile, mkdir, rename } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const PAGE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.dirname(PAGE);
const DIST = path.join(ROOT, 'dist');
const KIT = path.join(ROOT, 'node_modules/lightweight-charts/dist/lightweight-charts.standalone.production.js');
const { version: RELEASE } = JSON.parse(await readFile(path.join(ROOT, 'package.json'), 'utf8'));

// Build settings of the page; each can be overridden from the environment of the build.
export const SETTINGS = {
  TVK_SINOV_KOD: process.env.TVK_SINOV_KOD ?? 'PELKA372R',
  TVK_DOMAIN: process.env.TVK_DOMAIN ?? 'telvarok.example',
  TVK_DESK_VERSION: process.env.TVK_DESK_VERSION ?? RELEASE,
};

const MINIFY = process.env.TVK_MINIFY !== '0';

async function styles() {
  const dir = path.join(PAGE, 'styles');
  const files = (await readdir(dir)).filter((f) => f.endsWith('.css')).sort();
  const parts = await Promise.all(files.map((f) => readFile(path.join(dir, f), 'utf8')));
  const css = parts.join('\n');
  if (!MINIFY) return css;
  return (await transform(css, { loader: 'css', minify: true, charset: 'utf8', target: 'chrome100' })).code;
}

// Optional build steps owned by their rooms: each module exports one function returning text.
async function optionalStep(rel, fn, ...args) {
  const file = path.join(PAGE, rel);
  if (!existsSync(file)) return '';
  const mod = await import(pathToFileURL(file).href);
  return mod[fn](ROOT, ...args);
}

async function bundle(entry) {
  const res = await build({
    entryPoints: [path.join(PAGE, entry)],
    bundle: true,
    format: 'iife',
    target: 'es2020',
    minify: MINIFY,
    // Letters as they are: an escaped Cyrillic letter takes six bytes instead of two.
    charset: 'utf8',
    legalComments: 'none',
    write: false,
    define: Object.fromEntries(Object.entries(SETTINGS).map(([k, v]) => [k, JSON.stringify(v)])),
  });
  return res.outputFiles[0].text;
}

/** The files of the built page, each served under its name; the host embeds exactly these. */
export const ENTRIES = Object.freeze(['index.html', 'kit.js', 'app.js', 'desktop.js']);

// Addresses relative to the page, so it runs from the page scheme, a server and a file alike.
const scriptTag = (file) => `<script src="${file}"></script>`;

// Written beside and renamed, so a test never reads half a file.
async function writeWhole(file, text) {
  const tmp = `${file}.${process.pid}.tmp`;
  await writeFile(tmp, text);
  await rename(tmp, file);
}

export async function buildPage() {
  let html = await readFile(path.join(PAGE, 'index.html'), 'utf8');
  const [css, sprite, kit, app, desktop] = await Promise.all([
    styles(),
    optionalStep('icons/sprite.mjs', 'buildSprite'),
    readFile(KIT, 'utf8'),
    bundle('main.js'),
    bundle('desktop/index.js'),
  ]);
  // The faces keep the letters of every text the page holds (its scripts make the other forms).
  const texts = [html, css, app, desktop].join('');
  const [fonts, cyrillic] = await Promise.all([
    optionalStep('styles/fonts.mjs', 'fontFaces', texts),
    optionalStep('styles/cyrillic-face.mjs', 'cyrillicFaces', texts),
  ]);
  // The desktop layer is a script of its own after the page's, led by its version marker.
  const marker = `window.__QZ_DESK_VERSION = ${JSON.stringify(SETTINGS.TVK_DESK_VERSION)};`;
  const slots = {
    '<!--STYLES-->': `<style>${fonts}\n${cyrillic}\n${css}</style>`,
    '<!--SPRITE-->': sprite,
    '<!--CHARTKIT-->': scriptTag('kit.js'),
    '<!--APP-->': scriptTag('app.js'),
    '<!--DESKTOP-->': `<script>${marker}</script>\n${scriptTag('desktop.js')}`,
  };
  for (const [slot, text] of Object.entries(slots)) {
    if (!html.includes(slot)) throw new Error(`index.html lacks the slot ${slot}`);
    html = html.replace(slot, () => text);
  }
  const files = { 'index.html': html, 'kit.js': kit, 'app.js': app, 'desktop.js': desktop };
  await mkdir(DIST, { recursive: true });
  // The scripts first: a page is never there before the scripts it names.
  await Promise.all(ENTRIES.filter((f) => f !== 'index.html').map((f) => writeWhole(path.join(DIST, f), files[f])));
  await writeWhole(path.join(DIST, 'index.html'), html);
  return Object.fromEntries(ENTRIES.map((f) => [f, Buffer.byteLength(files[f])]));
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  for (const [file, bytes] of Object.entries(await buildPage())) console.log(`dist/${file} ${bytes} bytes`);
}
