// The overlay as it stands in #ov, written part by part: the plot's clip, what lies under the
// drawings (separators, the ask line, the cloud), one group per drawing, what lies over them (the
// drawing under construction, the ruler, trades, order levels) and the price-axis column. A part
// is written only when its text changed, so a frame in which the market alone moved leaves the
// drawings' elements in place, and the browser neither parses nor lays them out again.
import { setHtml } from '../core/markup.js';
import { n2 } from './geom.js';

const SVG_NS = 'http://www.w3.org/2000/svg';
// With more of the drawings changed than this share, the group is parsed once as a whole: one
// large parse outside the page costs far less than many small ones inside it.
const WHOLE_SHARE = 0.25;
const FRAME = '<defs><clipPath id="pane"><rect x="0" y="0" width="0" height="0"/></clipPath></defs>'
  + '<g clip-path="url(#pane)"><g></g><g></g><g></g></g>';

/** The parts on the page and the texts they show; null until the first write and after a clear. */
let shown = null;

function frame(ov) {
  ov.innerHTML = FRAME;
  const plot = ov.lastChild;
  const [under, marks, over] = plot.children;
  return { ov, box: ov.querySelector('clipPath rect'), plot, under, marks, over, size: '', texts: {}, drawn: [] };
}

// A part moved by the market (the level lines when the price scale follows the live bar) keeps its
// elements and takes the new coordinates.
function writePart(name, el, text) {
  if (shown.texts[name] === text) return;
  shown.texts[name] = text;
  setHtml(el, text);
}

/** The axis column is the run of elements after the plot, straight under #ov. */
function writeAxis(text) {
  if (shown.texts.axis === text) return;
  shown.texts.axis = text;
  const { ov, plot } = shown;
  while (plot.nextSibling) ov.removeChild(plot.nextSibling);
  ov.insertAdjacentHTML('beforeend', text);
}

function writeAllMarks(list) {
  const g = document.createElementNS(SVG_NS, 'g');
  g.innerHTML = list.map((m) => `<g>${m.svg}</g>`).join('');
  shown.marks.replaceWith(g);
  shown.marks = g;
  const els = g.children;
  // A group per drawing, or none kept: the next write then parses the whole again.
  shown.drawn = els.length === list.length ? list.map((m, i) => ({ d: m.d, svg: m.svg, el: els[i] })) : [];
}

function writeMarks(list) {
  const { drawn } = shown;
  if (drawn.length !== list.length || list.some((m, i) => drawn[i].d !== m.d)) {
    writeAllMarks(list);
    return;
  }
  const changed = list.filter((m, i) => drawn[i].svg !== m.svg);
  if (changed.length > WHOLE_SHARE * list.length) {
    writeAllMarks(list);
    return;
  }
  list.forEach((m, i) => {
    const was = drawn[i];
    if (was.svg === m.svg) return;
    was.svg = m.svg;
    was.el.innerHTML = m.svg;
  });
}

/**
 * Writes the overlay of a plot W × H: `under`, `over` and `axis` as SVG texts, `marks` as the
 * shown drawings in order, each {d: its record, svg: its text}.
 */
export function writeOverlay(ov, { W, H, under, marks, over, axis }) {
  if (!shown || shown.ov !== ov || shown.plot.parentNode !== ov) shown = frame(ov);
  const size = `${n2(W)} ${n2(H)}`;
  if (shown.size !== size) {
    shown.size = size;
    shown.box.setAttribute('width', n2(W));
    shown.box.setAttribute('height', n2(H));
  }
  writePart('under', shown.under, under);
  writeMarks(marks);
  writePart('over', shown.over, over);
  writeAxis(axis);
}

/** Empties the overlay; the next write builds its parts afresh. */
export function clearOverlay(ov) {
  ov.innerHTML = '';
  shown = null;
}
