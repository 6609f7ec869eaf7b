// Modules of this room that the page loads, in their order.
import { provide } from '../core/hooks.js';
import { paneH, paneW } from '../chart/chart.js';
import { TOOLS, dash } from './catalogue.js';
import { readDraws } from './records.js';
import { defStyle, readDefaults, saveStyle } from './style.js';
import { flyout, placeFbar, reFlyout, renderFbar, renderTools, wireFbar } from './strip.js';
import { LB, MF, P2, dragged, hl, lbl, place, plOf, tag, tw } from './prims.js';
import { clipLine } from './geom.js';
import { shapeSVG } from './shapes.js';
import { fibSVG } from './fib.js';
import { patSVG } from './patterns.js';
import { arrow, ichiCloud, measureSVG, posToolSVG, tradeSVG } from './marks.js';
import { lvOn } from './figures.js';
import { frame, render } from './compose.js';
import { afterKit, loop, wake } from './loop.js';
import { clearPal, dbarHTML, palCallback, palMenu, placeDbar, selD } from './dbar.js';
import { endTool, finishPath, newDraw, setTool, showHint } from './make.js';
import { dropDrag, ovAct, ptAt, snap, wirePointer } from './pointer.js';
import './style-dialog.js';
import './history.js';

wireFbar();
wirePointer();

/** A segment extended left and/or right beyond the current plot. */
const clipPlot = (x1, y1, x2, y2, lx, rx) => clipLine(x1, y1, x2, y2, lx, rx, paneW(), paneH());

/** Reads a list of drawings from outside the page with the current defaults. */
const readDrawList = (list) => readDraws(list, readDefaults());

// The start-up, the click and key tables and the later rooms reach the drawings through these;
// the shape renderers of the next rooms use the overlay's builders.
provide({
  TOOLS, dash, defStyle, saveStyle, readDraws: readDrawList,
  renderTools, renderFbar, placeFbar, flyout, reFlyout, renderHint: () => showHint(),
  setTool, newDraw, endTool, finishPath, render, loop, wake, afterKit, overlayFrame: frame,
  selD, placeDbar, dbarHTML, palMenu, PALCB: palCallback, clearPal,
  ptAt, snap, dropDrag, ovAct,
  LB, MF, tw, place, lbl, tag, hl, plOf, dragged, clipLine: clipPlot, P2, shapeSVG,
  fibSVG, patSVG, posToolSVG, measureSVG, arrow, tradeSVG, ichiCloud, lvOn,
});
