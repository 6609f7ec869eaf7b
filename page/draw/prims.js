// The small builders every overlay layer uses: text measurement, label pills with buttons, the
// price-axis tag, level lines with their drag lines, the live value of a dragged line, and the
// pixels of a drawing's anchors. Each returns SVG text in the overlay's frame: x = 0 is the plot's
// left edge, W = paneW() its width (the price axis runs from W), y = 0 its top, H = paneH().
import { TH } from '../core/colors.js';
import { esc } from '../core/format.js';
import { S } from '../core/state.js';
import { valOf } from '../market/instruments.js';
import { axisW, paneW, xOf, yOf } from '../chart/chart.js';
import { n2, placeIn, placer } from './geom.js';
import { figureWidth, textWidth } from '../ui/measure.js';

export const FONT = '600 11px Figtree, sans-serif';
export const MF = "500 11px 'JetBrains Mono', monospace";
const PILL_H = 20;
const PART_PAD = 14;
const RIGHT_GAP = 64;
// Labels end this far inside the plot's right edge.
const PLOT_INSET = 4;
const TAG_H = 18;
const DRAG_HIT = 10;
// A part's icon from the page's sprite, before its text.
const ICON_PX = 12;
const ICON_GAP = 4;

/** Width in pixels of a text in a font (the overlay's sans-serif label font by default). */
export const tw = (text, font = FONT) => textWidth(text, font);

/** Label boxes placed in the current frame; the composer empties it at the start of every frame. */
export const LB = [];

/**
 * The x at which a label of width w centred at y stands clear of the labels placed before it and
 * of the held places, inside the plot; null when it has no such place.
 */
export const place = (x, y, w) => placeIn(LB, x, y, w, paneW() - PLOT_INSET);

function partSVG(part, cx, y, width, colour) {
  let out = '';
  if (part.b) {
    out += `<rect class="ia btn" data-act="${esc(part.b)}" data-id="${esc(part.id ?? '')}" x="${n2(cx + 1)}"`
      + ` y="${n2(y - 9)}" width="${n2(width - 2)}" height="18" rx="4" fill="transparent">`
      + `${part.title ? `<title>${esc(part.title)}</title>` : ''}</rect>`;
  }
  const fill = esc(part.c ?? TH.txt);
  let tx = cx + 7;
  if (part.icon) {
    out += `<use href="#${esc(part.icon)}" x="${n2(tx)}" y="${n2(y - ICON_PX / 2)}" width="${ICON_PX}"`
      + ` height="${ICON_PX}" fill="${fill}" pointer-events="none"/>`;
    tx += ICON_PX + ICON_GAP;
  }
  return `${out}<text x="${n2(tx)}" y="${n2(y + 0.5)}" fill="${fill}"`
    + `${part.mono ? ' class="m"' : ''} pointer-events="none">${esc(part.t)}</text>`;
}

const partWidth = (p) => (p.mono ? figureWidth(p.t, MF) : tw(p.t)) + PART_PAD + (p.icon ? ICON_PX + ICON_GAP : 0);

/** The widths of a label's parts. */
export const partWidths = (parts) => parts.map(partWidth);

/**
 * The x of a label `w` px wide with its vertical centre at y, right-aligned 64 px before the plot's
 * right edge and moved clear of earlier labels and the held places; null where it finds no room.
 */
export const rightPlace = (y, w) => place(paneW() - w - RIGHT_GAP, y, w);

/** `rightPlace` for a run of labels that nothing else places among until it ends. */
export function rightPlacer() {
  const placeLabel = placer(LB);
  return (y, w) => placeLabel(paneW() - w - RIGHT_GAP, y, w, paneW() - PLOT_INSET);
}

/**
 * A label pill of parts, each as wide as `widths` gives, at x with its vertical centre at y,
 * bordered in `colour`. A part is its text `t`, with optionally its colour `c`, `mono`, a sprite
 * `icon` before the text, and a button `b` (the action) with `id` and `title`.
 */
export function lbl(x, y, parts, widths, colour) {
  const tot = widths.reduce((a, b) => a + b, 0);
  const c = esc(colour);
  let out = `<rect x="${n2(x)}" y="${n2(y - PILL_H / 2)}" width="${n2(tot)}" height="${PILL_H}" rx="5"`
    + ` fill="${esc(TH.lbg)}" stroke="${c}" stroke-opacity="0.9"/>`;
  let cx = x;
  parts.forEach((part, i) => {
    if (i > 0) {
      out += `<line x1="${n2(cx)}" y1="${n2(y - 7)}" x2="${n2(cx)}" y2="${n2(y + 7)}" stroke="${c}"`
        + ' stroke-opacity="0.45"/>';
    }
    out += partSVG(part, cx, y, widths[i], colour);
    cx += widths[i];
  });
  return out;
}

/** A tag in the price-axis column at y. */
export function tag(y, text, bg, colour = '#09152D') {
  const W = paneW();
  return `<rect x="${n2(W)}" y="${n2(y - TAG_H / 2)}" width="${n2(axisW())}" height="${TAG_H}" fill="${esc(bg)}"/>`
    + `<text x="${n2(W + 6)}" y="${n2(y + 0.5)}" class="m" fill="${esc(colour)}">${esc(text)}</text>`;
}

/**
 * A level line across the plot at y; with a kind, a wide transparent line on top that the pointer
 * grabs to drag it (`data-drag` = kind, `data-id` = id).
 */
export function hl(y, colour, dash, opacity, kind, id, title) {
  const W = n2(paneW());
  const yy = n2(y);
  let out = `<line x1="0" y1="${yy}" x2="${W}" y2="${yy}" stroke="${esc(colour)}" stroke-width="1"`
    + `${dash ? ` stroke-dasharray="${esc(dash)}"` : ''} opacity="${opacity ?? 1}"/>`;
  if (kind) {
    out += `<line class="ia drag" data-drag="${esc(kind)}" data-id="${esc(id)}" x1="0" y1="${yy}" x2="${W}"`
      + ` y2="${yy}" stroke="transparent" stroke-width="${DRAG_HIT}">${title ? `<title>${esc(title)}</title>` : ''}</line>`;
  }
  return out;
}

/** Money of a move from one price to another for a direction and volume. */
export const plOf = (k, dir, lots, from, to) => valOf(k, (to - from) * dir, lots);

/** The live price of the level line being dragged, when it is this one and has moved; else v. */
export function dragged(kind, id, v) {
  const d = S.drag;
  return d && d.kind === kind && d.id === id && d.price != null ? d.price : v;
}

/**
 * The hit area of drawing `id` along a path: a 12 px band (class `mv` gives its invisible stroke),
 * and with `filled` the inside too. None for a drawing under construction or while drawings are
 * locked.
 */
export function hitSVG(id, pathD, tmp, filled = false) {
  if (tmp || S.lockDraw || !pathD) return '';
  return `<path class="ia mv" data-sel="${esc(id)}" d="${pathD}" fill="${filled ? 'transparent' : 'none'}"/>`;
}

// A coordinate the kit gives for a price or time far off its scale may be no finite number: that
// anchor has no pixel position, so no attribute of the overlay ever reads "Infinity".
const pixel = (v) => (Number.isFinite(v) ? v : null);

/** The drawing's anchors as pixels {x, y}; either may be null where the chart gives none. */
export const P2 = (d) => d.pts.map((pt) => ({ x: pixel(xOf(pt.t)), y: pixel(yOf(pt.p)) }));
