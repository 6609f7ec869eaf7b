// The right and bottom panels: which sections show, their sizes, their controls and the two grips.
// The grips and the favourite-tools bar share the one drag slot `RZ`, so only one drag runs at once.
import { $, $$ } from '../core/dom.js';
import { provide } from '../core/hooks.js';
import { S, bump } from '../core/state.js';
import { store } from '../core/store.js';
import { relayout } from '../chart/chart.js';
import { closeMenu } from '../ui/menu.js';
import { bottomHeight, bottomShown, shownWidget, sideShown, sideWidth } from '../ui/geometry.js';
import { updAcBar } from '../desk/acct.js';
import { showTable } from '../desk/tables.js';
import { updTicket } from '../desk/ticket.js';
import { showWatch } from '../desk/watch.js';
import { renderWid } from './widgets.js';

let RZ = null;

const pressed = (el, on) => el.setAttribute('aria-pressed', String(Boolean(on)));

// The tick leaves the figures of a closed panel as they are: a panel that opens takes the figures
// of the moment before it shows.
function writeOpening(w, app) {
  if (w === 'watch' && $('#secWatch').hidden) showWatch();
  if (S.secs.tk && $('#secTk').hidden) updTicket(true);
  if (S.bOpen && app.classList.contains('bclosed')) {
    showTable();
    updAcBar();
  }
}

/** Applies panel visibility and sizes, marks the rail buttons, and stores the panel settings. */
export function applyLayout() {
  const w = shownWidget(S.wid, window.innerWidth);
  const app = $('#app');
  app.classList.toggle('noside', !w && !S.secs.tk);
  writeOpening(w, app);
  $('#secWatch').hidden = w !== 'watch';
  $('#secWid').hidden = !w || w === 'watch';
  $('#secTk').hidden = !S.secs.tk;
  $('#side').classList.toggle('only-tk', !w);
  for (const b of $$('[data-wid]')) pressed(b, b.dataset.wid === S.wid);
  pressed($('#tradeBtn'), S.secs.tk);
  for (const b of $$('[data-sec]')) pressed(b, S.secs[b.dataset.sec]);
  store.set('wid', S.wid);
  if (w && w !== 'watch') renderWid();
  const root = document.documentElement.style;
  // The stored sizes stay as they are; the window shows them within the grips' bounds.
  root.setProperty('--sw', `${sideShown(S.sw, window.innerWidth)}px`);
  root.setProperty('--bh', `${bottomShown(S.bh, window.innerHeight)}px`);
  app.classList.toggle('bclosed', !S.bOpen);
  $('#bToggle use')?.setAttribute('href', S.bOpen ? '#i-caret-down' : '#i-caret-up');
  store.set('secs', S.secs);
  store.set('sw', S.sw);
  store.set('bh', S.bh);
  store.set('bOpen', S.bOpen);
  bump();
}

/** A rail widget button: the same button again (outside a menu) closes the widget. */
export function pickWid(id, inMenu) {
  closeMenu();
  S.wid = S.wid === id && !inMenu ? null : id;
  applyLayout();
}

/** A section's close button: "watch" and "wid" close the widget, others their own section. */
export function closeSec(sec) {
  if (sec === 'watch' || sec === 'wid') S.wid = null;
  else S.secs = { ...S.secs, [sec]: false };
  applyLayout();
}

/** A rail section button or the trade button: flips that section. */
export function toggleSec(sec) {
  S.secs = { ...S.secs, [sec]: !S.secs[sec] };
  applyLayout();
}

export function toggleBottom() {
  S.bOpen = !S.bOpen;
  applyLayout();
}

/** Double click on the bottom tab row, unless on one of its buttons that is not a tab. */
export function tabsDblClick(e) {
  const b = e.target.closest('button');
  if (b && !b.hasAttribute('data-tab')) return;
  toggleBottom();
}

/** Takes the one drag slot: every pointer move goes to `fn` until the pointer is released. */
export function startRZ(fn) {
  document.body.classList.add('rz');
  RZ = fn;
}

export const rzActive = () => RZ !== null;

function grip(e, el, move) {
  e.preventDefault();
  el.classList.add('on');
  startRZ(move);
}

/** Pointer-down on the right panel's grip: dragging to the left widens the panel. */
export function gripSide(e) {
  const x0 = e.clientX;
  const w0 = sideShown(S.sw, window.innerWidth);
  grip(e, e.currentTarget, (m) => {
    S.sw = sideWidth(w0, x0, m.clientX, window.innerWidth);
    applyLayout();
  });
}

/** Pointer-down on the bottom panel's grip: dragging upwards heightens the panel. */
export function gripBottom(e) {
  const y0 = e.clientY;
  const h0 = bottomShown(S.bh, window.innerHeight);
  grip(e, e.currentTarget, (m) => {
    S.bh = bottomHeight(h0, y0, m.clientY, window.innerHeight);
    applyLayout();
  });
}

/** Window pointer-move, ahead of every other: a running drag takes the event alone. */
export function dragMove(e) {
  if (!RZ) return;
  e.stopImmediatePropagation();
  RZ(e);
}

/** Window pointer-up: ends a running drag and lets the chart fit its new room. */
export function dragEnd(e) {
  if (!RZ) return;
  e.stopImmediatePropagation();
  RZ = null;
  store.set('fbar', S.fbar);
  document.body.classList.remove('rz');
  for (const g of $$('#rzv, #rzh')) g.classList.remove('on');
  relayout();
  bump();
}

provide({ applyLayout, startRZ, rzActive });
