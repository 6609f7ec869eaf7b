// Joins the markup, the style sheets, the icon sprite, the fonts, the chart kit and the bundled
// page modules into one self-contained dist/index.html.
import { build } from 'esbuild';
import { readFile, readdir, writeFile, mkdir, rename } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const PAGE = path.dirname(fileURLToPath(import.meta.url));
const ROOT = path.dirname(PAGE);
const OUT = path.join(ROOT, 'dist', 'index.html');
const KIT = path.join(ROOT, 'node_modules/lightweight-charts/dist/lightweight-charts.standalone.production.js');
const { version: RELEASE } = JSON.parse(await readFile(path.join(ROOT, 'package.json'), 'utf8'));

// Build settings of the page; each can be overridden from the environment of the build.
export const SETTINGS = {
  TVK_SINOV_KOD: process.env.TVK_SINOV_KOD ?? 'PELKA372R',
  TVK_DOMAIN: process.env.TVK_DOMAIN ?? 'telvarok.example',
  TVK_DESK_VERSION: process.env.TVK_DESK_VERSION ?? RELEASE,
};

async function styles() {
  const dir = path.join(PAGE, 'styles');
  const files = (await readdir(dir)).filter((f) => f.endsWith('.css')).sort();
  const parts = await Promise.all(files.map((f) => readFile(path.join(dir, f), 'utf8')));
  return parts.join('\n');
}

// Optional build steps owned by their rooms: each module exports one function returning text.
async function optionalStep(rel, fn) {
  const file = path.join(PAGE, rel);
  if (!existsSync(file)) return '';
  const mod = await import(pathToFileURL(file).href);
  return mod[fn](ROOT);
}

async function bundle(entry) {
  const res = await build({
    entryPoints: [path.join(PAGE, entry)],
    bundle: true,
    format: 'iife',
    target: 'es2020',
    minify: process.env.TVK_MINIFY !== '0',
    legalComments: 'none',
    write: false,
    define: Object.fromEntries(Object.entries(SETTINGS).map(([k, v]) => [k, JSON.stringify(v)])),
  });
  return res.outputFiles[0].text;
}

// A script body must never close its own element early.
const inlineScript = (code) => `<script>${code.replace(/<\/script/gi, '<\\/script')}</script>`;

export async function buildPage() {
  let html = await readFile(path.join(PAGE, 'index.html'), 'utf8');
  const [css, fonts, cyrillic, sprite, kit, app, desktop] = await Promise.all([
    styles(),
    optionalStep('styles/fonts.mjs', 'fontFaces'),
    optionalStep('styles/cyrillic-face.mjs', 'cyrillicFaces'),
    optionalStep('icons/sprite.mjs', 'buildSprite'),
    readFile(KIT, 'utf8'),
    bundle('main.js'),
    bundle('desktop/index.js'),
  ]);
  // The desktop layer is a script of its own after the page's, led by its version marker.
  const marker = `window.__QZ_DESK_VERSION = ${JSON.stringify(SETTINGS.TVK_DESK_VERSION)};`;
  const slots = {
    '<!--STYLES-->': `<style>${fonts}\n${cyrillic}\n${css}</style>`,
    '<!--SPRITE-->': sprite,
    '<!--CHARTKIT-->': inlineScript(kit),
    '<!--APP-->': inlineScript(app),
    '<!--DESKTOP-->': `${inlineScript(marker)}\n${inlineScript(desktop)}`,
  };
  for (const [slot, text] of Object.entries(slots)) {
    if (!html.includes(slot)) throw new Error(`index.html lacks the slot ${slot}`);
    html = html.replace(slot, () => text);
  }
  await mkdir(path.dirname(OUT), { recursive: true });
  // Written beside and renamed, so a test never reads half a page.
  const tmp = `${OUT}.${process.pid}.tmp`;
  await writeFile(tmp, html);
  await rename(tmp, OUT);
  return { bytes: Buffer.byteLength(html), fontBytes: Buffer.byteLength(fonts) + Buffer.byteLength(cyrillic) };
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const { bytes } = await buildPage();
  console.log(`dist/index.html ${bytes} bytes`);
}
