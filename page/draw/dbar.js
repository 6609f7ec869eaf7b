// The bar that floats above the selected drawing (colour, width, line style, settings, clone,
// delete) and the colour palette popup it shares with the style dialog. The buttons' clicks reach
// their effects through the click dispatch.
import { GOLD, PALETTE } from '../core/colors.js';
import { $ } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { paneH, paneW } from '../chart/chart.js';
import { TOOLS, dash } from './catalogue.js';
import { P2 } from './prims.js';
import { openMenu } from '../ui/menu.js';
import { keepOut } from './keepout.js';

const EDGE = 6;
const ABOVE = 50;
const VLINE_Y = 60;
const BAR_W = 220;
const BAR_H = 36;
// The long and short tools write their figures in pills this far beyond their lines.
const POS_LABELS = 26;
const GAP = 6;
const HEX6 = /^#[0-9a-fA-F]{6}$/;

/** The pending colour callback of the palette popup, or null. */
let PALCB = null;

/** The selected drawing when it belongs to the instrument shown, else undefined. */
export const selD = () => S.draw.find((d) => d.id === S.sel && d.sym === S.sym);

// Drawings whose look is set by their levels or figures: no colour, width or line style here.
const figured = (type) => (TOOLS[type].g === 'fib' && type !== 'fibsp')
  || ['gbox', 'gfan', 'long', 'short', 'range'].includes(type);

const button = (attr, title, inner, cls = '') => `<button type="button"${cls ? ` class="${cls}"` : ''} ${attr}`
  + ` title="${esc(title)}">${inner}</button>`;

/** The bar's markup for one drawing. */
export function dbarHTML(d) {
  let out = '';
  if (!figured(d.type)) {
    const w = Number(d.st.w) || 1;
    out += button('data-dcol', 'Rang', `<span class="sw" style="background:${esc(d.st.c)}"></span>`)
      + button('data-dw', 'Chiziq qalinligi', `<span class="wline" style="height:${Math.max(1, w)}px"></span>`
        + `<span data-notr>${esc(w)}px</span>`);
    if (d.type !== 'text') {
      out += button('data-dls', 'Chiziq uslubi', '<svg width="22" height="6" aria-hidden="true"><line x1="1" y1="3"'
        + ` x2="21" y2="3" stroke="currentColor" stroke-width="2" ${dash(d.st.ls)}/></svg>`);
    }
    out += '<span class="sep"></span>';
  }
  return out + button('data-dset', 'Sozlamalar', ic('i-gear-six'))
    + button('data-dclone', 'Nusxa olish', ic('i-plus'))
    + button('data-ddel', "O'chirish", ic('i-trash'), 'del');
}

// Every redraw of the overlay passes here: a bar hidden already is left untouched.
function hideBar(bar) {
  if (!bar.hidden) bar.hidden = true;
  if (bar.dataset.id !== '') bar.dataset.id = '';
}

// The bar's size, measured once each time it is rebuilt.
let barW = 0;
let barH = 0;

const meets = (x, y, w, h) => (r) => x < r.x + r.w && x + w > r.x && y < r.y + r.h / 2 && y + h > r.y - r.h / 2;

// The bar's place: above the drawing (and its figures' pills), else below it; at its centre, else
// moved sideways past a held place it meets (the legend, the window buttons, the favourites bar).
// Where every such place meets one, above the drawing at its centre.
function barPlace(d, q, x0, W, bw, bh) {
  const ys = q.map((p) => p.y);
  const room = d.type === 'long' || d.type === 'short' ? POS_LABELS : 0;
  const above = (d.type === 'vline' ? VLINE_Y : Math.min(...ys) - room) - Math.max(ABOVE - room, bh + GAP);
  const below = Math.max(...ys) + room + GAP;
  const held = keepOut(W);
  const inside = (x) => Math.max(EDGE, Math.min(W - bw - EDGE, x));
  for (const y of d.type === 'vline' ? [above] : [above, below]) {
    if (y < EDGE || y + bh > paneH() - EDGE) continue;
    const hit = held.filter(meets(x0, y, bw, bh));
    const xs = [x0, ...hit.map((r) => r.x + r.w + GAP), ...hit.map((r) => r.x - bw - GAP)].map(inside);
    const x = xs.find((c) => !held.some(meets(c, y, bw, bh)));
    if (x !== undefined) return { x, y };
  }
  return { x: x0, y: Math.max(EDGE, above) };
}

/** Shows, fills and places the selected-drawing bar above its drawing, or hides it; W is the plot width. */
export function placeDbar(W = paneW()) {
  const bar = $('#dbar');
  if (!bar) return;
  const d = selD();
  if (!d || S.hideDraw) {
    hideBar(bar);
    return;
  }
  const q = P2(d).filter((p) => p.x != null && p.y != null);
  if (!q.length) {
    hideBar(bar);
    return;
  }
  if (bar.hidden || bar.dataset.id !== String(d.id)) {
    bar.dataset.id = String(d.id);
    bar.innerHTML = dbarHTML(d);
    tr(bar);
    bar.hidden = false;
    barW = bar.offsetWidth;
    barH = bar.offsetHeight;
  } else {
    const sw = bar.querySelector('.sw');
    if (sw) sw.style.background = d.st.c;
  }
  const bw = barW || BAR_W;
  const mx = q.reduce((s, p) => s + p.x, 0) / q.length;
  const at = barPlace(d, q, Math.max(EDGE, Math.min(W - bw - EDGE, mx - bw / 2)), W, bw, barH || BAR_H);
  bar.style.left = `${at.x}px`;
  bar.style.top = `${at.y}px`;
}

/** Opens the palette popup at (x, y) with the current colour marked; a choice goes to `cb`. */
export function palMenu(x, y, current, cb) {
  const cur = typeof current === 'string' ? current.toLowerCase() : null;
  const start = HEX6.test(current ?? '') ? current : GOLD;
  const swatches = PALETTE.map((c) => `<button type="button" data-pc="${c}" data-notr style="background:${c}"`
    + ` title="${c}" aria-current="${c.toLowerCase() === cur}"></button>`).join('');
  openMenu(x, y, `<div class="pal">${swatches}<input type="color" data-pcc value="${esc(start)}"`
    + ' aria-label="Boshqa rang"></div>');
  PALCB = typeof cb === 'function' ? cb : null;
}

/** The palette's pending callback (the click dispatch calls it with the chosen colour). */
export const palCallback = () => PALCB;

/** Drops the pending callback; the menu's closing calls it. */
export function clearPal() {
  PALCB = null;
}
