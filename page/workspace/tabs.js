// The row of open chart tabs above the bottom tabs: each tab keeps its own instrument, timeframe
// and look. A window opened on one instrument keeps its tabs to itself and never stores them.
import { $, toastRefused, toastSaved, writeAttr } from '../core/dom.js';
import { esc } from '../core/format.js';
import { provide } from '../core/hooks.js';
import { t } from '../core/i18n.js';
import { INST_WIN, S } from '../core/state.js';
import { store } from '../core/store.js';
import { isSym, isTF } from '../market/instruments.js';
import { clearInds, showsInds } from '../chart/ind-instances.js';
import { MAX_TABS, clampTabi, closeTab, readTabi, readTabs, tabLabel } from './tabs-model.js';
import { setSymTF } from './switch.js';
import { tplApplyDefault, tplApply, tplSnap } from './templates.js';

/** False in a window opened on one instrument: its tabs are neither read nor stored. */
export const CT_KEEP = !INST_WIN;

let CT = CT_KEEP ? readTabs(store.get('ctabs', null), isSym, isTF) : null;
let CTI = CT_KEEP ? readTabi(store.get('ctabi', 0)) : 0;

/** The open tabs and the active index, for reading only. */
export const chartTabs = () => ({ tabs: CT ?? [], active: CTI });

// The last write of the tabs was refused: the trader was told, and is told again once one was taken.
let refused = false;

// Storage is written only where it holds another text: a switch between two tabs changes the
// active index alone.
function storeTabs(withIndex) {
  const taken = store.keep('ctabs', CT) && (!withIndex || store.keep('ctabi', CTI));
  if (!taken && !refused) toastRefused();
  refused = !taken;
}

function saveTabs() {
  if (CT_KEEP) storeTabs(true);
}

// The look a tab takes when it is left: the chart template of the moment, when templates exist. The
// look keeps its id, so a tab left as it was opened is stored as the same text.
function keepLook(tab) {
  const look = tplSnap('');
  if (look) tab.v = { ...look, id: tab.v?.id ?? look.id };
}

// While a tab opens, the steps of the switch update the tabs in place; the row is stored and drawn
// once, when the tab stands.
let opening = false;

/** Writes the current instrument and timeframe into the active tab, stores and renders the row. */
export function ctSync() {
  if (!$('#ctabs')) return;
  if (!Array.isArray(CT) || !CT.length) {
    CT = [{ s: S.sym, tf: S.tf }];
    CTI = 0;
  }
  CTI = clampTabi(CTI, CT.length);
  CT[CTI] = { ...CT[CTI], s: S.sym, tf: S.tf };
  if (opening) return;
  saveTabs();
  renderCT();
}

// The active mark is left out of the markup: a switch of the active tab only moves the mark.
function tabButton(tab, i, closable) {
  const close = closable ? `<span class="cx" data-ctx="${i}" title="${esc(t('Yopish'))}">×</span>` : '';
  // Labels are symbols and titles are translated here, so translation passes the tabs by.
  return `<button type="button" class="ct" role="tab" data-cti="${i}" aria-selected="false" data-notr`
    + ` title="${esc(tab.s ?? '')}">${esc(tabLabel(tab))}${close}</button>`;
}

// The row's markup as last written and the tab last marked active: a sync that changes neither
// leaves the row alone.
let rowHtml = null;
let rowActive = null;

/** Builds the chart tab row where its tabs changed and marks the active tab. */
export function renderCT() {
  const row = $('#ctabs');
  if (!row) return;
  const tabs = CT ?? [];
  const html = tabs.map((tab, i) => tabButton(tab, i, tabs.length > 1)).join('')
    + (tabs.length < MAX_TABS ? `<button type="button" class="ct add" id="ctAdd" data-notr title="${esc(t('Yangi grafik'))}">+</button>` : '');
  const built = html !== rowHtml || !row.firstElementChild;
  if (built) {
    row.innerHTML = html;
    rowHtml = html;
  } else if (rowActive === CTI) {
    return;
  }
  for (const tab of row.querySelectorAll('[data-cti]')) {
    writeAttr(tab, 'aria-selected', String(Number(tab.dataset.cti) === CTI));
  }
  rowActive = CTI;
  scrollActiveTab(row);
}

// The active tab is brought into the row's view once the browser has laid the row out and found
// it cut off by the row's edges: measuring it at once would lay the page out in the middle of a
// switch. Only the row scrolls, never the page around it. One watch serves every switch: it is
// told of the active tab alone, and its first report on that tab is the one looked at.
let cutWatch = null;
let watched = null;
let sizeWatch = null;
function scrollActiveTab(row) {
  sizeWatch?.disconnect();
  sizeWatch = null;
  cutWatch?.disconnect();
  const tab = row.querySelector('[aria-selected="true"]');
  if (!tab) return;
  if (cutWatch?.root !== row) {
    cutWatch = new IntersectionObserver((entries) => tabSeen(row, entries), { root: row, threshold: 1 });
  }
  watched = tab;
  cutWatch.observe(tab);
}

function tabSeen(row, entries) {
  const entry = entries.findLast((e) => e.target === watched);
  if (!entry) return;
  cutWatch.disconnect();
  const view = entry.rootBounds;
  // A row not laid out yet (the start-up lays it out after the first chart) is looked at again then.
  if (!view?.width) {
    sizeWatch = whenSized(row, () => scrollActiveTab(row));
    return;
  }
  const box = entry.boundingClientRect;
  if (entry.intersectionRatio >= 1 || !box.width) return;
  if (box.left < view.left) row.scrollLeft -= view.left - box.left;
  else if (box.right > view.right) row.scrollLeft += Math.min(box.right - view.right, box.left - view.left);
}

// Runs `then` once, when the element has a width; answers the observer.
function whenSized(el, then) {
  const sized = new ResizeObserver(([entry], observer) => {
    if (!entry.contentRect.width) return;
    observer.disconnect();
    then();
  });
  sized.observe(el);
  return sized;
}

/** Activates tab i; unless `noSave`, the tab being left keeps its look. */
export function openCT(i, noSave = false) {
  const tab = CT?.[i];
  if (!tab) return;
  if (!noSave && i !== CTI && CT[CTI]) keepLook(CT[CTI]);
  CTI = i;
  const look = tab.v;
  opening = true;
  try {
    // The tab's look brings its own indicators: the ones shown go before the new bars are built,
    // so they are not computed on them only to be removed; the same ones stay and are computed once.
    if (look && !showsInds(look.inds)) clearInds();
    // Not the multi-chart wrapper: a tab switch moves only the main chart, never the mini charts.
    setSymTF(isSym(tab.s) ? tab.s : S.sym, tab.tf);
    if (look) tplApply(look, true);
  } finally {
    opening = false;
  }
  ctSync();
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
  tplApplyDefault();
  toastSaved(!refused, t("Yangi grafik ochildi. Instrumentni kuzatuv ro'yxatidan tanlang."));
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
  if (tab?.v) tplApply(tab.v, true);
  ctSync();
}

/** The indicator list was saved: the active tab's look follows it. */
export function ctKeepLook() {
  if (!CT_KEEP || !CT?.[CTI]) return;
  keepLook(CT[CTI]);
  if (!opening) storeTabs(false);
}

provide({ ctKeepLook });
