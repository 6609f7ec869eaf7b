// The indicator legends: rows of the overlay instances under the OHLC line, and one legend at the
// top of each own pane, with the values of the bar under the crosshair.
import { $, writeCells } from '../core/dom.js';
import { FIG, FIG_BOX, figsAdded } from '../core/figure.js';
import { esc, ic } from '../core/format.js';
import { LANG, tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { UP, DN } from '../core/colors.js';
import { hoverI, paneH } from './chart.js';
import { fmtV, indDef, indTitle, isPane } from './ind-instances.js';

// Pane legends sit this far below the pane's top edge.
const PANE_LEGEND_DY = 4;
// The main legend's overlay rows end this far above the first pane.
const LEGEND_GAP = 6;
// At least one overlay row stays in view however little room the price area leaves.
const ROW_MIN = 20;

function button(attr, id, icon, title) {
  return `<button type="button" class="ab" ${attr}="${id}" title="${esc(title)}">${ic(icon)}</button>`;
}

/** One legend row of an instance: title, values and its eye, settings and delete buttons. */
export function irowHTML(inst) {
  const id = Number(inst.id);
  return `<div class="irow${inst.vis ? '' : ' off'}" data-iid="${id}">`
    + `<span class="nm" data-notr>${esc(indTitle(inst))}</span>`
    + `<span class="vals" id="iv${id}" data-notr></span>`
    + button('data-ieye', id, inst.vis ? 'i-eye' : 'i-eye-slash', "Ko'rsatish / yashirish")
    + button('data-iset', id, 'i-gear-six', 'Sozlamalar')
    + button('data-idel', id, 'i-x', "O'chirish")
    + '</div>';
}

// The rows each legend was last written with, and in which language.
const written = new WeakMap();

// Rows the same as the legend holds, in the same language, are left as they stand: a switch of
// instrument or timeframe keeps its indicators, and only their values change.
function writeRows(el, html) {
  const mark = `${LANG}\n${html}`;
  if (written.get(el) === mark) return;
  el.innerHTML = html;
  tr(el);
  written.set(el, mark);
}

/** Rebuilds the main legend's rows and the pane legends. */
export function renderILegend() {
  const main = $('#ilg');
  const panes = $('#plgs');
  if (main) writeRows(main, S.inds.filter((inst) => !isPane(inst) && !inst.held).map(irowHTML).join(''));
  if (panes) {
    writeRows(panes, S.inds.filter(isPane)
      .map((inst) => `<div class="plg ilg" id="pl${Number(inst.id)}">${irowHTML(inst)}</div>`).join(''));
  }
  placePaneLegends();
  updILegend();
}

// The value line of each row as built: the spans holding its figures, and what each was given last.
const valueLines = new WeakMap();

// Whether other code has rewritten the row since its cells were built: a rewrite takes them all out,
// so its first and last cells and its count tell, with no walk over every cell at each tick.
const rewritten = (el, cells) => cells.length > 0
  && (cells[0].parentNode !== el || cells[cells.length - 1].parentNode !== el || el.childElementCount !== cells.length);

function valueCells(el, count) {
  let line = valueLines.get(el);
  if (!line || line.cells.length !== count || rewritten(el, line.cells)) {
    el.innerHTML = `<span>${FIG_BOX}</span>`.repeat(count);
    figsAdded(el.querySelectorAll(FIG));
    line = { cells: [...el.children], texts: [], looks: [] };
    valueLines.set(el, line);
  }
  return line;
}

const setColour = (el, colour) => {
  el.style.color = colour;
};

// Writes an instance's values at bar `at` into its row: only the figures that moved, each into its
// figure's text node, and a colour only when it changed (a histogram turning).
function writeValues(el, inst, at) {
  const lines = indDef(inst).L;
  const texts = [];
  const colours = [];
  lines.forEach(([key, , , style], j) => {
    const v = inst.vals[key]?.[at - (inst.sh?.[key] ?? 0)];
    texts.push(fmtV(inst, v));
    colours.push(style === 'hist' ? (v >= 0 ? UP : DN) : inst.c[j]);
  });
  writeCells(valueCells(el, lines.length), texts, colours, setColour);
}

/** Writes the values of the bar under the crosshair (or the live bar) into every legend row. */
export function updILegend() {
  const at = hoverI ?? S.bars.length - 1;
  for (const inst of S.inds) {
    if (!inst.vals) continue;
    const el = document.getElementById(`iv${inst.id}`);
    if (el) writeValues(el, inst, at);
  }
}

/** Puts each pane legend at the top of its pane; `h` is the plot height when the caller has it. */
export function placePaneLegends(h = paneH()) {
  for (const inst of S.inds) {
    if (!inst.pane) continue;
    const el = document.getElementById(`pl${inst.id}`);
    const top = `${h * inst.pane.top + PANE_LEGEND_DY}px`;
    if (el && el.style.top !== top) el.style.top = top;
  }
  fitOverlayRows(h * (1 - (S.paneTot ?? 0)));
}

// Where the overlay rows start in the chart cell: below the legend's lines above them. Read again
// only after those lines changed size (the observer runs after layout), never on a redraw of the
// overlay, which follows the tick's writes and would have to lay them out first.
let rowsTop = null;

// Many overlay rows would run into the first pane's legend: the list ends above the panes and
// scrolls from there.
function fitOverlayRows(paneTop) {
  const ilg = $('#ilg');
  const legend = $('#legend');
  if (!ilg?.firstElementChild || !legend) return;
  rowsTop ??= legend.offsetTop + ilg.offsetTop;
  const max = `${Math.max(ROW_MIN, Math.floor(paneTop - LEGEND_GAP - rowsTop))}px`;
  if (ilg.style.maxHeight !== max) ilg.style.maxHeight = max;
}

// Heights of the legend's lines as last seen: a line that only grew wider or narrower (a figure
// of another length) moves nothing below it.
const lineHeights = new WeakMap();

function grewTaller(entries) {
  let taller = false;
  for (const { target, contentRect } of entries) {
    if (lineHeights.get(target) !== contentRect.height) taller = true;
    lineHeights.set(target, contentRect.height);
  }
  return taller;
}

function watchLegendLines() {
  if (typeof ResizeObserver !== 'function') return;
  const lines = new ResizeObserver((entries) => {
    if (!grewTaller(entries)) return;
    rowsTop = null;
    placePaneLegends();
  });
  for (const id of ['legend', 'lg1', 'qt', 'lgO']) {
    const el = document.getElementById(id);
    if (el) lines.observe(el);
  }
}


// A new chart height moves the panes: their legends follow once the kit has taken the new size.
const cw = $('#cw');
if (cw && typeof ResizeObserver === 'function') new ResizeObserver(() => placePaneLegends()).observe(cw);
watchLegendLines();
