// The window's own frame: the top bar is the drag region and ends in the menu button and the
// minimise, maximise and close buttons.
import { inv, tt } from './bridge.js';
import { toggleMenu, spriteIcon } from './menu.js';

/** The shell moves the window on a press on an element with this attribute. */
export const DRAG_ATTRIBUTE = 'data-tvk-drag-region';

const SVG = 'http://www.w3.org/2000/svg';

// Window buttons in order: data-w, title, the 10 × 10 drawing's shapes, class, command.
const WINDOW_BUTTONS = [
  { w: 'min', title: "Yig'ish", shapes: [['line', { x1: 1, y1: 5, x2: 9, y2: 5 }]], command: 'win_minimize' },
  { w: 'max', title: 'Kattalashtirish', shapes: [['rect', { x: 1.5, y: 1.5, width: 7, height: 7 }]], command: 'win_toggle_max' },
  {
    w: 'close', title: 'Yopish', cls: 'x', command: 'win_close',
    shapes: [['line', { x1: 1.5, y1: 1.5, x2: 8.5, y2: 8.5 }], ['line', { x1: 8.5, y1: 1.5, x2: 1.5, y2: 8.5 }]],
  },
];

function drawing(shapes) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', '0 0 10 10');
  svg.setAttribute('aria-hidden', 'true');
  for (const [name, attrs] of shapes) {
    const shape = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) shape.setAttribute(k, String(v));
    svg.append(shape);
  }
  return svg;
}

// The group joins the bar after the page's start-up translation pass: each title is shown in the
// current language at once and keeps its source where the page's next pass takes it from.
function setTitle(b, source, attrs) {
  const text = tt(source);
  for (const attr of attrs) {
    b.setAttribute(attr, text);
    b.dataset[`o${attr.replaceAll('-', '')}`] = source;
  }
}

function menuButton() {
  const b = document.createElement('button');
  b.type = 'button';
  b.className = 'dkb';
  b.id = 'dkMenuBtn';
  setTitle(b, 'Kompyuter menyusi', ['title']);
  b.setAttribute('aria-haspopup', 'true');
  b.append(spriteIcon('i-list'));
  return b;
}

function windowButton({ w, title, shapes, cls }) {
  const b = document.createElement('button');
  b.type = 'button';
  b.dataset.w = w;
  if (cls) b.className = cls;
  setTitle(b, title, ['title', 'aria-label']);
  b.append(drawing(shapes));
  return b;
}

function frameClick(e) {
  const b = e.target instanceof Element ? e.target.closest('button') : null;
  if (!b) return;
  if (b.id === 'dkMenuBtn') {
    toggleMenu();
    return;
  }
  const row = WINDOW_BUTTONS.find((r) => r.w === b.dataset.w);
  if (row) inv(row.command).catch(() => {});
}

/** Makes the top bar the window's frame; a page without one gets none. */
export function buildFrame() {
  const top = document.querySelector('.top');
  if (!top) return;
  top.setAttribute(DRAG_ATTRIBUTE, '');
  const group = document.createElement('div');
  group.className = 'wctl';
  group.append(menuButton(), ...WINDOW_BUTTONS.map(windowButton));
  group.addEventListener('click', frameClick);
  top.append(group);
}
