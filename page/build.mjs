// Joins the markup, the style sheets, the icon sprite, the fonts and the desktop layer into
// dist/index.html, and the chart kit with the bundled page modules into dist/app.js beside it.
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

// Build steps owned by their rooms: each module exports one function returning text. A page without
// its icons or its fonts would still load and look broken, so a step that is missing or gives
// nothing stops the build, naming the file.
export async function roomStep(file, fn, ...args) {
  const where = path.relative(ROOT, file);
  if (!existsSync(file)) throw new Error(`the page build needs ${where}, which is missing`);
  const mod = await import(pathToFileURL(file).href);
  if (typeof mod[fn] !== 'function') throw new Error(`the page build needs ${fn} from ${where}, which has none`);
  const text = await mod[fn](ROOT, ...args);
  if (typeof text !== 'string' || !text.trim()) throw new Error(`the page build got nothing from ${fn} of ${where}`);
  return text;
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
export const ENTRIES = Object.freeze(['index.html', 'app.js']);
// The page's own script is a file of its own beside the markup: a browser compiles a script it
// loads while it is still parsing the markup, where a script written into the markup is compiled
// on the page's own thread before it runs. The chart kit leads it, as it is (its licence first),
// for the same reason: it is the largest script the first chart needs. The file is asked for where
// the page's scripts run, by a relative address, so the page loads the same from its scheme, a
// server or its file.
const APP_FILE = 'app.js';
/** The element that loads the page script, in the place of the markup's APP slot. */
export const appTag = () => `<script src="${APP_FILE}"></script>`;
/** The page's script file: the chart kit, then the page's modules, which find it loaded. */
const appScript = (kit, app) => `${kit.trimEnd()}\n${app}`;
// A script body must never close its own element early.
const inlineScript = (code) => `<script>${code.replace(/<\/script/gi, '<\\/script')}</script>`;

// The faces of the Latin letters are the ones the first frame draws with (the markup's head asks
// for them at once); the others, the Latin extensions and the Cyrillic, wait unparsed in a
// template until the regions around the chart are released (page/core/first-paint.js), so the
// first frame's parse and style do without them. The template stands before the page's rules and
// its faces take its place: of two faces of a family that share a letter the browser takes the
// later one, and the build makes sure that the move changes no such choice.
const FACE_RULE = /@font-face\{[^}]*\}/g;
const LATER_FACES = 'laterFaces';
const LATIN_A = 0x61;

// A face's family and the code point spans of its unicode range (all of them without one).
function faceOf(rule) {
  const family = /font-family:\s*(['"]?)([^;'"}]+)\1/.exec(rule)?.[2] ?? '';
  const range = /unicode-range:([^;}]+)/.exec(rule)?.[1] ?? 'U+0-10FFFF';
  const spans = range.split(',').map((part) => {
    const [from, to = from] = part.trim().replace(/^U\+/i, '').split('-');
    return [parseInt(from.replace(/\?/g, '0'), 16), parseInt(to.replace(/\?/g, 'F'), 16)];
  });
  return { rule, family, spans, drawsLatin: spans.some(([lo, hi]) => lo <= LATIN_A && LATIN_A <= hi) };
}

const share = (a, b) => a.family === b.family && a.spans.some(([lo, hi]) => b.spans.some(([l, h]) => lo <= h && l <= hi));

/** The page's style element, led by the template of the faces the first frame does without. */
export function styleMarkup(faces, css) {
  const all = (faces.match(FACE_RULE) ?? []).map(faceOf);
  all.forEach((face, i) => {
    const passed = face.drawsLatin && all.slice(i + 1).find((next) => !next.drawsLatin && share(face, next));
    if (passed) throw new Error(`the face of ${face.family} for the first frame would pass a later face it shares letters with`);
  });
  const later = all.filter((face) => !face.drawsLatin).map((face) => face.rule);
  const first = all.filter((face) => face.drawsLatin).map((face) => face.rule);
  const template = later.length ? `<template id="${LATER_FACES}"><style>${later.join('\n')}</style></template>\n` : '';
  return `${template}<style>${[...first, css].join('\n')}</style>`;
}

// The icon sprite waits as text in a data block until the regions around the chart are released
// (page/core/first-paint.js): every icon sits in those regions, so the first frame does without
// the parse of its symbols (a narrow window, which shows the regions at once, parses it at the
// start). The block's text must not be able to end it or open a script in it.
const SPRITE_TYPE = 'text/x-sprite';

/** The sprite as the data block that the page parses in its place once the first chart has painted. */
export function spriteBlock(sprite) {
  if (/<\/?script/i.test(sprite)) throw new Error('the icon sprite holds a script tag, which would break its data block');
  return `<script type="${SPRITE_TYPE}">${sprite}</script>`;
}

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
    roomStep(path.join(PAGE, 'icons/sprite.mjs'), 'buildSprite'),
    readFile(KIT, 'utf8'),
    bundle('main.js'),
    bundle('desktop/index.js'),
  ]);
  // The faces keep the letters of every text the page holds (its scripts make the other forms).
  const texts = [html, css, app, desktop].join('');
  const [fonts, cyrillic] = await Promise.all([
    roomStep(path.join(PAGE, 'styles/fonts.mjs'), 'fontFaces', texts),
    roomStep(path.join(PAGE, 'styles/cyrillic-face.mjs'), 'cyrillicFaces', texts),
  ]);
  // The desktop layer is a script of its own after the page's, led by its version marker.
  const marker = `window.__QZ_DESK_VERSION = ${JSON.stringify(SETTINGS.TVK_DESK_VERSION)};`;
  const slots = {
    '<!--STYLES-->': styleMarkup(`${fonts}\n${cyrillic}`, css),
    '<!--SPRITE-->': spriteBlock(sprite),
    '<!--APP-->': appTag(),
    '<!--DESKTOP-->': `${inlineScript(marker)}\n${inlineScript(desktop)}`,
  };
  for (const [slot, text] of Object.entries(slots)) {
    if (!html.includes(slot)) throw new Error(`index.html lacks the slot ${slot}`);
    html = html.replace(slot, () => text);
  }
  await mkdir(DIST, { recursive: true });
  const script = appScript(kit, app);
  // The script first: a page never asks for a script older than itself.
  await writeWhole(path.join(DIST, APP_FILE), script);
  await writeWhole(path.join(DIST, 'index.html'), html);
  return { 'index.html': Buffer.byteLength(html), [APP_FILE]: Buffer.byteLength(script) };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  for (const [file, bytes] of Object.entries(await buildPage())) console.log(`dist/${file} ${bytes} bytes`);
}
