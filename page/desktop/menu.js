// The desktop menu: one popup below the menu button, built from ITEMS each time it opens.
import { tt } from './bridge.js';
import { act, SITE } from './actions.js';
import { notificationsOn } from './notify.js';

/** Rows in order: key, label (a source text, translated when built), shortcut shown, icon. */
export const ITEMS = Object.freeze([
  { key: 'newwin', label: 'Yangi oyna', keys: 'Ctrl+N', icon: 'i-squares-four' },
  { key: 'export', label: 'Sozlamalar va chizmalarni faylga saqlash', keys: 'Ctrl+Shift+S', icon: 'i-floppy-disk' },
  { key: 'import', label: 'Fayldan yuklash', keys: 'Ctrl+O', icon: 'i-arrow-square-out' },
  { key: 'full', label: "To'liq ekran", keys: 'F11', icon: 'i-corners-out' },
  { key: 'notif', label: 'Tizim bildirishnomalari', keys: null, icon: 'i-bell' },
  { key: 'update', label: 'Yangilanishni tekshirish', keys: 'Ctrl+Shift+U', icon: 'i-arrow-clockwise' },
  { key: 'site', label: SITE, keys: '', icon: 'i-globe' },
  { key: 'about', label: 'Dastur haqida', keys: '', icon: 'i-info' },
]);

const SVG = 'http://www.w3.org/2000/svg';

let openMenu = null;

/** A sprite icon as an element, the same markup as the page's icons. */
export function spriteIcon(id) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('class', 'pi');
  svg.setAttribute('aria-hidden', 'true');
  const use = document.createElementNS(SVG, 'use');
  use.setAttribute('href', `#${id}`);
  svg.append(use);
  return svg;
}

function rowEnd(item) {
  if (item.keys !== null) {
    const kbd = document.createElement('kbd');
    kbd.textContent = item.keys;
    return kbd;
  }
  const mark = document.createElement('b');
  mark.className = notificationsOn() ? 'sw on' : 'sw';
  return mark;
}

function buildRow(item) {
  const row = document.createElement('button');
  row.type = 'button';
  row.setAttribute('role', 'menuitem');
  row.dataset.dk = item.key;
  const label = document.createElement('span');
  label.textContent = item.key === 'site' ? item.label : tt(item.label);
  row.append(spriteIcon(item.icon), label, rowEnd(item));
  return row;
}

function menuClick(e) {
  const row = e.target instanceof Element ? e.target.closest('[data-dk]') : null;
  if (!row) return;
  const key = row.dataset.dk;
  if (key !== 'notif') closeMenu();
  act(key, row);
}

/** Whether the desktop menu is open in this window. */
export const isMenuOpen = () => openMenu !== null;

/** Removes the desktop menu when it is open. */
export function closeMenu() {
  openMenu?.remove();
  openMenu = null;
}

/** Opens the desktop menu, or closes it when it is open. */
export function toggleMenu() {
  if (openMenu) {
    closeMenu();
    return;
  }
  const menu = document.createElement('div');
  menu.className = 'dkm';
  menu.setAttribute('role', 'menu');
  menu.append(...ITEMS.map(buildRow));
  menu.addEventListener('click', menuClick);
  document.body.append(menu);
  openMenu = menu;
}

function pressOutside(e) {
  if (!openMenu || !(e.target instanceof Node)) return;
  if (openMenu.contains(e.target) || document.getElementById('dkMenuBtn')?.contains(e.target)) return;
  closeMenu();
}

/** Closes the menu on a press anywhere else; the press then goes on as usual. */
export function startMenuCloser() {
  document.addEventListener('pointerdown', pressOutside, true);
}
