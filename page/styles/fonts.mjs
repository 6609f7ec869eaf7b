// The two interface faces, embedded as data addresses so the terminal looks the same offline.
// Each face keeps only the letters the page can show: the five interface languages and the signs
// of its own texts, so the start-up decodes a fraction of the packages' files.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import subsetFont from 'subset-font';

// Upright variable faces only; Uzbek Cyrillic letters (Қ Ғ Ҳ) sit in cyrillic-ext.
const FACES = [
  { family: 'Figtree', pkg: '@fontsource-variable/figtree', subsets: ['latin', 'latin-ext'] },
  { family: 'JetBrains Mono', pkg: '@fontsource-variable/jetbrains-mono', subsets: ['latin', 'latin-ext', 'cyrillic', 'cyrillic-ext'] },
];

// Letters every face keeps whatever the page's texts hold: printable ASCII and Latin-1 (English,
// figures, what a trader types), the Uzbek apostrophes ʻ ʼ and the new Latin letters, the Cyrillic
// of Russian and Uzbek, and the common punctuation, currency signs, arrows and minus.
const ALWAYS = [
  [0x20, 0x7e], [0xa0, 0xff], [0x11e, 0x11f], [0x130, 0x131], [0x15e, 0x15f], [0x2bb, 0x2bc],
  [0x400, 0x45f], [0x492, 0x493], [0x49a, 0x49b], [0x4b2, 0x4b3], [0x4ee, 0x4ef],
  [0x2010, 0x2027], [0x2030, 0x203a], [0x20a0, 0x20bf], [0x2190, 0x2195], [0x2212, 0x2212],
];

const BLOCK = /@font-face\s*\{([^}]*)\}/g;

/** The code points of `text` beside those every face keeps. */
export function wantedPoints(text) {
  const points = new Set();
  for (const [from, to] of ALWAYS) for (let c = from; c <= to; c++) points.add(c);
  for (const ch of text) if (ch >= " ") points.add(ch.codePointAt(0));
  return points;
}

/** The code points a CSS unicode-range value covers (U+0-FF, U+2212, U+4??). */
export function rangePoints(range) {
  const points = [];
  for (const part of range.split(',').map((p) => p.trim().replace(/^U\+/i, ''))) {
    const [lo, hi] = part.includes('-') ? part.split('-') : [part.replace(/\?/g, '0'), part.replace(/\?/g, 'F')];
    for (let c = parseInt(lo, 16); c <= parseInt(hi, 16); c++) points.push(c);
  }
  return points;
}

/** A unicode-range value of sorted code points, runs joined. */
export function rangeText(points) {
  const hex = (c) => `U+${c.toString(16).toUpperCase()}`;
  const runs = [];
  for (const c of points) {
    const last = runs.at(-1);
    if (last && c === last[1] + 1) last[1] = c;
    else runs.push([c, c]);
  }
  return runs.map(([a, b]) => (a === b ? hex(a) : `${hex(a)}-${b.toString(16).toUpperCase()}`)).join(',');
}

/**
 * @font-face rules of one face's subsets, read from its package, under the family name given, each
 * cut to the wanted code points of its range (a subset left with none is dropped); `weight`
 * replaces the package's weight range when given.
 */
export async function faceRules(root, { family, pkg, subsets, weight: ownWeight }, wanted) {
  const dir = path.join(root, 'node_modules', pkg);
  const css = readFileSync(path.join(dir, 'index.css'), 'utf8');
  const files = new Set(subsets.map((s) => `files/${path.basename(pkg)}-${s}-wght-normal.woff2`));
  const found = [...css.matchAll(BLOCK)].map(([, body]) => body).filter((body) => files.has(body.match(/url\(\.\/([^)]+)\)/)[1]));
  if (found.length !== subsets.length) throw new Error(`${pkg}: found ${found.length} of ${subsets.length} subsets`);
  const rules = await Promise.all(found.map(async (body) => {
    const points = rangePoints(body.match(/unicode-range:\s*([^;]+);/)[1]).filter((c) => wanted.has(c));
    if (!points.length) return null;
    const file = readFileSync(path.join(dir, body.match(/url\(\.\/([^)]+)\)/)[1]));
    const data = (await subsetFont(file, String.fromCodePoint(...points), { targetFormat: 'woff2' })).toString('base64');
    const weight = ownWeight ?? body.match(/font-weight:\s*([^;]+);/)[1];
    return `@font-face{font-family:'${family}';font-style:normal;font-display:swap;font-weight:${weight};`
      + `src:url(data:font/woff2;base64,${data}) format('woff2');unicode-range:${rangeText(points)}}`;
  }));
  return rules.filter(Boolean);
}

/** @font-face rules of both faces for the page's style element, for the page's `text`. */
export async function fontFaces(root, text) {
  const wanted = wantedPoints(text);
  return (await Promise.all(FACES.map((face) => faceRules(root, face, wanted)))).flat().join('\n');
}
