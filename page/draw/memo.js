// The markup of each shown drawing, kept from frame to frame while its record, its selection and
// the view stay the same: most frames follow a tick of the market, which moves none of them.
import { TH } from '../core/colors.js';
import { LANG } from '../core/i18n.js';
import { S } from '../core/state.js';
import { lotVal } from '../desk/ticket-fields.js';
import { lc, yOf } from '../chart/chart.js';
import { MF, tw } from './prims.js';
import { shapeSVG } from './shapes.js';

/**
 * Everything outside its record that a drawing's markup reads: the plot, the pixels of the bars
 * and prices (two logical indices fix the time axis, three prices the price axis in any of its
 * modes), the bars' times, the language, the theme, the lock, the ticket's volume (the long and
 * short boxes count money at it) and the widths of the two label fonts (they change once the
 * fonts have loaded).
 */
function viewKey(k, W, H) {
  const bars = S.bars;
  const p = bars[0].close;
  return [k, S.tf, S.type, W, H, bars.length, bars[0].time, bars[bars.length - 1].time, lc(0), lc(1),
    yOf(p), yOf(p * 1.01), yOf(p * 2), LANG, TH.bg, TH.lbg, TH.txt, S.lockDraw, lotVal(), tw('0', MF), tw('0')]
    .join('|');
}

let view = '';
// The marks of the last frame by record; each frame keeps only the drawings it shows.
let kept = new Map();

/** The drawings of a plot W × H in order, each as {d: its record, svg: its markup}. */
export function drawingMarks(list, k, W, H) {
  const next = viewKey(k, W, H);
  const last = next === view ? kept : new Map();
  view = next;
  kept = new Map();
  return list.map((d) => {
    const sel = d.id === S.sel;
    let m = last.get(d);
    if (m) {
      // The record in full: drags, the style dialog and the bar change it in place.
      const key = `${sel ? 1 : 0}${JSON.stringify(d)}`;
      if (m.key !== key) m = { d, key, svg: shapeSVG(d, sel) };
    } else {
      // A drawing new to the view, or a view new to the drawings (every frame of a scroll), is
      // keyed once it comes back in the same view: a frame that moves the view reads no record whole.
      m = { d, key: null, svg: shapeSVG(d, sel) };
    }
    kept.set(d, m);
    return m;
  });
}
