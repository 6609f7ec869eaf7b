// The order in which the page brings the terminal up. Every room has loaded its tables by now;
// the steps below restore or seed the account, place the chart, draw every region and start the
// clocks.
import { $, $$ } from '../core/dom.js';
import { hookFaults } from '../core/hooks.js';
import { LANG, LANGS, t, trAll } from '../core/i18n.js';
import { INST_WIN, S } from '../core/state.js';
import { isArr, isObj, store } from '../core/store.js';
import { nowS } from '../core/time.js';
import { afterFirstPaint, regionsHeld, releaseRegions, showSprite } from '../core/first-paint.js';
import { startFitting } from '../ui/fit.js';
import { isSym, isTF } from '../market/instruments.js';
import { feedLabelRefresh, feedListen, feedStart } from '../market/feed.js';
import { SINOV } from '../trading/records.js';
import { dropUnloadHook, loadState, startSaving } from '../trading/persist.js';
import { engine } from '../trading/tick.js';
import { genBars } from '../chart/bars.js';
import { feedHidden, isType, legend, loadChart } from '../chart/chart.js';
import { layoutPanes, restoreStartInds } from '../chart/ind-instances.js';
import { applyCP } from '../chart/props.js';
import { renderPType, setMode } from '../desk/ticket.js';
import { renderWatch } from '../desk/watch.js';
import { renderTable } from '../desk/tables.js';
import { updAcct } from '../desk/acct.js';
import { putStoredDraws } from '../draw/style.js';
import { placeFbar, renderFbar, renderTools } from '../draw/strip.js';
import { loop } from '../draw/loop.js';
import { updUR } from '../draw/history.js';
import { applyTheme, applyTools } from '../workspace/theme.js';
import { applyLayout } from '../workspace/layout.js';
import { renderTop } from '../workspace/top.js';
import { curLay, layClean, layStart, layStop, renderLayName } from '../workspace/layouts.js';
import { applyML } from '../workspace/multi.js';
import { ctStart } from '../workspace/tabs.js';
import { fragSym } from './fragment.js';
import { loadView } from './view.js';
import { seed } from './seed.js';

const TICK_MS = 1000;

/** Runs one step; a failing room is reported and the start-up goes on without it. */
function step(name, fn) {
  try {
    fn();
  } catch (err) {
    console.error(`start-up step ${name} failed`, err);
  }
}

function showLanguage() {
  document.documentElement.lang = LANGS[LANG].html;
  for (const b of $$('[data-l]')) b.setAttribute('aria-pressed', String(b.dataset.l === LANG));
  document.title = `${t('Savdo terminali')} — TELVAROK`;
}

/** The current layout's drawings, instrument, timeframe and chart type, where each is valid. */
function applyCurrentLayout(lay) {
  if (!isObj(lay)) return;
  // A layout without drawings leaves the chart its seeded ones.
  if (isArr(lay.draw) && lay.draw.length) putStoredDraws(lay.draw);
  if (isSym(lay.sym)) S.sym = lay.sym;
  if (isTF(lay.tf)) S.tf = lay.tf;
  if (isType(lay.type)) S.type = lay.type;
}

/** The indicators to restore: the layout's list when it has one, even empty, else the stored list. */
function savedIndicators(lay) {
  if (isObj(lay) && isArr(lay.inds)) return lay.inds;
  return store.read('inds', isArr, []);
}

/** The feed label follows the feed (and the language, through `setLang`). */
function wireFeedLabel() {
  feedListen();
  setTimeout(feedLabelRefresh, 0);
}

function showTestAccount() {
  const el = $('#stAcct');
  if (!SINOV || !el) return;
  el.innerHTML = '<span data-notr>#QZ-SINOV</span> · <span>Sinov hisobi</span> · <span data-notr>$100K</span>';
}

// What the first chart needs, drawn once the state is in place: the look, the grid's sizes, the
// chart with its panes.
const CHART = [
  ['applyTheme', applyTheme], ['applyTools', applyTools], ['applyLayout', applyLayout],
  ['loadChart', () => loadChart(false, true)], ['layoutPanes', layoutPanes],
];

// The regions around the chart, drawn right after it has painted, in the order each relies on the
// ones before.
const REGIONS = [
  ['legend', legend], ['renderTop', renderTop], ['renderTools', renderTools], ['renderFbar', () => renderFbar(false)],
  ['renderPType', renderPType], ['renderWatch', renderWatch], ['renderTable', renderTable], ['updAcct', updAcct],
  ['setMode', () => setMode('market')], ['trAll', trAll],
];

const run = (steps) => {
  for (const [name, fn] of steps) step(name, fn);
};

function startClocks() {
  engine();
  setInterval(engine, TICK_MS);
  requestAnimationFrame(() => loop());
}

// The favourites bar stays inside the chart cell whatever resizes it; the observer's first report,
// after the first layout, also gives it its first place.
function placeFbarOnResize() {
  const place = () => placeFbar();
  window.addEventListener('resize', place);
  const cw = $('#cw');
  if (cw && typeof ResizeObserver === 'function') new ResizeObserver(place).observe(cw);
}

/**
 * A call a lower room makes upward with no room, or two rooms, to answer it is a fault of the
 * build: reported once the page is up, and kept on the outside hook, where the tests look.
 */
function reportHookFaults() {
  const { missing, twice } = hookFaults();
  const faults = [...missing.map((n) => `${n}: no room provides it`),
    ...twice.map((n) => `${n}: two rooms provide it`)];
  window.__t.hookFaults = faults;
  if (faults.length) console.error(`upward calls: ${faults.join('; ')}`);
}

/** The rest of the terminal around the painted chart; `expose` sets the outside hook at the end. */
function startRegions(expose) {
  releaseRegions();
  step('testAccount', showTestAccount);
  run(REGIONS);
  step('clocks', startClocks);
  step('layStart', layStart);
  step('renderLayName', () => renderLayName());
  step('updUR', () => updUR());
  step('applyML', () => applyML());
  step('placeFbar', placeFbarOnResize);
  step('fitting', startFitting);
  step('hiddenSeries', feedHidden);
  expose();
  reportHookFaults();
}

/**
 * Ends this window's own saves of the account and the layout, at unload too: the window reloads
 * on what another window stored, and its older state must not go over that.
 */
export function stopSaving() {
  dropUnloadHook();
  layStop();
}

/**
 * Brings the terminal up: the state and the first chart at once, the regions around it in the
 * task after that chart has painted; `expose` sets the outside hook once the window is complete.
 */
export function startUp(expose) {
  if (!regionsHeld()) showSprite();
  // Queued first so these run before the tasks the steps queue (the frozen notice, the label).
  setTimeout(() => {
    // The feed connects once the window is complete, so no quote arrives before the start-up ends.
    afterFirstPaint(() => step('feedStart', feedStart));
    step('ctStart', () => ctStart());
    step('applyCP', () => applyCP());
    // The tab's restored look is the stored layout itself, not a change of the trader's.
    step('layClean', layClean);
  }, 0);
  loadView();
  startSaving(INST_WIN);
  // A saved state that cannot be read counts as none: the sample account is seeded instead.
  let restored = false;
  step('loadState', () => { restored = loadState(); });
  step('seed', () => seed(nowS(), restored));
  let lay = null;
  step('curLay', () => { lay = curLay(); });
  step('language', showLanguage);
  step('layout', () => applyCurrentLayout(lay));
  step('fragment', () => { S.sym = fragSym(location.hash) ?? S.sym; });
  // Built once: the chart takes these bars as they are.
  S.bars = genBars(S.sym, S.tf, nowS());
  // Stored scripts are built once the chart has painted, each in a task of its own.
  step('indicators', () => restoreStartInds(savedIndicators(lay)));
  step('feedLabel', wireFeedLabel);
  run(CHART);
  afterFirstPaint(() => startRegions(expose));
}
