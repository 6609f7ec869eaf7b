// The two interface faces, embedded as data addresses so the terminal looks the same offline.
import { readFileSync } from 'node:fs';
import path from 'node:path';

// Upright variable faces only; Uzbek Cyrillic letters (Қ Ғ Ҳ) sit in cyrillic-ext.
const FACES = [
  { family: 'Figtree', pkg: '@fontsource-variable/figtree', subsets: ['latin', 'latin-ext'] },
  { family: 'JetBrains Mono', pkg: '@fontsource-variable/jetbrains-mono', subsets: ['latin', 'latin-ext', 'cyrillic', 'cyrillic-ext'] },
];

const BLOCK = /@font-face\s*\{([^}]*)\}/g;

/**
 * @font-face rules of one face's subsets, read from its package, under the family name given;
 * `weight` replaces the package's weight range when given.
 */
export function faceRules(root, { family, pkg, subsets, weight: ownWeight }) {
  const dir = path.join(root, 'node_modules', pkg);
  const css = readFileSync(path.join(dir, 'index.css'), 'utf8');
  const rules = [];
  const wanted = new Set(subsets.map((s) => `files/${path.basename(pkg)}-${s}-wght-normal.woff2`));
  for (const [, body] of css.matchAll(BLOCK)) {
    const file = body.match(/url\(\.\/([^)]+)\)/)[1];
    if (!wanted.has(file)) continue;
    const weight = ownWeight ?? body.match(/font-weight:\s*([^;]+);/)[1];
    const range = body.match(/unicode-range:\s*([^;]+);/)[1];
    const data = readFileSync(path.join(dir, file)).toString('base64');
    rules.push(`@font-face{font-family:'${family}';font-style:normal;font-display:swap;font-weight:${weight};`
      + `src:url(data:font/woff2;base64,${data}) format('woff2');unicode-range:${range}}`);
  }
  if (rules.length !== subsets.length) throw new Error(`${pkg}: found ${rules.length} of ${subsets.length} subsets`);
  return rules;
}

/** @font-face rules of both faces for the page's style element. */
export function fontFaces(root) {
  return FACES.flatMap((face) => faceRules(root, face)).join('\n');
}
