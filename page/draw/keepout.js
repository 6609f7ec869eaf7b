// The places over the plot that the page's own controls hold: the legend's lines (the name, the
// quick-trade strip, the price line and the indicator rows), the chart cell's window buttons and
// the favourites bar. The level labels stand clear of them. Their sizes come from a resize
// observer, and the bar's box from its placing, so a redraw of the overlay reads no layout.
import { $ } from '../core/dom.js';
import { bump } from '../core/state.js';

// The legend's lines, as the style sheet places the legend in the chart cell.
const LEGEND_LINES = ['lg1', 'qt', 'lgO', 'ilg'];
const LEGEND_LEFT = 10;
const LEGEND_TOP = 6;
// The favourites bar, placed clear of the legend's lines.
const BAR = 'fbar';
// The window buttons stand this far inside the plot's top right corner.
const WIN_INSET = 2;

// The last sizes and offsets seen: id → {x, y, w, h} in the legend's frame, or the control's size.
const seen = new Map();
// The favourites bar's box where it was last placed, or null while it is hidden.
let bar = null;

const idOf = (el) => el.id || 'wmain';

const boxOf = (x, y, w, h) => ({ x, y: y + h / 2, w, h });

function legendBoxes() {
  const out = [];
  for (const id of LEGEND_LINES) {
    const b = seen.get(id);
    if (b?.w && b.h) out.push(boxOf(LEGEND_LEFT + b.x, LEGEND_TOP + b.y, b.w, b.h));
  }
  return out;
}

// The window buttons show only in a cell of a grid of charts.
function winBox(W) {
  const b = seen.get('wmain');
  if (!b?.w || $('#mgrid')?.classList.contains('l1')) return null;
  return boxOf(W - WIN_INSET - b.w, WIN_INSET, b.w, b.h);
}

/** Notes where the favourites bar now stands (x, y its top left corner), or null when it is hidden. */
export function holdBar(x, y, w, h) {
  bar = x === null ? null : boxOf(x, y, w, h);
}

/** The held places over a plot W px wide, as boxes {x, y (centre), w, h} in the overlay's frame. */
export function keepOut(W) {
  return [...legendBoxes(), winBox(W), bar].filter(Boolean);
}

/** The legend's lines in the cell's frame, as `keepOut` gives them: where the favourites bar may not stand. */
export const legendKeepOut = () => legendBoxes();

// The legend's lines stand in a column from its top left corner, so a line's offsets move only when
// a line changes height (or shows, or hides): a line that only grew wider or narrower (another
// instrument's name, a figure of another length) is measured from the observer's sizes alone,
// with no layout read.
function readOffsets(el, id) {
  const b = seen.get(id);
  b.x = el.offsetLeft;
  b.y = el.offsetTop;
}

// Takes the observed sizes; answers whether any of the held places changed.
function measure(els, entries) {
  let changed = false;
  let taller = false;
  for (const { target, borderBoxSize } of entries) {
    const id = idOf(target);
    const w = Math.round(borderBoxSize[0].inlineSize);
    const h = Math.round(borderBoxSize[0].blockSize);
    const last = seen.get(id);
    if (last?.w === w && last.h === h) continue;
    seen.set(id, { x: last?.x ?? 0, y: last?.y ?? 0, w, h });
    // The bar's own size is only noted, for its next placing.
    if (id === BAR) continue;
    changed = true;
    if (last?.h !== h) taller = true;
  }
  if (!taller) return changed;
  for (const el of els) if (idOf(el) !== BAR && seen.has(idOf(el))) readOffsets(el, idOf(el));
  return changed;
}

/**
 * Watches the controls' sizes; a change redraws the overlay, whose labels then stand clear, and
 * calls `moved` with the favourites bar's size ({w, h}, as the layout last found it).
 */
export function watchKeepOut(moved) {
  if (typeof ResizeObserver !== 'function') return;
  const els = [...LEGEND_LINES.map((id) => document.getElementById(id)), $('#cw .wmain'), document.getElementById(BAR)]
    .filter(Boolean);
  const observer = new ResizeObserver((entries) => {
    if (!measure(els, entries)) return;
    moved(seen.get(BAR) ?? null);
    bump();
  });
  for (const el of els) observer.observe(el, { box: 'border-box' });
}
