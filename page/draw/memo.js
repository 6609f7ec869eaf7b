// The markup of each shown drawing, kept from frame to frame while its record, its selection and
// the view stay the same: most frames follow a tick of the market, which moves none of them. A
// scroll of the time axis alone moves every drawing by the same distance: a drawing's markup is then
// kept as it was built and the whole lot is moved by one transform, except for the drawings whose
// markup reads the plot's edges, which are built again.
import { TH } from '../core/colors.js';
import { LANG } from '../core/i18n.js';
import { S } from '../core/state.js';
import { lotVal } from '../desk/ticket-fields.js';
import { lc, yOf } from '../chart/chart.js';
import { MF, tw } from './prims.js';
import { shapeSVG } from './shapes.js';

/**
 * Everything outside its record that a drawing's markup reads, but the time axis's offset: the
 * plot, the bar spacing and the pixels of the prices (three prices fix the price axis in any of its
 * modes), the bars' times, the language, the theme, the lock, the ticket's volume (the long and
 * short boxes count money at it) and the widths of the two label fonts (they change once the
 * fonts have loaded).
 */
function shapeKey(k, W, H, x0) {
  const bars = S.bars;
  const p = bars[0].close;
  return [k, S.tf, S.type, W, H, bars.length, bars[0].time, bars[bars.length - 1].time, (lc(1) - x0).toFixed(6),
    yOf(p), yOf(p * 1.01), yOf(p * 2), LANG, TH.bg, TH.lbg, TH.txt, S.lockDraw, lotVal(), tw('0', MF), tw('0')]
    .join('|');
}

// Drawings whose markup reaches to an edge of the plot or leaves out what lies beyond it: a scroll
// changes more than their position.
const EDGE_BOUND = new Set(['hline', 'hray', 'fibt']);
const readsEdges = (d) => EDGE_BOUND.has(d.type) || ((d.type === 'fibr' || d.type === 'fibe') && (d.st?.lx || d.st?.rx));

let shape = '';
// The time axis's offset (the x of bar 0) the kept markups were built at, or keep their place from.
let base = 0;
// The marks of the last frame by record; each frame keeps only the drawings it shows.
let kept = new Map();

const keyOf = (d, sel) => `${sel ? 1 : 0}${JSON.stringify(d)}`;

/**
 * The drawings of a plot W × H in order, each as {d: its record, svg: its markup, dx: how far
 * it stands from where its markup puts it}, and `dx`: how far every drawing's markup is moved.
 */
export function drawingMarks(list, k, W, H) {
  const x0 = lc(0) ?? 0;
  const next = shapeKey(k, W, H, x0);
  const last = next === shape ? kept : new Map();
  if (next !== shape) base = x0;
  shape = next;
  kept = new Map();
  const marks = list.map((d) => {
    const sel = d.id === S.sel;
    let m = last.get(d);
    // The record in full: drags, the style dialog and the bar change it in place.
    const key = keyOf(d, sel);
    if (!m || m.key !== key || readsEdges(d)) m = { d, key, svg: shapeSVG(d, sel), at: x0 };
    kept.set(d, m);
    // Inside the moved group, a markup built at another offset stands back by the difference.
    return { d, svg: m.svg, dx: m.at === base ? 0 : base - m.at };
  });
  return { dx: x0 - base, list: marks };
}
