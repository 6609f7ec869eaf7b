// The one shared popup menu `#menu` that every menu of the terminal opens in.
import { $ } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { tr } from '../core/i18n.js';
import { menuPos } from './geometry.js';
import { followRows } from './menu-window.js';

const MENU_BELOW = 6;
// A press on one of these leaves the menu open: the click that follows decides.
const KEEPS_MENU = '#menu, button, [data-flyout], input, select, textarea, label';

/** Shows the shared menu with that markup at (x, y) viewport px, kept inside the window. */
export function openMenu(x, y, html, cls = '') {
  const m = $('#menu');
  m.className = cls ? `menu ${cls}` : 'menu';
  m.innerHTML = html;
  // Measured at the corner so a menu near an edge is not squeezed before it is placed.
  m.style.left = '0px';
  m.style.top = '0px';
  m.hidden = false;
  tr(m);
  const { width, height } = m.getBoundingClientRect();
  const at = menuPos(x, y, width, height, window.innerWidth, window.innerHeight);
  m.style.left = `${at.left}px`;
  m.style.top = `${at.top}px`;
  followRows();
}

/** Opens the shared menu at the element's left edge, 6 px below it. */
export function menuUnder(el, html, cls = '') {
  const r = el.getBoundingClientRect();
  openMenu(r.left, r.bottom + MENU_BELOW, html, cls);
}

/** Hides the shared menu and drops a pending colour choice. */
export function closeMenu() {
  $('#menu').hidden = true;
  call('clearPal');
}

export const menuShown = () => !$('#menu').hidden;

/** Capturing pointer-down: a press outside the menu and its controls closes it. */
export function pressOutside(e) {
  if (menuShown() && !e.target.closest?.(KEEPS_MENU)) closeMenu();
}
