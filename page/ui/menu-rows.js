// Rows of the chart menus: plain rows, rows that open a submenu and switch rows. Labels are Uzbek
// source texts; the shared popup translates them when it opens.
import { esc, ic } from '../core/format.js';

/** A menu row's right-hand text (a shortcut, a figure), left untranslated. */
export const rightText = (text) => (text ? `<span class="rt" data-notr>${esc(text)}</span>` : '');

/** A menu row: a button with its data attributes, icon, label and right-hand text. */
export const cmRow = (attrs, icon, label, right = '', cls = '') => `<button type="button" ${attrs}`
  + `${cls ? ` class="${cls}"` : ''}>${ic(icon)}<span>${esc(label)}</span>${rightText(right)}</button>`;

/** A row that opens a submenu: `data-cm` = id and a caret on the right. */
export const subRow = (id, icon, label, attrs = '') => `<button type="button" data-cm="${esc(id)}"${attrs}>`
  + `${ic(icon)}<span>${esc(label)}</span><span class="rt">${ic('i-caret-right')}</span></button>`;

/** A switch row with its data attributes, the label, the switch's state and the icon. */
export const tgRow = (attrs, label, on, icon) => `<button type="button" ${attrs}>`
  + `${ic(icon)}<span>${esc(label)}</span><span class="tg${on ? ' on' : ''}"></span></button>`;

/** One switch row of a chart popup: `data-cm` = id, the icon, the label and the switch. */
export const cmTg = (id, label, on, icon, attrs = '') => tgRow(`data-cm="${esc(id)}"${attrs}`, label, on, icon);
