// A long list in the shared menu (saved layouts, templates, scripts) draws only the rows in view, as
// the tables do: the rows left out stand in as two spacers of their height, so the menu's scroll
// range stays, and its scrolling draws the rows around the new view.
import { $ } from '../core/dom.js';
import { tr } from '../core/i18n.js';
import { LONG_TABLE, overDrawn, rowsInView, runsOut } from '../core/rows-window.js';

// The list of the open menu: its length, its row builder, its row height (measured once shown) and
// the rows drawn.
const shown = { count: 0, row: null, rowH: 0, rows: [0, 0] };
let following = false;

const spacer = (h) => (h > 0 ? `<div class="mpad" aria-hidden="true" style="height:${h}px"></div>` : '');
const longList = () => $('#menu .mrows[data-long]');

// Where the menu's view stands over the list: its scroll below the list's top, and its height.
function viewOf(list) {
  const m = $('#menu');
  return [m.scrollTop - list.offsetTop, m.clientHeight];
}

function rowsHtml([first, end]) {
  let html = spacer(first * shown.rowH);
  for (let i = first; i < end; i++) html += shown.row(i);
  return html + spacer((shown.count - end) * shown.rowH);
}

function redraw(list) {
  shown.rows = rowsInView(shown.count, ...viewOf(list), shown.rowH);
  list.innerHTML = rowsHtml(shown.rows);
  tr(list);
}

/**
 * Keeps the drawn rows of the open menu's long list around its view: after the menu is placed (the
 * row height is measured then) and on every scroll.
 */
export function followRows() {
  const list = longList();
  if (!list) return;
  const measured = list.querySelector(':scope > :not(.mpad)')?.getBoundingClientRect().height ?? 0;
  // Exact to the fraction: thousands of rows of a spacer add up the smallest difference.
  if (measured > 0 && Math.abs(measured - shown.rowH) > 0.01) {
    shown.rowH = measured;
    redraw(list);
    return;
  }
  const view = [shown.count, ...viewOf(list), shown.rowH];
  if (runsOut(shown.rows, ...view) || overDrawn(shown.rows, ...view)) redraw(list);
}

/**
 * The markup of a menu list of `count` rows, `row(i)` building row i, each about `rowH` px high
 * until measured. A short list holds every row; a long one the rows in view, those of the menu as
 * it stands when it is rebuilt in place, else those at its top.
 */
export function menuRows(count, row, rowH) {
  if (count <= LONG_TABLE) return `<div class="mrows">${Array.from({ length: count }, (_, i) => row(i)).join('')}</div>`;
  if (!following) {
    following = true;
    $('#menu').addEventListener('scroll', followRows, { passive: true });
  }
  const open = $('#menu').hidden ? null : longList();
  const [top, viewH] = open ? viewOf(open) : [0, window.innerHeight];
  Object.assign(shown, { count, row, rowH: open ? shown.rowH : rowH });
  shown.rows = rowsInView(count, top, viewH, shown.rowH);
  return `<div class="mrows" data-long>${rowsHtml(shown.rows)}</div>`;
}
