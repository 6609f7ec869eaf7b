// The row of open chart tabs above the bottom tabs: each tab keeps its own instrument, timeframe
// and look. A window opened on one instrument keeps its tabs to itself and never stores them.
import { $, toast } from '../core/dom.js';
import { esc } from '../core/format.js';
import { afterFirstPaint, regionsHeld } from '../core/first-paint.js';
import { call, provide } from '../core/hooks.js';
import { t } from '../core/i18n.js';
import { INST_WIN, S } from '../core/state.js';
import { store } from '../core/store.js';
import { isSym, isTF } from '../market/instruments.js';
import { MAX_TABS, clampTabi, closeTab, mtTF, readTabi, readTabs, tabLabel } from './tabs-model.js';
import { setSym, showSeconds } from './switch.js';

/** False in a window opened on one instrument: its tabs are neither read nor stored. */
export const CT_KEEP = !INST_WIN;

let CT = CT_KEEP ? readTabs(store.get('ctabs', null), isSym, isTF) : null;
let CTI = CT_KEEP ? readTabi(store.get('ctabi', 0)) : 0;

/** The open tabs and the active index, for reading only. */
export const chartTabs = () => ({ tabs: CT ?? [], active: CTI });

function saveTabs() {
  if (!CT_KEEP) return;
  store.set('ctabs', CT);
  store.set('ctabi', CTI);
}

// The look a tab takes when it is left: the chart template of the moment, when templates exist.
function keepLook(tab) {
  const look = call('tplSnap', '');
  if (look) tab.v = look;
}

/** Writes the current instrument and timeframe into the active tab, stores and renders the row. */
export function ctSync() {
  if (!$('#ctabs')) return;
  if (!Array.isArray(CT) || !CT.length) {
    CT = [{ s: S.sym, tf: S.tf }];
    CTI = 0;
  }
  CTI = clampTabi(CTI, CT.length);
  CT[CTI] = { ...CT[CTI], s: S.sym, tf: S.tf };
  saveTabs();
  renderCT();
}

function tabButton(tab, i, closable) {
  const close = closable ? `<span class="cx" data-ctx="${i}" title="${esc(t('Yopish'))}">×</span>` : '';
  // Labels are symbols and titles are translated here, so translation passes the tabs by.
  return `<button type="button" class="ct" role="tab" data-cti="${i}" aria-selected="${i === CTI}" data-notr`
    + ` title="${esc(tab.s ?? '')}">${esc(tabLabel(tab))}${close}</button>`;
}

/** Rebuilds the chart tab row. */
export function renderCT() {
  const row = $('#ctabs');
  if (!row) return;
  const tabs = CT ?? [];
  row.innerHTML = tabs.map((tab, i) => tabButton(tab, i, tabs.length > 1)).join('')
    + (tabs.length < MAX_TABS ? `<button type="button" class="ct add" id="ctAdd" data-notr title="${esc(t('Yangi grafik'))}">+</button>` : '');
  scrollActiveTab(row);
}

/** Scrolls the row, and only the row (never the page around it), so that the tab lies inside it. */
function revealInRow(row, tab) {
  if (!tab) return;
  const box = row.getBoundingClientRect();
  const r = tab.getBoundingClientRect();
  if (r.left < box.left) row.scrollLeft -= box.left - r.left;
  else if (r.right > box.right) row.scrollLeft += r.right - box.right;
}

// The active tab is scrolled into view on the next frame, once per frame, when the row is laid
// out anyway: scrolling at once would lay the page out in the middle of a switch. While the first
// chart paints, the row's region is not laid out at all, so the scroll waits for the frame after.
let scrollQueued = false;
function scrollActiveTab(row) {
  if (scrollQueued) return;
  scrollQueued = true;
  const reveal = () => {
    scrollQueued = false;
    revealInRow(row, row.querySelector('[aria-selected="true"]'));
  };
  if (regionsHeld()) afterFirstPaint(() => requestAnimationFrame(reveal));
  else requestAnimationFrame(reveal);
}

/** Activates tab i; unless `noSave`, the tab being left keeps its look. */
export function openCT(i, noSave = false) {
  const tab = CT?.[i];
  if (!tab) return;
  if (!noSave && i !== CTI && CT[CTI]) keepLook(CT[CTI]);
  CTI = i;
  // Set directly: a tab switch moves only the main chart, never the mini charts.
  if (isTF(tab.tf) && tab.tf !== S.tf) {
    S.tf = tab.tf;
    showSeconds(tab.tf);
  }
  setSym(isSym(tab.s) ? tab.s : S.sym);
  if (tab.v) {
    call('tplApply', tab.v, true);
    ctSync();
  }
}

function closeAt(i) {
  const next = closeTab(CT ?? [], CTI, i);
  if (!next) return;
  CT = next.tabs;
  CTI = next.cti;
  // The closed tab's look goes with it: the tab taking its place opens as it was left.
  if (next.reopen) openCT(CTI, true);
  else ctSync();
}

function addTab() {
  if (!Array.isArray(CT) || CT.length >= MAX_TABS) return;
  CT.push({ s: S.sym, tf: S.tf });
  openCT(CT.length - 1);
  call('tplApplyDefault');
  toast(t("Yangi grafik ochildi. Instrumentni kuzatuv ro'yxatidan tanlang."));
}

/** Document click (bubbling): close marks, the add button and the tabs of the row. */
export function ctClick(e) {
  const el = e.target;
  if (!el.closest?.('#ctabs')) return;
  const close = el.closest('[data-ctx]');
  if (close) return closeAt(Number(close.dataset.ctx));
  if (el.closest('#ctAdd')) return addTab();
  const tab = el.closest('[data-cti]');
  if (tab && Number(tab.dataset.cti) !== CTI) openCT(Number(tab.dataset.cti));
}

/** After the start-up: opens the stored active tab when it differs from the chart shown. */
export function ctStart() {
  if (!$('#ctabs')) return;
  const tab = CT?.[CTI];
  if (tab && isSym(tab.s) && (tab.s !== S.sym || tab.tf !== S.tf)) {
    openCT(CTI, true);
    return;
  }
  if (tab?.v) call('tplApply', tab.v, true);
  ctSync();
}

/** The indicator list was saved: the active tab's look follows it. */
export function ctKeepLook() {
  if (!CT_KEEP || !CT?.[CTI]) return;
  keepLook(CT[CTI]);
  store.set('ctabs', CT);
}

provide({ ctSync, ctStart, renderCT, openCT, ctKeepLook, mtTF });
