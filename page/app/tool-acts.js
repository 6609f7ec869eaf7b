// What the click and key tables do with the tool strip and its switches, the flyouts, the
// selected-drawing bar and the object tree, on the drawing room's own operations (`setTool`,
// `renderTools`, `palMenu`, `pushUndo`…).
import { $, toast, toastRefused } from '../core/dom.js';
import { esc } from '../core/format.js';
import { t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { isStr, listOf, store } from '../core/store.js';
import { nowS } from '../core/time.js';
import { closeMenu, menuUnder } from '../ui/menu.js';
import { CNT } from '../trading/records.js';
import { lgOf, paneW, showRange, tOfLg } from '../chart/chart.js';
import { renderTools, renderFbar, reFlyout, flyout } from '../draw/strip.js';
import { setTool, newDraw, refusedFull } from '../draw/make.js';
import { palCallback, selD, palMenu } from '../draw/dbar.js';
import { saveStyle } from '../draw/style.js';
import { dash } from '../draw/catalogue.js';
import { openDSet } from '../draw/style-dialog.js';
import { pushUndo } from '../draw/history.js';
import { renderWid } from '../workspace/widgets.js';
import { dirty } from '../workspace/layouts.js';
import { favTools } from './view.js';

const POPUP_BELOW = 6;
const CLONE_SHIFT_BARS = 3;
const FIT_MIN_BARS = 40;
const FIT_BAR_PX = 8.5;
const FIT_EMPTY_SLOTS = 10;
const WIDTHS = [1, 2, 3, 4];
const LINE_STYLES = [['solid', 'Yaxlit'], ['dash', 'Shtrix'], ['dot', 'Nuqtali']];

const redrawStrip = () => renderTools();

/** A tool button: its tool, or back to the cursor when that tool is already active. */
export function chooseTool(id) {
  setTool(id !== 'cursor' && S.tool === id ? 'cursor' : id);
}

export function toggleStay() {
  S.stay = !S.stay;
  redrawStrip();
}

export function toggleLock() {
  S.lockDraw = !S.lockDraw;
  if (S.lockDraw) S.sel = null;
  redrawStrip();
  bump();
  toast(t(S.lockDraw ? 'Chizmalar qulflandi' : 'Chizmalar qulfdan chiqarildi'));
}

function showFbar(on) {
  S.fbar = { ...S.fbar, on };
  store.set('fbar', S.fbar);
}

/** The favourites bar on or off (strip button and settings switch). */
export function toggleFbar() {
  showFbar(!S.fbar.on);
  redrawStrip();
  renderFbar();
}

export function toggleMagnet() {
  S.magnet = !S.magnet;
  redrawStrip();
}

export function toggleHideDraw() {
  S.hideDraw = !S.hideDraw;
  redrawStrip();
  bump();
}

/** Shows the latest bars with a few empty slots to their right. */
export function fitLast() {
  const n = Math.max(FIT_MIN_BARS, Math.round(paneW() / FIT_BAR_PX));
  const count = S.bars.length;
  showRange(count - n, count + FIT_EMPTY_SLOTS);
}

/** The star of a flyout row: the tool joins or leaves the favourites, whose bar then shows. */
export function starTool(id) {
  const on = !S.favT.includes(id);
  const { value, taken } = store.change('favT', listOf(isStr), S.favT, (stored) => {
    const fav = favTools(stored);
    if (on) return fav.includes(id) ? fav : [...fav, id];
    return fav.filter((x) => x !== id);
  });
  S.favT = value;
  if (!taken) toastRefused();
  if (!S.fbar.on) showFbar(true);
  redrawStrip();
  renderFbar();
  reFlyout();
}

/** The corner mark of a strip button opens its group's flyout beside that button. */
export function openFlyout(mark) {
  flyout(mark.dataset.flyout, mark.closest('button') ?? mark);
}

export function pickEmoji(emoji) {
  S.emo = emoji;
  closeMenu();
  S.last = { ...S.last, icons: 'emoji' };
  setTool('emoji');
}

/** A colour of the palette popup goes to whoever opened it. */
export function pickColour(colour) {
  palCallback()?.(colour);
  closeMenu();
}

// The selected drawing when it belongs to the instrument shown, else undefined.
const selected = () => selD();

const below = (el) => {
  const r = el.getBoundingClientRect();
  return [r.left, r.bottom + POPUP_BELOW];
};

// Forces the selected-drawing bar to be rebuilt at the next frame.
export function staleDbar() {
  const bar = $('#dbar');
  if (bar) bar.dataset.id = '';
}

export function drawColourMenu(btn) {
  const d = selected();
  if (!d) return;
  palMenu(...below(btn), d.st.c, (c) => {
    d.st.c = c;
    saveStyle(d);
    bump();
  });
}

export function widthMenu(btn) {
  menuUnder(btn, WIDTHS.map((n) => `<button type="button" data-wv="${n}"><span class="wline"`
    + ` style="width:40px;height:${n}px"></span><span data-notr>${n}px</span></button>`).join(''));
}

export function lineStyleMenu(btn) {
  menuUnder(btn, LINE_STYLES.map(([v, name]) => `<button type="button" data-lsv="${v}"><svg width="40" height="6"`
    + ` aria-hidden="true"><line x1="0" y1="3" x2="40" y2="3" stroke="currentColor" stroke-width="2"`
    + ` ${dash(v) ?? ''}/></svg><span>${esc(name)}</span></button>`).join(''));
}

/** A width or line-style row: the selected drawing takes it and remembers it as its tool's style. */
export function restyle(field, value) {
  const d = selected();
  if (d) {
    d.st[field] = value;
    saveStyle(d);
    staleDbar();
    bump();
  }
  closeMenu();
}

export function drawSettings() {
  const d = selected();
  if (d) openDSet(d);
}

export function cloneDraw() {
  const d = selected();
  if (!d || refusedFull()) return;
  pushUndo();
  const copy = structuredClone(d);
  copy.id = CNT.DID++;
  // The copy is a drawing of its own: the uid the layout merges the original by stays with it.
  delete copy.uid;
  copy.pts = copy.pts.map((pt) => ({ ...pt, t: tOfLg(lgOf(pt.t) + CLONE_SHIFT_BARS) }));
  S.draw.push(copy);
  S.sel = copy.id;
  bump();
}

function removeDraw(id) {
  const i = S.draw.findIndex((d) => d.id === id);
  if (i < 0) return false;
  pushUndo();
  S.draw.splice(i, 1);
  S.sel = null;
  bump();
  return true;
}

/** The bar's delete button and the Delete key. */
export function deleteSelected() {
  const d = selected();
  if (d) removeDraw(d.id);
}

const byId = (id) => S.draw.find((d) => d.id === Number(id));

/** Object tree: select a drawing. */
export function treeSelect(id) {
  if (!byId(id)) return;
  S.sel = Number(id);
  bump();
  renderWid();
}

/** Object tree: hide or show a drawing. */
export function treeHide(id) {
  const d = byId(id);
  if (!d) return;
  d.hidden = !d.hidden;
  dirty();
  bump();
  renderWid();
}

/** Object tree: remove a drawing. */
export function treeRemove(id) {
  if (removeDraw(Number(id))) renderWid();
}

/** A horizontal line at that price, anchored at the current time. */
export function hlineAt(price) {
  if (Number.isFinite(price)) newDraw('hline', [{ t: nowS(), p: price }]);
}
