// Long lists at their bounds in Chromium: the longest main-thread task (from a trace) while the
// alerts widget opens on 1,000 alerts and the language switches with it open, while the object tree
// opens on a chart of 1,000 drawings and the language switches with it open, while the page starts
// with those drawings, and while one more drawing is added and the layout saved. Medians of
// repeated runs, beside the same switch and start with no long list; the goal is a longest task
// under 200 ms.
// Then 5,000 stored layouts, templates and scripts each (an imported settings file or another
// window can store that many): the main thread's own time that they add to the start, to opening
// the layout menu, to a save of the layout and to opening the script editor, against the same with
// none stored, run by run; the goal is under 100 ms of added work each.
import { launchBrowser, servePage } from '../tests/e2e/lib/page.mjs';
import { seededPage } from './seeded.mjs';
import { ALERTS_MAX } from '../page/trading/checks.js';
import { DRAWS_MAX } from '../page/draw/records.js';
import { busyOf, traceTasks } from './trace.mjs';

const RUNS = 3;
const GOAL_MS = 200;
const AFTER_MS = 300;
const CLEAN = { qzt_inds: '[]', qzt_clean1: 'true', qzlang: 'en' };
const T0 = Math.floor(Date.now() / 1000) - 20 * 3600;

const account = (al) => JSON.stringify({ v: 1, bal: 15820, ds: 15820, dk: null, br: null, nid: 900000, pos: [], ord: [],
  hist: [], al });
const alerts = Array.from({ length: ALERTS_MAX }, (_, i) => ({ id: 800000 + i, sym: i % 2 ? 'EURUSD' : 'XAUUSD',
  price: i % 2 ? 1.2 : 3000 + i, above: true, hit: i % 3 === 0 }));
const draws = Array.from({ length: DRAWS_MAX }, (_, i) => ({ id: i + 1, sym: 'XAUUSD', type: i % 2 ? 'hline' : 'trend',
  pts: [{ t: T0 + (i % 20) * 3600, p: 3000 + (i % 300) }, { t: T0 + ((i % 20) + 2) * 3600, p: 3010 + (i % 300) }] }));
const layout = JSON.stringify([{ id: 1, name: 'L', sym: 'XAUUSD', tf: '1h', type: 'candle', draw: draws }]);
const SAVED_N = 5000;
const SAVED_GOAL_MS = 100;
const savedLists = {
  qzt_layouts: JSON.stringify(Array.from({ length: SAVED_N }, (_, i) => ({ id: i + 1, name: `L${i + 1}`, sym: 'XAUUSD', tf: '1h',
    type: 'candle', draw: [], inds: [{ k: 'vol' }, { k: 'ema' }], saved: T0 * 1000 + i }))),
  qzt_curLay: '1',
  qzt_tpls: JSON.stringify(Array.from({ length: SAVED_N }, (_, i) => ({ id: `u${T0 * 1000 + i}`, name: `T${i}`, cp: null,
    type: 'candle', inds: [{ k: 'ema' }] }))),
  qzt_scripts: JSON.stringify(Array.from({ length: SAVED_N }, (_, i) => ({ id: i + 1, name: `S${i}`,
    src: `indicator("S${i}", pane=false)\nn = input(20, "Davr")\nplot(sma(close, n), "O'rtacha")` }))),
};
const STORED = {
  alerts: { ...CLEAN, qzt_st1: account(alerts) },
  draws: { ...CLEAN, qzt_layouts: layout, qzt_curLay: '1' },
  saved: { ...CLEAN, ...savedLists },
};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const browser = await launchBrowser();
const srv = await servePage();

const fresh = (storage) => seededPage(browser, storage);

// The traced tasks of `act` (run in the page) on a started page, after `setup` (run in the page).
async function actingTasks(storage, setup, act) {
  const { context, page } = await fresh(storage);
  await page.goto(srv.url);
  await page.waitForFunction(() => window.__t);
  await page.evaluate(setup);
  await page.waitForTimeout(AFTER_MS);
  const traced = await traceTasks(browser, page, async () => {
    await page.evaluate(act);
    await page.waitForTimeout(AFTER_MS);
  });
  await context.close();
  return traced;
}

// The traced tasks of a start, from the navigation to a moment after the start-up's last queued step.
async function startingTasks(storage) {
  const { context, page } = await fresh(storage);
  const traced = await traceTasks(browser, page, async () => {
    await page.goto(srv.url);
    await page.waitForFunction(() => window.__t);
    await page.waitForTimeout(1500);
  });
  await context.close();
  return traced;
}

// The traced tasks of a start of a page whose store was filled by the start before it, so the
// filling (megabytes of text for the saved lists) is no part of what is measured.
async function restartingTasks(storage) {
  const { context, page } = await fresh(storage);
  await page.goto(srv.url);
  await page.waitForFunction(() => window.__t);
  // The first start's queued steps run out before the traced one begins.
  await page.waitForTimeout(1500);
  const traced = await traceTasks(browser, page, async () => {
    await page.reload();
    await page.waitForFunction(() => window.__t);
    await page.waitForTimeout(1500);
  });
  await context.close();
  return traced;
}

const acting = async (...args) => (await actingTasks(...args)).longest;
const starting = async (storage) => (await startingTasks(storage)).longest;

const none = () => {};
// The language switch and the start of a page with no long list beside them: how long the machine takes anyway.
const CASES = [
  ['plain_language', () => acting(CLEAN, none, () => window.__t.setLang('ru'))],
  ['plain_start', () => starting(CLEAN)],
  ['alerts_widget_open', () => acting(STORED.alerts, none, () => document.querySelector('[data-wid="alerts"]').click())],
  ['alerts_widget_language', () => acting(STORED.alerts, () => document.querySelector('[data-wid="alerts"]').click(),
    () => window.__t.setLang('ru'))],
  ['tree_open', () => acting(STORED.draws, none, () => document.querySelector('[data-wid="tree"]').click())],
  ['tree_language', () => acting(STORED.draws, () => document.querySelector('[data-wid="tree"]').click(),
    () => window.__t.setLang('ru'))],
  ['draws_start', () => starting(STORED.draws)],
  ['draws_add_and_save', () => acting(STORED.draws, () => window.__t.S.draw.pop(), () => {
    const { S, newDraw, saveLay } = window.__t;
    newDraw('hline', [{ t: S.bars.at(-1).time, p: S.bars.at(-1).close }]);
    saveLay();
  })],
];

// Main-thread time of one run (the thread's own CPU time: a busy machine's wait for a core is no work).
const busy = async (traced) => busyOf((await traced).tasks).busy;
const openScripts = () => document.querySelector('#scrBtn').click();
const editLayout = () => window.__t.S.draw.push({ id: 1, sym: 'XAUUSD', type: 'hline', pts: [{ t: window.__t.S.bars.at(-1).time,
  p: window.__t.S.bars.at(-1).close }], st: {} });
// Each measured with the saved lists and without, one after the other in every run.
const SAVED_CASES = [
  ['start', (storage) => busy(restartingTasks(storage))],
  ['layout_menu', (storage) => busy(actingTasks(storage, none, () => document.querySelector('#layBtn').click()))],
  ['layout_save', (storage) => busy(actingTasks(storage, editLayout, () => window.__t.saveLay(true)))],
  ['script_editor', (storage) => busy(actingTasks(storage, none, openScripts))],
];

try {
  const only = process.env.BENCH_ONLY?.split(',');
  for (const [name, measure] of CASES) {
    if (only && !only.includes(name)) continue;
    const runs = [];
    for (let i = 0; i < RUNS; i++) runs.push(await measure());
    const a = median(runs);
    console.log(`counts.${name}.longest_task ${a.toFixed(1)} ms`);
    console.log(`counts.${name}.longest_task.vs_goal_${GOAL_MS}ms ${(a / GOAL_MS).toFixed(3)} ratio`);
  }
  for (const [name, measure] of SAVED_CASES) {
    if (only && !only.includes(`saved_${name}`)) continue;
    const [added, plain] = [[], []];
    for (let i = 0; i < RUNS; i++) {
      const saved = await measure(STORED.saved);
      plain.push(await measure(CLEAN));
      added.push(saved - plain.at(-1));
    }
    const a = median(added);
    // The same with none stored, for the scale of the machine the figures were taken on.
    console.log(`counts.saved_${SAVED_N}.${name}.none_stored ${median(plain).toFixed(1)} ms`);
    console.log(`counts.saved_${SAVED_N}.${name}.added_work ${a.toFixed(1)} ms`);
    console.log(`counts.saved_${SAVED_N}.${name}.added_work.vs_goal_${SAVED_GOAL_MS}ms ${(a / SAVED_GOAL_MS).toFixed(3)} ratio`);
  }
} finally {
  await browser.close();
  await srv.close();
}
