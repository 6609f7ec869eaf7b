// Placement and size rules of the terminal's frame: the shared popup menu, the two panel grips
// and the narrow window. Pure: every size comes in as an argument.
import { clamp } from '../core/num.js';

/** Window widths up to this always show a right-panel widget. */
export const NARROW_MAX = 900;

const MENU_MIN = 6;
const MENU_GAP = 8;
const SIDE_MIN = 240;
const SIDE_MAX_SHARE = 0.45;
const BOTTOM_MIN = 120;
const BOTTOM_MAX_SHARE = 0.7;

/** Top-left corner of a w × h menu asked for at (x, y), kept inside the window. */
export function menuPos(x, y, w, h, winW, winH) {
  return {
    left: clamp(x, MENU_MIN, winW - w - MENU_GAP),
    top: clamp(y, MENU_MIN, winH - h - MENU_GAP),
  };
}

/**
 * Right panel width shown for a wanted width w: within what its grip gives in this window, so a
 * stored width from a wider window (or a damaged store) never takes the chart's room.
 */
export const sideShown = (w, winW) => clamp(w, SIDE_MIN, Math.round(winW * SIDE_MAX_SHARE));

/** Bottom panel height shown for a wanted height h, within what its grip gives in this window. */
export const bottomShown = (h, winH) => clamp(h, BOTTOM_MIN, Math.round(winH * BOTTOM_MAX_SHARE));

/** Right panel width while its grip, taken at x0 with width w0, is dragged to x. */
export const sideWidth = (w0, x0, x, winW) => sideShown(w0 + (x0 - x), winW);

/** Bottom panel height while its grip, taken at y0 with height h0, is dragged to y. */
export const bottomHeight = (h0, y0, y, winH) => bottomShown(h0 + (y0 - y), winH);

/** The right-panel widget shown for the chosen one: a narrow window never leaves the panel empty. */
export function shownWidget(wid, winW) {
  if (winW <= NARROW_MAX) return wid && wid !== 'watch' ? wid : 'watch';
  return wid || null;
}
