// The markup of each drawing, kept from frame to frame while its record, its selection and the
// view stay the same: most frames follow a tick of the market, which moves none of them. A scroll
// of the time axis alone moves every drawing by the same distance: a drawing's markup is then kept
// as it was built and the whole lot is moved by one transform, except for the drawings whose markup
// reads the plot's edges, which are built again; of those, one that tells whether the edges shaped
// it keeps its markup while neither build met them. A drawing whose box lies wholly outside the plot
// is left out of the frame and built only once it can show.
import { TH } from '../core/colors.js';
import { LANG } from '../core/i18n.js';
import { S } from '../core/state.js';
import { lotVal } from '../desk/ticket-fields.js';
import { lc, yOf } from '../chart/chart.js';
import { MF, P2, tw } from './prims.js';
import { shapeSVG } from './shapes.js';
import { LABEL_ROOM, canShow, extentOf, shiftedExtent } from './extent.js';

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

// Drawings whose markup reaches to an edge of the plot, leaves out what lies beyond it or keeps
// its figures inside it (the long and short tools): a scroll changes more than their position.
const EDGE_BOUND = new Set(['hline', 'hray', 'fibt', 'long', 'short']);
const readsEdges = (d) => EDGE_BOUND.has(d.type) || ((d.type === 'fibr' || d.type === 'fibe') && (d.st?.lx || d.st?.rx));
// Of those, the ones whose build tells whether an edge shaped it (`shapeSVG`'s edges record): built
// at two offsets without meeting one, their markups are the same figures moved, and the kept one
// stands in for the new, which spares the overlay the rewrite and the browser the new text layout.
const TELLS_EDGES = new Set(['fibt', 'long', 'short']);

let shape = '';
// The time axis's offset (the x of bar 0) the kept markups were built at, or keep their place from.
let base = 0;
// The marks of the last frame by record, shown or not.
let kept = new Map();

// The record as text; the selection is kept beside it, as the text joined to it would be copied
// whole to be compared.
const keyOf = (d) => JSON.stringify(d);

// Where the drawing with pixel anchors q can show at the view of this frame; null (always drawn)
// when it can show anywhere or an anchor has no pixel position (its markup is then empty).
function extentAt(d, q, W, H) {
  if (q.some((p) => p.x == null || p.y == null)) return null;
  return extentOf(d.type, d.st ?? {}, q, W, H, d.pts.map((pt) => pt.p), yOf);
}

// Whether an anchor lies on the plot or within the room for labels around it. Every extent holds
// the anchors, so such a drawing can show, and its extent is needed only once the view moves it.
function anchorNear(q, W, H) {
  for (const p of q) {
    if (p.x != null && p.y != null && p.x >= -LABEL_ROOM && p.x <= W + LABEL_ROOM && p.y >= -LABEL_ROOM
      && p.y <= H + LABEL_ROOM) return true;
  }
  return false;
}

// The mark of a drawing for this frame at offset x0: kept while its record and selection are the
// same and either its markup reads no edge or the time axis stands where it stood when the mark was
// made (a tick moves neither), else made anew, its markup built once it can show (in this frame
// from the anchors' pixels found for its extent). `was`: the kept mark that may stand in for it.
// A mark with an anchor near the plot leaves its extent unfound (undefined) and keeps the anchors'
// pixels (`near`) it is found from, should a later frame move it.
function markOf(last, d, sel, x0, W, H) {
  const m = last.get(d);
  const key = keyOf(d);
  const same = m && m.sel === sel && m.key === key;
  if (same && (m.at === x0 || !readsEdges(d))) return m;
  const q = P2(d);
  const was = same && m.svg !== null && !m.met && TELLS_EDGES.has(d.type) ? m : null;
  const near = anchorNear(q, W, H) ? q : null;
  return { d, key, sel, at: x0, q, near, ext: near ? undefined : extentAt(d, q, W, H), svg: null, met: false, was };
}

// Stands for the extent of a mark that shows at the offset it was made at, its anchor being near the plot.
const SHOWS = Object.freeze({ shows: true });

// Where mark m can show at offset x0: its extent moved there, or SHOWS.
function extentNow(m, x0, W, H) {
  if (m.ext === undefined) {
    if (x0 === m.at) return SHOWS;
    m.ext = extentAt(m.d, m.near, W, H);
    m.near = null;
  }
  return shiftedExtent(m.ext, x0 - m.at);
}

// Builds the markup of mark m at offset x0; answers the kept mark it came from when neither met an edge.
function built(m, sel, x0, ext, q) {
  const edges = { met: false };
  if (ext !== SHOWS) m.ext = ext;
  m.at = x0;
  m.svg = shapeSVG(m.d, sel, false, q, edges);
  m.met = edges.met;
  const { was } = m;
  m.was = null;
  return was && !m.met ? was : m;
}

/**
 * The drawings of a plot W × H that can show on it, in order, each as {d: its record, svg: its
 * markup, dx: how far it stands from where its markup puts it}, and `dx`: how far every drawing's
 * markup is moved.
 */
export function drawingMarks(list, k, W, H) {
  const x0 = lc(0) ?? 0;
  const next = shapeKey(k, W, H, x0);
  const last = next === shape ? kept : new Map();
  if (next !== shape) base = x0;
  shape = next;
  kept = new Map();
  const marks = [];
  for (const d of list) {
    const sel = d.id === S.sel;
    let m = markOf(last, d, sel, x0, W, H);
    // The anchors' pixels of a mark made in this frame; a later frame finds them anew.
    const { q } = m;
    m.q = undefined;
    kept.set(d, m);
    const ext = extentNow(m, x0, W, H);
    if (ext !== SHOWS && !canShow(ext, W, H)) continue;
    if (m.svg === null) {
      m = built(m, sel, x0, ext, q);
      kept.set(d, m);
    }
    // Inside the moved group, a markup built at another offset stands back by the difference.
    marks.push({ d, svg: m.svg, dx: m.at === base ? 0 : base - m.at });
  }
  return { dx: x0 - base, list: marks };
}
