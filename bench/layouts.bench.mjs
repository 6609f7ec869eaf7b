// Layouts in Chromium: one save (the merge with the stored list included) and one load of a
// layout with 200 drawings and 10 indicators, the save against its goal of 5 ms, so the automatic
// save never stutters the chart, with the save's main-thread CPU time from a trace beside it (the
// wall time spreads with the machine's load); and the start-up with 50 stored layouts of 200 drawings beside
// it, against a start with the current layout alone (goal at most 1.1 ×: the other layouts are
// read when they are loaded).
import { newContext, session } from '../tests/e2e/lib/page.mjs';
import { spanBusy } from './trace.mjs';

const RUNS = 25;
const SAVE_GOAL_MS = 5;
const INDS = ['vol', 'ema', 'sma', 'bb', 'rsi', 'macd', 'ema', 'sma', 'atr', 'stoch'];
const STARTS = 9;
const STORED_LAYOUTS = 50;
const START_GOAL_RATIO = 1.1;
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The stored workspace of a start: the current layout with no drawings, and `others` more of 200 each.
function workspace(others) {
  const now = Math.floor(Date.now() / 1000);
  const draw = Array.from({ length: 200 }, (_, i) => ({ id: i + 1, sym: 'XAUUSD', type: 'trend',
    pts: [{ t: now - 3600 * (i + 2), p: 2300 + i }, { t: now - 3600 * (i + 1), p: 2310 + i }], st: { c: '#D1B062', w: 2 } }));
  const lays = [{ id: 1, name: 'Current', draw: [], inds: [{ k: 'vol' }] }];
  for (let i = 0; i < others; i++) lays.push({ id: i + 2, name: `Stored ${i + 1}`, sym: 'XAUUSD', tf: '1h', draw, inds: [{ k: 'ema' }] });
  return { qzt_layouts: JSON.stringify(lays), qzt_curLay: '1', qzt_clean1: 'true' };
}

// The moment, from the navigation, at which the start-up sets its outside hook: the window is complete.
const MARK_START = () => {
  Object.defineProperty(window, '__t', {
    configurable: true,
    get() { return this.__tHook; },
    set(v) {
      window.__startedAt ??= performance.now();
      this.__tHook = v;
    },
  });
};

/**
 * The main thread's CPU time of each of `runs` saves from a trace, each save in a task of its own
 * and followed by a load of the layout, as the timed runs do.
 */
async function saveCpu(s, page, runs) {
  await s.browser.startTracing(page, { categories: ['devtools.timeline', 'toplevel'] });
  await page.evaluate(async (n) => {
    const t = window.__t;
    const nextTask = () => new Promise((ok) => {
      const ch = new MessageChannel();
      ch.port1.onmessage = () => ok();
      ch.port2.postMessage(0);
    });
    const cur = t.layCur();
    for (let i = 0; i < n; i++) {
      await nextTask();
      console.timeStamp(`tvk-save-${i}-a`);
      t.saveLay(true);
      console.timeStamp(`tvk-save-${i}-b`);
      await nextTask();
      const b = document.createElement('button');
      b.dataset.layload = String(cur);
      document.body.append(b);
      b.click();
      b.remove();
    }
  }, runs);
  const trace = JSON.parse((await s.browser.stopTracing()).toString());
  const events = trace.traceEvents ?? trace;
  return Array.from({ length: runs }, (_, i) => spanBusy(events, `tvk-save-${i}`));
}

/** One page per workspace, its store filled once; then starts of each, interleaved, each to its complete window. */
async function startFigures(s) {
  const pages = [];
  for (const others of [0, STORED_LAYOUTS]) {
    const context = await newContext(s.browser);
    const page = await context.newPage();
    await page.goto(s.url);
    await page.waitForFunction(() => window.__t);
    await page.evaluate((entries) => {
      localStorage.clear();
      for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
    }, workspace(others));
    await page.addInitScript(MARK_START);
    pages.push({ page, times: [], context });
  }
  for (let i = 0; i < STARTS; i++) {
    for (const run of pages) {
      await run.page.reload();
      await run.page.waitForFunction(() => window.__startedAt !== undefined);
      run.times.push(await run.page.evaluate(() => window.__startedAt));
    }
  }
  const lays = await pages[1].page.evaluate(() => window.__t.LAYS().length);
  if (lays !== STORED_LAYOUTS + 1) throw new Error(`stored layouts not read: ${lays}`);
  const [none, fifty] = pages.map((run) => median(run.times));
  await Promise.all(pages.map((run) => run.context.close()));
  console.log(`layout.start_current_alone ${none.toFixed(1)} ms`);
  console.log(`layout.start_with_50_stored_layouts_200_drawings ${fifty.toFixed(1)} ms`);
  console.log(`layout.start_50_stored_against_none ${(fifty / none).toFixed(3)} ratio`);
  console.log(`layout.start_50_stored_against_goal_1.1 ${(fifty / none / START_GOAL_RATIO).toFixed(3)} ratio`);
}

const s = await session();
try {
  const page = await s.open();
  await page.waitForFunction(() => window.__t && document.querySelector('#layName').textContent !== '');
  const times = await page.evaluate(({ runs, kinds }) => {
    const t = window.__t;
    for (const inst of [...t.S.inds]) t.removeInd(inst.id);
    for (const k of kinds) t.addInd(k);
    const now = Math.floor(Date.now() / 1000);
    t.S.draw = Array.from({ length: 200 }, (_, i) => ({ id: i + 1, sym: 'XAUUSD', type: i % 2 ? 'trend' : 'hline',
      pts: [{ t: now - 3600 * (i + 2), p: 2300 + i }, { t: now - 3600 * (i + 1), p: 2310 + i }].slice(0, 1 + (i % 2)), st: {} }));
    const save = [];
    const load = [];
    const cur = t.layCur();
    for (let i = 0; i < runs; i++) {
      let t0 = performance.now();
      t.saveLay(true);
      save.push(performance.now() - t0);
      const b = document.createElement('button');
      b.dataset.layload = String(cur);
      document.body.append(b);
      t0 = performance.now();
      b.click();
      load.push(performance.now() - t0);
      b.remove();
    }
    return { save, load, inds: t.S.inds.length, draws: t.S.draw.length };
  }, { runs: RUNS, kinds: INDS });
  if (times.inds !== INDS.length || times.draws !== 200) throw new Error(`layout not kept: ${JSON.stringify(times)}`);
  const save = median(times.save);
  console.log(`layout.save_200_drawings_10_indicators ${save.toFixed(2)} ms`);
  console.log(`layout.save_against_goal_5ms ${(save / SAVE_GOAL_MS).toFixed(2)} ratio`);
  console.log(`layout.save_200_drawings_10_indicators.main_thread_cpu ${median(await saveCpu(s, page, RUNS)).toFixed(2)} ms`);
  console.log(`layout.load_200_drawings_10_indicators ${median(times.load).toFixed(2)} ms`);
  await startFigures(s);
} finally {
  await s.close();
}
