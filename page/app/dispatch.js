// Every click of the page reaches its action here, through two document-level dispatchers that
// read the clicked element's data-attributes and ids: markup only has to carry the attribute.
// Each dispatcher is one ordered table walked by one loop; the first matching row acts.
import { $, $$ } from '../core/dom.js';
import { call } from '../core/hooks.js';
import { closeMenu, pressOutside } from '../panels/menu.js';
import { pickTF, pickType, starTF, tfMenu, toggleHist, typeMenu } from '../panels/top.js';
import {
  closeSec, dragEnd, dragMove, gripBottom, gripSide, pickWid, tabsDblClick, toggleBottom, toggleSec,
} from '../panels/layout.js';
import { openPicker, pick, pickFirst, renderPicker } from '../panels/picker.js';
import { setSym, showTrade } from '../panels/switch.js';
import { ctClick } from '../panels/tabs.js';
import { renderWatch } from '../panels/watch.js';
import { pickPType, setMode, stepLot, syncLot, tradeSide, updTicket } from '../panels/ticket.js';
import { delAlert, gotoSym, pickTab } from '../panels/tables.js';
import { closeMod, openMod, saveMod } from '../panels/modify.js';
import { placePending } from '../trading/ticket.js';
import { BY_HAND, CANCELLED, cancelOrd, closePos } from '../trading/ops.js';

// A row lets the click go on to the later phases.
const GO = true;

const inMenu = (el) => Boolean(el.closest('#menu'));
const data = (name) => (el) => el.getAttribute(name);

// Capturing rows: [selector or finder, action(element, event), go]. Unless the row says GO, the
// first match stops the event, so no later phase sees the click.
const CAPTURE = [
  [(t) => (t.closest('button, [data-tsel], .dr') ? null : t), null, GO],
  ['[data-wid]', (el) => pickWid(el.dataset.wid, inMenu(el))],
  ['#tradeBtn', () => toggleSec('tk')],
  ['button, tr, .dr', null, GO],
];

// Menu actions (a button inside `#menu`): [attribute selector, action]; the first match ends.
const MENU = [
  ['[data-tfp]', (el) => pickTF(el.dataset.tfp)],
  ['[data-type]', (el) => pickType(el.dataset.type)],
  ['*', () => closeMenu()],
];

// Button actions outside the menu, after it was closed: [selector, action]; the first match ends.
// `setTF` goes through its hook: the multiple-chart room wraps it.
const BUTTONS = [
  ['[data-tf]', (el) => call('setTF', el.dataset.tf)],
  ['#tfMore', (el) => tfMenu(el)],
  ['#typeBtn', (el) => typeMenu(el)],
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
  ['[data-sec]', (el) => toggleSec(el.dataset.sec)],
  ['[data-close-sec]', (el) => closeSec(el.dataset.closeSec)],
  ['[data-act="closeM"]', () => closeMod()],
  ['#mSave', () => saveMod()],
  ['#symBtn', () => openPicker()],
  ['#histBtn', () => toggleHist()],
  ['#bToggle', () => toggleBottom()],
];

// The clicked control: a button, or a clickable table row when no button was hit.
const control = (t) => t.closest('button') ?? t.closest('tr.go');

function menuAction(btn) {
  for (const [sel, act] of MENU) {
    if (btn.matches(sel)) return act(btn);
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
  [(t) => (control(t) ? null : t), (el) => {
    if (!inMenu(el)) closeMenu();
  }],
  [(t) => (inMenu(t) ? control(t) : null), (btn) => menuAction(btn)],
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
];

/** Hides the dialog whose backdrop (the overlay itself, not its box) was clicked. */
function backdrop(e) {
  if (e.target !== e.currentTarget) return;
  e.currentTarget.hidden = true;
  call('clearSet');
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
  for (const m of $$('.modal')) m.addEventListener('click', backdrop);
}
