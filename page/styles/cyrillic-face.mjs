// Figtree has no Cyrillic letters. Russian and Uzbek Cyrillic take theirs from Commissioner, whose
// x-height, capitals and widths are within a few percent of Figtree's. Its faces join the family
// 'Figtree' for the Cyrillic ranges only, so the interface face stays one family name throughout.
import { faceRules, wantedPoints } from './fonts.mjs';

// Uzbek Cyrillic letters (Қ Ғ Ҳ) sit in cyrillic-ext; Ў and the Russian alphabet in cyrillic.
// The weight range is Figtree's own: the browser splits one family by unicode range only among
// faces whose descriptors agree, and would otherwise pick one set and drop the other.
const CYRILLIC = {
  family: 'Figtree', pkg: '@fontsource-variable/commissioner', subsets: ['cyrillic', 'cyrillic-ext'], weight: '300 900',
};

/** @font-face rules of the interface face's Cyrillic letters for the page's style element. */
export async function cyrillicFaces(root, text) {
  return (await faceRules(root, CYRILLIC, wantedPoints(text))).join('\n');
}
