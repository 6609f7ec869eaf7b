// Long lists at their bounds in Chromium: the longest main-thread task (from a trace) while the
// alerts widget opens on 1,000 alerts and the language switches with it open, while the object tree
// opens on a chart of 1,000 drawings and the language switches with it open, while the page starts
// with those drawings, and while one more drawing is added and the layout saved. Medians of
// repeated runs, beside the same switch and start with no long list; the goal is a longest task
// under 200 ms.
import { launchBrowser, servePage } from '../tests/e2e/lib/page.mjs';
import { seededPage } from './seeded.mjs';
import { ALERTS_MAX } from '../page/trading/checks.js';
import { DRAWS_MAX } from '../page/draw/records.js';
import { traceTasks } from './trace.mjs';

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
const STORED = {
  alerts: { ...CLEAN, qzt_st1: account(alerts) },
  draws: { ...CLEAN, qzt_layouts: layout, qzt_curLay: '1' },
};

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const browser = await launchBrowser();
const srv = await servePage();

const fresh = (storage) => seededPage(browser, storage);

// The longest task of `act` (run in the page) on a started page, after `setup` (run in the page).
async function acting(storage, setup, act) {
  const { context, page } = await fresh(storage);
  await page.goto(srv.url);
  await page.waitForFunction(() => window.__t);
  await page.evaluate(setup);
  await page.waitForTimeout(AFTER_MS);
  const { longest } = await traceTasks(browser, page, async () => {
    await page.evaluate(act);
    await page.waitForTimeout(AFTER_MS);
  });
  await context.close();
  return longest;
}

async function starting(storage) {
  const { context, page } = await fresh(storage);
  const { longest } = await traceTasks(browser, page, async () => {
    await page.goto(srv.url);
    await page.waitForFunction(() => window.__t);
    await page.waitForTimeout(1500);
  });
  await context.close();
  return longest;
}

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
} finally {
  await browser.close();
  await srv.close();
}
