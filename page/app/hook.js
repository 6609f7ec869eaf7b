// `window.__t`: the page's state and main operations, reachable from outside the page script
// (the desktop layer reads `__t.S.sym`; the page tests drive the terminal through it).
import { hooks } from '../core/hooks.js';
import { S } from '../core/state.js';
import { SY } from '../market/instruments.js';
import { ask, bid } from '../market/price.js';
import { ACC, ALERTS, HIST, LOG, ORD, POS } from '../trading/records.js';
import { addOrd, cancelOrd, modifyOrd, modifyPos } from '../trading/ops.js';
import { chkPend } from '../trading/checks.js';
import { market, placePending } from '../trading/ticket.js';
import { engine } from '../trading/tick.js';
import { IND } from '../chart/indicators.js';
import { chart, lgOf, tOfLg, xOf, yOf } from '../chart/chart.js';

// Members offered by the rooms through their hooks; a room absent from the build leaves its out.
const FROM_HOOKS = ['addInd', 'removeInd', 'ML', 'MINI', 'applyML', 'CP', 'applyCP', 'sepSVG', 'winAct', 'propsDlg', 'miniTick', 'setTool', 'render', 'newDraw', 'openDSet',
  'setSym', 'setTF', 'setMode', 'undo', 'redo', 'saveLay', 'LAYS', 'replayStart', 'replayStep', 'replayExit',
  'snapshot', 'applyTheme', 'renderWid', 'qzParse', 'qzRun', 'qzDef', 'QZT', 'setLang', 'readDraws', 'overlayFrame', 'log'];

/** Sets `window.__t` from the live containers and the operations in force now. */
export function exposeHook() {
  const t = {
    S, SY, bid, ask, POS, ORD, HIST, ALERTS, LOG, ACC,
    market, placePending, addOrd, modifyOrd, modifyPos, cancelOrd, chkPend, engine,
    chart, xOf, yOf, lgOf, tOfLg, IND,
  };
  for (const name of FROM_HOOKS) if (name in hooks) t[name] = hooks[name];
  window.__t = t;
}
