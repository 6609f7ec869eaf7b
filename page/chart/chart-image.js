// The main chart as an image, copied from the kit's canvases as they stand. The kit's own
// screenshot first paints the frame it still owes, and with a scroll or a zoom waiting for that
// frame it merges the frame's changes into themselves and never returns: a busy machine, whose
// frames come late, would lose the page to a picture taken in that gap.
import { $ } from '../core/dom.js';

// Each of the kit's cells holds its drawing and, stacked over it, the crosshair, left out of a picture.
const CROSSHAIR_LAYER = '2';

/** Draws the main chart into ctx with its top left corner at (x, y), at the display's scale. */
export function drawChartImage(ctx, x, y) {
  const el = $('#chart');
  const box = el.getBoundingClientRect();
  const scale = window.devicePixelRatio || 1;
  for (const canvas of el.querySelectorAll('canvas')) {
    if (canvas.style.zIndex === CROSSHAIR_LAYER || !canvas.width || !canvas.height) continue;
    const r = canvas.getBoundingClientRect();
    ctx.drawImage(canvas, x + Math.round((r.left - box.left) * scale), y + Math.round((r.top - box.top) * scale));
  }
}
