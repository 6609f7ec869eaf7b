// What the click and key tables do with the settings switches, the quick orders at a price, the
// generic dialog, the layouts and the bar replay, on the workspace rooms' own operations (`setMenu`,
// `layAct`, `replayStep`…).
import { $, $$, toast } from '../core/dom.js';
import { fm, t } from '../core/i18n.js';
import { S } from '../core/state.js';
import { store } from '../core/store.js';
import { closeMenu } from '../ui/menu.js';
import { clearGen, GCB } from '../ui/gen.js';
import { fx } from '../market/instruments.js';
import { ACC, OT, SINOV, isOrderType } from '../trading/records.js';
import { chkPend } from '../trading/checks.js';
import { addOrd } from '../trading/ops.js';
import { refusedInReplay } from '../trading/ticket.js';
import { accountKey, dropUnloadHook } from '../trading/persist.js';
import { replayExit, replayPause, replayStep } from '../chart/replay.js';
import { lotVal } from '../desk/ticket-fields.js';
import { clearSet } from '../draw/style-dialog.js';
import { setTool } from '../draw/make.js';
import { applyTheme, applyTools } from '../workspace/theme.js';
import { sinovDlg, leaveSinov, keysDlg, setMenu } from '../workspace/settings-menu.js';
import { toggleFbar } from './tool-acts.js';

const WEEKEND_KEY = 'qzt_wkDemo';

/** Hides every dialog and drops the style dialog's working copy and the generic dialog's action. */
export function hideDialogs() {
  for (const m of $$('.modal')) m.hidden = true;
  clearSet();
  clearGen();
}

/**
 * A quick pending order at a price for the ticket's volume (chart menu, depth-of-market rows),
 * refused while a bar replay runs, as the ticket's orders are.
 */
export function quickOrder(type, price) {
  if (!isOrderType(type) || refusedInReplay()) return;
  const k = S.sym;
  const lots = lotVal();
  const msg = chkPend(k, type, price, null, null, null, lots);
  if (msg) {
    toast(msg, true);
    return;
  }
  if (!addOrd(k, type, lots, price, null, null, null, { k: 'gtc' })) return;
  toast(fm('Joylashtirildi: {0} {1} {2} @ {3}', t(OT[type].n), lots.toFixed(2), k, fx(k, price)));
}

// Settings menu switches: [reopen the menu afterwards, action].
const SETTING_SWITCHES = {
  theme: [true, () => {
    S.light = !S.light;
    applyTheme();
  }],
  tools: [true, () => {
    S.showTools = !S.showTools;
    applyTools();
  }],
  fbar: [true, toggleFbar],
  // Only the state of the account in use goes; the page then seeds it anew.
  reset: [false, () => {
    dropUnloadHook();
    store.raw.remove(`qzt_${accountKey(SINOV)}`);
    location.reload();
  }],
  sinov: [false, () => {
    closeMenu();
    sinovDlg();
  }],
  sinovoff: [false, () => leaveSinov()],
  wkdemo: [true, () => {
    ACC.weekendDemo = !ACC.weekendDemo;
    store.raw.set(WEEKEND_KEY, ACC.weekendDemo ? '1' : '0');
  }],
  keys: [false, () => {
    closeMenu();
    keysDlg();
  }],
};

/** A settings menu switch; the menu opens again where the switch shows its new state. */
export function settingSwitch(name) {
  if (!Object.hasOwn(SETTING_SWITCHES, name)) return;
  const [reopen, act] = SETTING_SWITCHES[name];
  act();
  if (reopen) setMenu($('#setBtn'));
}

function hideGen() {
  const m = $('#genM');
  if (m) m.hidden = true;
  clearGen();
}

/** The generic dialog's OK: its action when it has one, then the dialog goes whatever the action did. */
export function genOk() {
  const ok = GCB;
  try {
    if (typeof ok === 'function') ok();
  } finally {
    hideGen();
  }
}

/** The generic dialog's close and cancel buttons. */
export const genClose = hideGen;

/** The replay button: leaves a running replay, otherwise lets the trader pick its first bar. */
export function replayButton() {
  if (S.rp) replayExit();
  else setTool('rpick');
}

export function replayPick() {
  replayPause();
  setTool('rpick');
}

export function replayForward() {
  replayPause();
  replayStep();
}

/** The settings dialog's close button. */
export function closeSettings() {
  const m = $('#setM');
  if (m) m.hidden = true;
  clearSet();
}
