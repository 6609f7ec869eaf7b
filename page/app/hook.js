// `window.__t`: the page's state and main operations, reachable from outside the page script
// (the desktop layer reads `__t.S.sym` and calls `__t.stopSaving`; the page tests drive the
// terminal through it).
import { S } from '../core/state.js';
import { SY } from '../market/instruments.js';
import { ask, bid } from '../market/price.js';
import { ACC, ALERTS, HIST, LOG, ORD, POS } from '../trading/records.js';
import { addOrd, cancelOrd, modifyOrd, modifyPos } from '../trading/ops.js';
import { chkPend } from '../trading/checks.js';
import { engine } from '../trading/tick.js';
import { log } from '../trading/messages.js';
import { IND } from '../chart/indicators.js';
import { MAIN, chart, lgOf, pOf, paneH, paneW, tOfLg, xOf, yOf } from '../chart/chart.js';
import { addInd, removeInd } from '../chart/ind-instances.js';
import { MINI } from '../chart/minis.js';
import { ML, miniTick } from '../chart/mini.js';
import { CP, applyCP, sepSVG } from '../chart/props.js';
import { replayExit, replayStart, replayStep } from '../chart/replay.js';
import { market, setMode } from '../desk/ticket.js';
import { placePending } from '../desk/ticket-fields.js';
import { newDraw, setTool } from '../draw/make.js';
import { frame, render } from '../draw/compose.js';
import { openDSet } from '../draw/style-dialog.js';
import { redo, undo } from '../draw/history.js';
import { readDrawList } from '../draw/style.js';
import { applyML, setTFSynced, winAct } from '../workspace/multi.js';
import { propsDlg } from '../workspace/props-dialog.js';
import { setSym } from '../workspace/switch.js';
import { layCur, layDirty, layoutsNow, saveLay } from '../workspace/layouts.js';
import { snapshot } from '../workspace/picture.js';
import { applyTheme } from '../workspace/theme.js';
import { renderWid } from '../workspace/widgets.js';
import { QZT } from '../script/samples.js';
import { qzParse } from '../script/parse.js';
import { qzRun } from '../script/run.js';
import { qzDef } from '../script/editor.js';
import { setLang } from './lang-switch.js';
import { stopSaving } from './startup.js';

/** Sets `window.__t` from the live containers and the operations in force now. */
export function exposeHook() {
  window.__t = {
    S, SY, bid, ask, POS, ORD, HIST, ALERTS, LOG, ACC,
    market, placePending, addOrd, modifyOrd, modifyPos, cancelOrd, chkPend, engine,
    chart, MAIN, xOf, yOf, pOf, lgOf, tOfLg, paneW, paneH, IND,
    addInd, removeInd, ML, MINI, miniTick, CP, applyCP, sepSVG, replayStart, replayStep, replayExit,
    setTool, render, newDraw, openDSet, undo, redo, readDraws: readDrawList, overlayFrame: frame,
    setMode, log, applyML, winAct, propsDlg, setSym, setTF: setTFSynced, saveLay, LAYS: layoutsNow, layCur, layDirty,
    snapshot, applyTheme, renderWid, qzParse, qzRun, qzDef, QZT, setLang, stopSaving,
  };
}
