// Every click of the page reaches its action here, through two document-level dispatchers that
// read the clicked element's data-attributes and ids: markup only has to carry the attribute.
// Each dispatcher is one ordered table walked by one loop; the first matching row acts.
import { $, $$ } from '../core/dom.js';
import { S } from '../core/state.js';
import { closeMenu, pressOutside } from '../ui/menu.js';
import { fullscreen } from '../ui/fullscreen.js';
import { clearGen } from '../ui/gen.js';
import { BY_HAND, CANCELLED, addAlert, cancelOrd, closePos } from '../trading/ops.js';
import { replayPlay, replayExit, replaySpeed } from '../chart/replay.js';
import { renderWatch } from '../desk/watch.js';
import { pickPType, setMode, stepLot, syncLot, tradeSide, updTicket } from '../desk/ticket.js';
import { delAlert, gotoSym, pickTab } from '../desk/tables.js';
import { closeMod, openMod, saveMod } from '../desk/modify.js';
import { placePending } from '../desk/ticket-fields.js';
import { alertDlg, alertCond } from '../desk/alert-dlg.js';
import { undo, redo } from '../draw/history.js';
import { setTool } from '../draw/make.js';
import { palMenu, palCallback } from '../draw/dbar.js';
import { setSwatch, saveSet, resetSet, clearSet } from '../draw/style-dialog.js';
import { pickTF, pickType, starTF, tfMenu, toggleHist, typeMenu } from '../workspace/top.js';
import {
  closeSec, dragEnd, dragMove, gripBottom, gripSide, pickWid, tabsDblClick, toggleBottom, toggleSec,
} from '../workspace/layout.js';
import { openPicker, pick, pickFirst, renderPicker } from '../workspace/picker.js';
import { setSym, showTrade } from '../workspace/switch.js';
import { ctClick } from '../workspace/tabs.js';
import {
  IND_ACTS, addFromDialog, closeInd, indAct, legendDel, legendEye, legendSet, openInd, pickICat, renderInd,
} from '../workspace/ind-dialog.js';
import { renderWid } from '../workspace/widgets.js';
import { layDel, layMenu, layAct, layLoad } from '../workspace/layouts.js';
import { trash, setMenu, prodMenu, trashMenu } from '../workspace/settings-menu.js';
import { snapshot, copyShot } from '../workspace/picture.js';
import { cmAct } from '../workspace/chart-menu.js';
import { setTFSynced } from '../workspace/multi.js';
import { qzAdd, qzSave, qzNew, qzDel, qzPick } from '../script/editor.js';
import {
  chooseTool, cloneDraw, deleteSelected, drawColourMenu, drawSettings, fitLast, hlineAt, lineStyleMenu, openFlyout,
  pickColour, pickEmoji, restyle, starTool, toggleFbar, toggleHideDraw, toggleLock, toggleMagnet, toggleStay,
  treeHide, treeRemove, treeSelect, widthMenu,
} from './tool-acts.js';
import {
  closeSettings, genClose, genOk, quickOrder, replayButton, replayForward, replayPick, settingSwitch,
} from './work-acts.js';
import { setLang } from './lang-switch.js';

// A row lets the click go on to the later phases.
const GO = true;

const inMenu = (el) => Boolean(el.closest('#menu'));
const data = (name) => (el) => el.getAttribute(name);
const closeThen = (fn) => (el) => {
  closeMenu();
  fn(el);
};
// An indicator action taken in the object tree redraws the tree as well.
const inTree = (fn) => (el) => {
  fn(el);
  if (el.closest('#widBody')) renderWid();
};
const POPUP_BELOW = 6;
// A depth-of-market row orders at its price: 1 as a buy limit, −1 as a sell limit.
const DOM_SIDE = { 1: 'buy_limit', '-1': 'sell_limit' };

// Operations of the workspace rooms these rows reach beyond their named operations: `layDel`/`layLoad`
// (a layout menu's delete mark and entry), `GCB`/`clearGen` (the generic dialog's OK action),
// `palCallback` (the palette popup's pending callback), `reFlyout` (the flyout shown last, rebuilt),
// `setSwatch` (a colour button of the style dialog).

// Capturing rows: [selector or finder, action(element, event), go]. Unless the row says GO, the
// first match stops the event, so no later phase sees the click.
const CAPTURE = [
  ['[data-laydel]', (el) => {
    layDel(Number(el.dataset.laydel));
    closeMenu();
    layMenu($('#layBtn'));
  }],
  [(t) => (t.closest('button, [data-tsel], .dr') ? null : t), null, GO],
  ['[data-lay]', closeThen((el) => layAct(el.dataset.lay))],
  ['[data-layload]', closeThen((el) => layLoad(Number(el.dataset.layload)))],
  ['[data-setx]', (el) => settingSwitch(el.dataset.setx)],
  ['[data-trash]', closeThen((el) => trash(el.dataset.trash))],
  ['[data-emo]', (el) => pickEmoji(el.dataset.emo)],
  ['[data-wid]', (el) => pickWid(el.dataset.wid, inMenu(el))],
  // A tree row's buttons before the row itself, which they sit in.
  ['[data-dhide]', (el) => treeHide(el.dataset.dhide)],
  ['[data-dremove]', (el) => treeRemove(el.dataset.dremove)],
  ['[data-tsel]', (el) => treeSelect(el.dataset.tsel)],
  ['[data-domp][data-doms]', (el) => quickOrder(DOM_SIDE[el.dataset.doms], Number(el.dataset.domp))],
  ['#undoBtn', undo],
  ['#redoBtn', redo],
  ['#layBtn', (el) => layMenu(el)],
  ['#fsBtn', fullscreen],
  ['#shotBtn', snapshot],
  ['#setBtn', (el) => setMenu(el)],
  ['#tradeBtn', () => toggleSec('tk')],
  ['#alBtn, #widAdd', alertDlg],
  ['#prodBtn', (el) => prodMenu(el)],
  ['#rpBtn', replayButton],
  ['#rpPick', replayPick],
  ['#rpPlay', replayPlay],
  ['#rpStep', replayForward],
  ['#rpExit', replayExit],
  ['#stayBtn', toggleStay],
  ['#lockBtn', toggleLock],
  ['#gOk', genOk],
  ['[data-act="closeG"]', genClose],
  ['#qzAdd', qzAdd],
  ['#qzSave', qzSave],
  ['#qzNew', qzNew],
  ['#qzDel', qzDel],
  ['#scrBtn', () => pickTab('script')],
  ['button, tr, .dr', null, GO],
];

// Menu actions (a button inside `#menu`): [attribute selector, action, go]. The first match ends,
// unless the row says GO: the quick order, alert and line at a price combine, then the menu closes.
const MENU = [
  ['[data-q][data-p]', (el) => quickOrder(el.dataset.q, Number(el.dataset.p)), GO],
  ['[data-qa]', (el) => {
    const p = Number(el.dataset.qa);
    if (Number.isFinite(p)) addAlert(S.sym, p);
  }, GO],
  ['[data-qh]', (el) => hlineAt(Number(el.dataset.qh)), GO],
  ['[data-qi]', closeThen(() => openInd())],
  ['[data-tfp]', (el) => pickTF(el.dataset.tfp)],
  ['[data-type]', (el) => pickType(el.dataset.type)],
  ['[data-pickt]', closeThen((el) => setTool(el.dataset.pickt))],
  ['[data-wv]', (el) => restyle('w', Number(el.dataset.wv))],
  ['[data-lsv]', (el) => restyle('ls', el.dataset.lsv)],
  // The indicator menu's own rows act here; every other chart-menu row goes to the chart menu.
  [IND_ACTS, (el) => indAct(el.dataset.cm, el.dataset.iid)],
  ['[data-cm]', (el) => cmAct(el.dataset.cm, el)],
  ['[data-qzpick]', closeThen((el) => qzPick(Number(el.dataset.qzpick)))],
  ['[data-l]', closeThen((el) => setLang(el.dataset.l))],
  ['*', () => closeMenu()],
];

// Button actions outside the menu, after it was closed: [selector, action]; the first match ends.
// A timeframe goes through the multiple-chart room, which keeps the synced charts with it.
const BUTTONS = [
  ['[data-tf]', (el) => setTFSynced(el.dataset.tf)],
  ['#tfMore', (el) => tfMenu(el)],
  ['#typeBtn', (el) => typeMenu(el)],
  ['[data-tool]', (el) => chooseTool(el.dataset.tool)],
  ['#favBtn', toggleFbar],
  ['#magBtn', toggleMagnet],
  ['#hideBtn', toggleHideDraw],
  ['[data-sym]', (el) => setSym(el.dataset.sym)],
  ['[data-pick]', (el) => pick(el.dataset.pick)],
  ['[data-side]', (el) => tradeSide(Number(el.dataset.side), Boolean(el.closest('.qt')))],
  ['[data-mode]', (el) => setMode(el.dataset.mode)],
  ['[data-lot]', (el) => stepLot(Number(el.dataset.lot))],
  ['#placeBtn', () => placePending()],
  ['[data-closep]', (el) => closePos(Number(el.dataset.closep), BY_HAND)],
  ['[data-cancel]', (el) => cancelOrd(Number(el.dataset.cancel), CANCELLED)],
  ['[data-mod][data-id]', (el) => openMod(el.dataset.mod, Number(el.dataset.id))],
  ['[data-delal]', (el) => delAlert(Number(el.dataset.delal))],
  ['[data-show]', (el) => showTrade(Number(el.dataset.show))],
  ['[data-goto]', (el) => gotoSym(el.dataset.goto)],
  ['[data-tab]', (el) => pickTab(el.dataset.tab)],
  ['[data-l]', (el) => setLang(el.dataset.l)],
  ['[data-sec]', (el) => toggleSec(el.dataset.sec)],
  ['[data-close-sec]', (el) => closeSec(el.dataset.closeSec)],
  ['[data-act="closeM"]', () => closeMod()],
  ['#mSave', () => saveMod()],
  ['[data-act="closeS"]', closeSettings],
  ['[data-act="closeInd"]', () => closeInd()],
  ['[data-icat]', (el) => pickICat(el.dataset.icat)],
  ['[data-iadd]', (el) => addFromDialog(el.dataset.iadd)],
  ['[data-ieye]', inTree((el) => legendEye(el.dataset.ieye))],
  ['[data-iset]', inTree((el) => legendSet(el.dataset.iset))],
  ['[data-idel]', inTree((el) => legendDel(el.dataset.idel))],
  ['[data-swk]', (el) => {
    const r = el.getBoundingClientRect();
    palMenu(r.left, r.bottom + POPUP_BELOW, null, (c) => {
      el.style.background = c;
      setSwatch(el.dataset.swk, c);
    });
  }],
  ['#gCopy', copyShot],
  ['#sSave', saveSet],
  ['#sReset', resetSet],
  ['[data-dcol]', drawColourMenu],
  ['[data-dw]', widthMenu],
  ['[data-dls]', lineStyleMenu],
  ['[data-dset]', drawSettings],
  ['[data-dclone]', cloneDraw],
  ['[data-ddel]', deleteSelected],
  ['#symBtn', () => openPicker()],
  ['#indBtn', openInd],
  ['#histBtn', toggleHist],
  ['#fitBtn', fitLast],
  ['#clearBtn', (el) => trashMenu(el)],
  ['#bToggle', () => toggleBottom()],
];

// The clicked control: a button, or a clickable table row when no button was hit.
const control = (t) => t.closest('button') ?? t.closest('tr.go');

function menuAction(btn) {
  for (const [sel, act, go] of MENU) {
    if (!btn.matches(sel)) continue;
    act(btn);
    if (!go) return;
  }
}

function buttonAction(btn) {
  for (const [sel, act] of BUTTONS) {
    if (btn.matches(sel)) return act(btn);
  }
}

// Bubbling rows: [selector or finder, action(element, event)]; the first match acts and ends.
const BUBBLE = [
  ['[data-star]', (el, e) => {
    e.stopPropagation();
    starTF(el.dataset.star);
  }],
  ['[data-tstar]', (el, e) => {
    e.stopPropagation();
    starTool(el.dataset.tstar);
  }],
  [(t) => (typeof palCallback() === 'function' ? t.closest('[data-pc]') : null), (el) => pickColour(el.dataset.pc)],
  [(t) => (control(t) ? null : t), (el) => {
    if (!inMenu(el)) closeMenu();
  }],
  [(t) => (inMenu(t) ? control(t) : null), (btn) => menuAction(btn)],
  ['[data-flyout]', (el, e) => {
    e.stopPropagation();
    openFlyout(el);
  }],
  [(t) => control(t), (btn) => {
    closeMenu();
    buttonAction(btn);
  }],
];

const find = (at, target) => (typeof at === 'function' ? at(target) : target.closest(at));

function capturing(e) {
  if (!(e.target instanceof Element)) return;
  for (const [at, act, go] of CAPTURE) {
    const el = find(at, e.target);
    if (!el) continue;
    if (!go) e.stopPropagation();
    act?.(el, e);
    return;
  }
}

function bubbling(e) {
  if (!(e.target instanceof Element)) return;
  for (const [at, act] of BUBBLE) {
    const el = find(at, e.target);
    if (el) return act(el, e);
  }
}

// Listeners of the static fields: [selector, event, handler].
const FIELDS = [
  ['#pq', 'input', () => renderPicker()],
  ['#pq', 'keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      pickFirst();
    }
  }],
  ['#iq', 'input', () => renderInd()],
  ['#wq', 'input', () => renderWatch()],
  ['#pType', 'change', (e) => pickPType(e.target.value)],
  ['#pExp', 'change', () => updTicket()],
  ['#sl', 'input', () => updTicket()],
  ['#tp', 'input', () => updTicket()],
  ['#pPrice', 'input', () => updTicket()],
  ['#pLimit', 'input', () => updTicket()],
  ['#lots', 'input', () => syncLot('t')],
  ['#qLot', 'input', () => syncLot('q')],
  ['#ticket', 'submit', (e) => e.preventDefault()],
  ['#tabs', 'dblclick', tabsDblClick],
  ['#rzv', 'pointerdown', gripSide],
  ['#rzh', 'pointerdown', gripBottom],
  ['#rpSpeed', 'change', () => replaySpeed()],
];

// Fields the menus and the generic dialog build: document listeners [event, selector, handler(field)].
const MENU_FIELDS = [
  ['input', '[data-pcc]', (el) => palCallback()?.(el.value)],
  ['change', '[data-pcc]', () => closeMenu()],
  ['change', '#gCond', (el) => alertCond(el.value)],
];

function menuField(e) {
  if (!(e.target instanceof Element)) return;
  for (const [type, sel, fn] of MENU_FIELDS) {
    if (type === e.type && e.target.matches(sel)) fn(e.target);
  }
}

/** Hides the dialog whose backdrop (the overlay itself, not its box) was clicked. */
function backdrop(e) {
  if (e.target !== e.currentTarget) return;
  e.currentTarget.hidden = true;
  clearSet();
  if (e.currentTarget.id === 'genM') clearGen();
}

/** Registers the page's click, pointer and field listeners, in the order the dispatch relies on. */
export function wireDispatch() {
  document.addEventListener('pointerdown', pressOutside, true);
  document.addEventListener('click', capturing, true);
  document.addEventListener('click', ctClick);
  document.addEventListener('click', bubbling);
  // Ahead of every other pointer listener: a panel or bar drag takes the pointer alone.
  window.addEventListener('pointermove', dragMove, true);
  window.addEventListener('pointerup', dragEnd, true);
  for (const [sel, type, fn] of FIELDS) $(sel)?.addEventListener(type, fn);
  for (const type of new Set(MENU_FIELDS.map(([ev]) => ev))) document.addEventListener(type, menuField);
  for (const m of $$('.modal')) m.addEventListener('click', backdrop);
}
