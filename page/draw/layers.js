// The overlay as it stands in #ov, written part by part: the plot's clip, what lies under the
// drawings (separators, the ask line, the cloud), one group per drawing, what lies over them (the
// drawing under construction, the ruler, trades, order levels) and the price-axis column. The
// parts but the drawings are runs of pieces (a level's lines, a label with its tag), each written
// only where its text changed, so a frame in which the market alone moved leaves the drawings' and
// the levels' elements in place and writes only the figures that moved; a piece of the same form
// as one shown (a label moved, or another instrument's label of the same kind) takes its values
// in that one's nodes. A drawing whose markup changed in its values and texts alone (the market
// moved, the view scrolled or zoomed, the drawing was dragged) keeps its nodes too and takes the
// new values. A scroll of the time axis alone moves the drawings' group by one transform, and a
// drawing whose markup was built at another place stands back by the difference in a transform of
// its own.
import { cut, cutAs, placesIn, writeValues } from './cut.js';
import { n2 } from './geom.js';
import { newRun, writeRuns } from './runs.js';

const SVG_NS = 'http://www.w3.org/2000/svg';
// With more of the drawings to be written anew (not by their values alone) than this share, the
// group is parsed once as a whole: one large parse outside the page costs far less than many small
// ones inside it.
const WHOLE_SHARE = 0.25;
const FRAME = '<defs><clipPath id="pane"><rect x="0" y="0" width="0" height="0"/></clipPath></defs>'
  + '<g clip-path="url(#pane)"><g></g><g></g><g></g></g>';

/** The parts on the page and what they show; null until the first write and after a clear. */
let shown = null;

function frame(ov) {
  ov.innerHTML = FRAME;
  const plot = ov.lastChild;
  const [under, marks, over] = plot.children;
  return {
    ov, box: ov.querySelector('clipPath rect'), plot, marks, size: '', move: '', drawn: [],
    under: newRun(under), over: newRun(over), axis: newRun(ov),
  };
}

const moveBy = (dx) => (dx ? `translate(${n2(dx)} 0)` : '');
const moveAttr = (dx) => (dx ? ` transform="${moveBy(dx)}"` : '');

const groupText = (m) => `<g${moveAttr(m.dx)}>${m.svg}</g>`;
const entryOf = (m, el) => ({ id: m.d.id, svg: m.svg, move: moveBy(m.dx), el });

function writeAllMarks(list) {
  const g = document.createElementNS(SVG_NS, 'g');
  g.innerHTML = list.map(groupText).join('');
  shown.marks.replaceWith(g);
  shown.marks = g;
  shown.move = '';
  const els = g.children;
  // A group per drawing, or none kept: the next write then parses the whole again.
  shown.drawn = els.length === list.length ? list.map((m, i) => entryOf(m, els[i])) : [];
}

// The groups of `list` parsed at once, one a drawing; null when the markup does not give one each.
function parseGroups(list) {
  const g = document.createElementNS(SVG_NS, 'g');
  g.innerHTML = list.map(groupText).join('');
  return g.children.length === list.length ? [...g.children] : null;
}

/**
 * Brings the shown groups to the drawings of `list`: the groups of drawings no longer shown go,
 * those of drawings newly shown come in their place; the others stay. False when the drawings
 * shown before changed their order or share an id: then the whole is written again.
 */
function followList(list) {
  const { drawn } = shown;
  const at = new Map(drawn.map((was, i) => [was.id, i]));
  const ids = new Set(list.map((m) => m.d.id));
  if (at.size !== drawn.length || ids.size !== list.length) return false;
  let last = -1;
  for (const m of list) {
    const i = at.get(m.d.id);
    if (i === undefined) continue;
    if (i < last) return false;
    last = i;
  }
  const fresh = list.filter((m) => !at.has(m.d.id));
  const els = parseGroups(fresh);
  if (!els) return false;
  for (const was of drawn) if (!ids.has(was.id)) was.el.remove();
  const made = new Map(fresh.map((m, i) => [m.d.id, entryOf(m, els[i])]));
  const next = list.map((m) => made.get(m.d.id) ?? drawn[at.get(m.d.id)]);
  // Each new group goes before the group that follows it.
  let after = null;
  for (let i = next.length - 1; i >= 0; i--) {
    if (made.has(next[i].id)) shown.marks.insertBefore(next[i].el, after);
    after = next[i].el;
  }
  shown.drawn = next;
  return true;
}

// The drawings' group moved as a whole, and each drawing's own move within it.
function writeMoves(dx, list) {
  const move = moveBy(dx);
  if (shown.move !== move) {
    shown.move = move;
    if (move) shown.marks.setAttribute('transform', move);
    else shown.marks.removeAttribute('transform');
  }
  list.forEach((m, i) => {
    const was = shown.drawn[i];
    const own = moveBy(m.dx);
    if (!was || was.move === own) return;
    was.move = own;
    if (own) was.el.setAttribute('transform', own);
    else was.el.removeAttribute('transform');
  });
}

/** The cut of `svg` when the group shown for `was` can take it by its values alone, else null. */
function valuesCut(was, svg) {
  was.cut ??= cut(was.svg);
  const next = cutAs(svg, was.cut);
  if (!next) return null;
  if (was.places === undefined) was.places = placesIn(was.el.childNodes, was.cut.values);
  return was.places === null ? null : next;
}

function writeGroupValues(was, next, svg) {
  writeValues(was.places, was.cut.values, next.values);
  was.cut = next;
  was.svg = svg;
}

function writeGroup(was, svg) {
  was.el.innerHTML = svg;
  was.svg = svg;
  was.cut = undefined;
  was.places = undefined;
}

function writeMarks(list) {
  const { drawn } = shown;
  const same = drawn.length === list.length && list.every((m, i) => drawn[i].id === m.d.id);
  // Many drawings new to the overlay: one parse of the whole.
  const had = same ? null : new Set(drawn.map((was) => was.id));
  const fresh = same ? 0 : list.filter((m) => !had.has(m.d.id)).length;
  if (!same && (fresh > WHOLE_SHARE * list.length || !followList(list))) {
    writeAllMarks(list);
    return;
  }
  writeGroups(list);
}

function writeGroups(list) {
  const { drawn } = shown;
  const moved = [];
  const redrawn = [];
  list.forEach((m, i) => {
    const was = drawn[i];
    if (was.svg === m.svg) return;
    const next = valuesCut(was, m.svg);
    if (next) moved.push([was, next, m.svg]);
    else redrawn.push([was, m.svg]);
  });
  if (redrawn.length > WHOLE_SHARE * list.length) {
    writeAllMarks(list);
    return;
  }
  for (const [was, next, svg] of moved) writeGroupValues(was, next, svg);
  for (const [was, svg] of redrawn) writeGroup(was, svg);
}

/**
 * Writes the overlay of a plot W × H: `under`, `over` and `axis` as lists of SVG pieces, `marks` as the
 * shown drawings in order, `list` each {d: its record, svg: its text, dx: its own move}, moved by `dx`.
 */
export function writeOverlay(ov, { W, H, under, marks, over, axis }) {
  if (!shown || shown.ov !== ov || shown.plot.parentNode !== ov) shown = frame(ov);
  const size = `${n2(W)} ${n2(H)}`;
  if (shown.size !== size) {
    shown.size = size;
    shown.box.setAttribute('width', n2(W));
    shown.box.setAttribute('height', n2(H));
  }
  writeMarks(marks.list);
  writeMoves(marks.dx, marks.list);
  writeRuns([[shown.under, under], [shown.over, over], [shown.axis, axis]]);
}

/**
 * Writes the axis column alone, the rest of the overlay as it stands; false when the overlay has not
 * been written whole yet (then it must be).
 */
export function writeAxisOnly(ov, axis) {
  if (!shown || shown.ov !== ov || shown.plot.parentNode !== ov) return false;
  writeRuns([[shown.axis, axis]]);
  return true;
}

/** Empties the overlay; the next write builds its parts afresh. */
export function clearOverlay(ov) {
  ov.innerHTML = '';
  shown = null;
}
