// `patSVG`: chart patterns drawn through their anchors, with the ratio lines between the swings
// and a letter label at every point placed so far.
import { TH } from '../core/colors.js';
import { esc } from '../core/format.js';
import { t } from '../core/i18n.js';
import { paneH, paneW } from '../chart/chart.js';
import { labelUp, ratioText } from './figures.js';
import { clipLine, n2 } from './geom.js';
import { tw } from './prims.js';
import { monoText, pathOf, pts, segSVG } from './shapes.js';

const LABEL_RISE = 14;
const RATIO_W = 48;
const AREA_OPACITY = 0.12;

/** Point labels by pattern; null leaves the point without one. */
const NAMES = {
  xabcd: ['X', 'A', 'B', 'C', 'D'],
  abcd: ['A', 'B', 'C', 'D'],
  hs: [null, 'Chap yelka', null, 'Bosh', null, "O'ng yelka"],
  ell5: ['(0)', '(1)', '(2)', '(3)', '(4)', '(5)'],
  ell3: ['(0)', '(A)', '(B)', '(C)'],
  tri5: ['A', 'B', 'C', 'D', 'E'],
};
const TRANSLATED = new Set(['hs']);

/** The ratio lines by pattern: [from, to, divisor from, divisor to, move from, move to, points needed]. */
const RATIOS = {
  xabcd: [[0, 2, 0, 1, 1, 2, 3], [1, 3, 1, 2, 2, 3, 4], [2, 4, 2, 3, 3, 4, 5], [0, 4, 0, 1, 1, 4, 5]],
  abcd: [[0, 2, 0, 1, 1, 2, 3], [1, 3, 1, 2, 2, 3, 4]],
};

/** The triangles filled under the pattern: [points, points needed]. */
const AREAS = { xabcd: [[[0, 1, 2], 3], [[2, 3, 4], 5]], hs: [[[2, 3, 4], 5]] };

function pointLabel(q, P, i, text, c) {
  const p = q[i];
  const bw = tw(text) + 12;
  const cy = p.y + (labelUp(P, i) ? -LABEL_RISE : LABEL_RISE);
  return `<rect x="${n2(p.x - bw / 2)}" y="${n2(cy - 9)}" width="${n2(bw)}" height="18" rx="4" fill="${c}"/>`
    + `<text x="${n2(p.x - bw / 2 + 6)}" y="${n2(cy + 0.5)}" fill="#fff">${esc(text)}</text>`;
}

function ratioLine(a, b, text, c) {
  let out = segSVG(a.x, a.y, b.x, b.y, `stroke="${c}" stroke-dasharray="4 3" opacity="0.8"`);
  const mx = (a.x + b.x) / 2;
  const my = (a.y + b.y) / 2;
  out += `<rect x="${n2(mx - RATIO_W / 2)}" y="${n2(my - 9)}" width="${RATIO_W}" height="18" rx="4"`
    + ` fill="${esc(TH.lbg)}" stroke="${c}" stroke-opacity="0.6"/>`;
  return out + monoText(mx - RATIO_W / 2 + 5, my, text, c);
}

const guideLine = (l, c) => `<line x1="${n2(l[0])}" y1="${n2(l[1])}" x2="${n2(l[2])}" y2="${n2(l[3])}" stroke="${c}"`
  + ' stroke-width="1" stroke-dasharray="5 4"/>';

/** The dashed lines that extend a pattern: the head-and-shoulders neckline, the triangle's sides. */
function extensions(type, q, c) {
  const W = paneW();
  const H = paneH();
  const through = (i, j, left) => guideLine(clipLine(q[i].x, q[i].y, q[j].x, q[j].y, left, true, W, H), c);
  if (type === 'hs' && q.length >= 5) return through(2, 4, true);
  if (type === 'tri5' && q.length >= 4) return through(0, 2, false) + through(1, 3, false);
  return '';
}

/** SVG text of a pattern drawing at its pixel anchors q. */
export function patSVG(d, q, c, w, da, hitStroke) {
  const P = d.pts.map((pt) => pt.p);
  let out = '';
  for (const [ix, need] of AREAS[d.type] ?? []) {
    if (q.length >= need) {
      out += `<polygon points="${pts(ix.map((i) => q[i]))}" fill="${c}" fill-opacity="${AREA_OPACITY}" stroke="none"/>`;
    }
  }
  out += `<polyline points="${pts(q)}" fill="none" stroke="${c}" stroke-width="${w}" ${da} stroke-linejoin="round"/>`;
  for (const [i, j, di, dj, mi, mj, need] of RATIOS[d.type] ?? []) {
    if (q.length >= need) out += ratioLine(q[i], q[j], ratioText(P, di, dj, mi, mj), c);
  }
  out += extensions(d.type, q, c);
  (NAMES[d.type] ?? []).forEach((name, i) => {
    if (name && i < q.length) out += pointLabel(q, P, i, TRANSLATED.has(d.type) ? t(name) : name, c);
  });
  return out + hitStroke(pathOf(q));
}
