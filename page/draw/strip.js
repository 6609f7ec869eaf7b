// The tool strip at the chart's left, the group flyouts with the emoji grid, and the floating
// favourites bar. Clicks on what is built here reach their actions through the click dispatch.
import { $ } from '../core/dom.js';
import { esc, ic } from '../core/format.js';
import { call } from '../core/hooks.js';
import { tr } from '../core/i18n.js';
import { S } from '../core/state.js';
import { EMO, TG, TOOLS, groupTools, isTool } from './catalogue.js';
import { openMenu } from '../ui/menu.js';
import { mainH, paneH, paneW } from '../chart/chart.js';
import { clearOfBoxes } from './geom.js';
import { holdBar, legendKeepOut } from './keepout.js';

const FLY_GAP = 6;
const BAR_EDGE = 4;
const BAR_TOP_MIN = 60;
const BAR_TOP_SHARE = 0.16;
const FLY_MARK = '<svg viewBox="0 0 8 8" aria-hidden="true"><path d="M7 1L7 7L1 7Z"/></svg>';

/** The flyout shown last: [group id, strip button], or null. */
let FLY = null;

const pressed = (on) => `aria-pressed="${Boolean(on)}"`;
const current = (on) => `aria-current="${Boolean(on)}"`;

function toolButton(id, inner = '') {
  const tool = TOOLS[id];
  return `<button type="button" class="tool" data-tool="${esc(id)}" title="${esc(tool.n)}" ${pressed(S.tool === id)}>`
    + `${ic(tool.ic)}${inner}</button>`;
}

/** The tool a group's strip button stands for: its last tool, else its first in catalogue order. */
export function groupTool(g) {
  const last = S.last?.[g];
  return isTool(last) && TOOLS[last].g === g ? last : groupTools(g)[0];
}

function groupButton(g) {
  const hasFly = groupTools(g).length > 1 || g === 'icons';
  const mark = hasFly ? `<span class="fly" data-flyout="${esc(g)}" title="${esc(TG[g])}">${FLY_MARK}</span>` : '';
  return toolButton(groupTool(g), mark);
}

// The strip's switches: [id, title, icon when on, icon when off, on].
const SWITCHES = () => [
  ['stayBtn', 'Chizish rejimida qolish', 'c-stay', 'c-stay', S.stay],
  ['lockBtn', 'Barcha chizmalarni qulflash', 'f-lock-simple', 'i-lock-simple-open', S.lockDraw],
  ['favBtn', 'Sevimli asboblar paneli', 'f-star', 'i-star', S.fbar.on],
  ['magBtn', 'Magnit: nuqtani sham narxiga yopishtirish', 'i-magnet', 'i-magnet', S.magnet],
  ['hideBtn', 'Chizmalarni yashirish', 'i-eye-slash', 'i-eye', S.hideDraw],
];

const switchButton = ([id, title, onIcon, offIcon, on]) => `<button type="button" class="tool" id="${id}"`
  + ` title="${esc(title)}" ${pressed(on)}>${ic(on ? onIcon : offIcon)}</button>`;

const plainButton = (id, title, icon) => `<button type="button" class="tool" id="${id}" title="${esc(title)}">`
  + `${ic(icon)}</button>`;

/** Rebuilds the tool strip and translates it. */
export function renderTools() {
  const el = $('#tools');
  if (!el) return;
  el.innerHTML = `<button type="button" class="tool" data-tool="cursor" title="Kursor" ${pressed(S.tool === 'cursor')}>`
    + `${ic('i-crosshair-simple')}</button><hr>`
    + Object.keys(TG).map(groupButton).join('')
    + `<hr>${SWITCHES().map(switchButton).join('')}<hr>`
    + plainButton('fitBtn', 'Oxirgi shamlarga qaytish', 'i-arrows-horizontal')
    + plainButton('clearBtn', "O'chirish", 'i-trash');
  tr(el);
}

function emojiGrid() {
  return `<div class="mh">Belgilar</div><div class="emo" data-notr>${EMO.map((e) => `<button type="button"`
    + ` data-emo="${esc(e)}" ${current(e === S.emo)}>${esc(e)}</button>`).join('')}</div>`;
}

function toolRow(id) {
  const fav = S.favT.includes(id);
  return `<button type="button" data-pickt="${esc(id)}" ${current(S.tool === id)}>${ic(TOOLS[id].ic)}`
    + `<span>${esc(TOOLS[id].n)}</span><span class="tst${fav ? ' on' : ''}" data-tstar="${esc(id)}"`
    + ` title="Sevimli asboblar paneliga qo'shish">${ic(fav ? 'f-star' : 'i-star')}</span></button>`;
}

/** Opens the group's flyout beside its strip button. */
export function flyout(g, btn) {
  if (!Object.hasOwn(TG, g) || !btn) return;
  FLY = [g, btn];
  const r = btn.getBoundingClientRect();
  const html = g === 'icons' ? emojiGrid()
    : `<div class="mh">${esc(TG[g])}</div>${groupTools(g).map(toolRow).join('')}`;
  openMenu(r.right + FLY_GAP, r.top, html);
}

/** Opens the flyout shown last again, so its stars show the favourites as they are now. */
export function reFlyout() {
  if (!FLY) return;
  const [g, btn] = FLY;
  // The strip was rebuilt: the group's button of the new strip stands where the old one did.
  const mark = $(`#tools [data-flyout="${g}"]`);
  flyout(g, mark?.closest('button') ?? btn);
}

/**
 * Rebuilds the favourites bar and shows or hides it; `place` false leaves its placing to the chart
 * cell's resize observer (the start-up's, which places it after the first layout without forcing one).
 */
export function renderFbar(place = true) {
  const bar = $('#fbar');
  if (!bar) return;
  bar.hidden = !S.fbar.on;
  if (!S.fbar.on) {
    holdBar(null);
    return;
  }
  const tools = S.favT.filter(isTool);
  bar.innerHTML = `<span id="fgrip" class="grip" title="Sudrab joyini o'zgartiring">${ic('c-grip')}</span>`
    + (tools.length ? tools.map((id) => toolButton(id)).join('')
      : "<span class=\"empty\">Asboblar menyusida ☆ bosib qo'shing</span>");
  tr(bar);
  if (place) placeFbar();
}

/**
 * Where the bar stands inside a plot W × H: its stored place (by default centred, a sixth of the
 * way down, or with a `foot` just above that y, for a small plot whose top the legend fills)
 * clamped 4 px inside the edges, then moved clear of the legend's lines `held`.
 */
export function fbarPlace(W, H, fw, fh, x0, y0, held = [], foot = null) {
  let x = x0;
  let y = y0;
  if (x == null) {
    x = (W - fw) / 2;
    y = foot === null ? Math.max(BAR_TOP_MIN, BAR_TOP_SHARE * H) : foot - fh - BAR_EDGE;
  }
  x = Math.max(BAR_EDGE, Math.min(W - fw - BAR_EDGE, x));
  y = Math.max(BAR_EDGE, Math.min(H - fh - BAR_EDGE, y ?? BAR_TOP_MIN));
  return clearOfBoxes(x, y, fw, fh, held, W - BAR_EDGE, H - BAR_EDGE);
}

/**
 * Places the shown favourites bar inside the plot, clear of the price and time axes and of the
 * legend; the stored place stays as dragged. In a cell of a grid of charts it starts at the foot
 * of the price chart, above the indicator panes. Answers whether it moved.
 */
export function placeFbar(size = null) {
  const bar = $('#fbar');
  const cw = $('#cw');
  if (!bar || !cw || bar.hidden) return false;
  const W = paneW() || cw.clientWidth;
  const H = paneH() || cw.clientHeight;
  const foot = $('#mgrid')?.classList.contains('l1') ? null : mainH() || H;
  // The legend's observer hands in the bar's size as the layout just found it, so none is read.
  const { w, h } = size ?? { w: bar.offsetWidth, h: bar.offsetHeight };
  const at = fbarPlace(W, H, w, h, S.fbar.x, S.fbar.y, legendKeepOut(), foot);
  // Written only when it moves: a tick that moves nothing writes nothing.
  const [left, top] = [`${at.x}px`, `${at.y}px`];
  const moved = bar.style.left !== left || bar.style.top !== top;
  if (moved) Object.assign(bar.style, { left, top });
  // The level labels stand clear of its new place from the next redraw.
  holdBar(at.x, at.y, w, h);
  return moved;
}

// A press on the grip moves the bar with the pointer; the release (the shared drag's end) stores it.
function gripDown(e) {
  if (!(e.target instanceof Element) || !e.target.closest('#fgrip')) return;
  const bar = $('#fbar');
  e.preventDefault();
  const x0 = e.clientX;
  const y0 = e.clientY;
  const left = bar.offsetLeft;
  const top = bar.offsetTop;
  call('startRZ', (m) => {
    S.fbar = { ...S.fbar, x: left + (m.clientX - x0), y: top + (m.clientY - y0) };
    placeFbar();
  });
}

/** Registers the grip's pointer listener. */
export function wireFbar() {
  document.addEventListener('pointerdown', gripDown);
}
