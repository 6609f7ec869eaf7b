// The chart grid in Chromium, as main-thread time from traces (the thread's own CPU time, so a busy
// machine's wait for a core is not counted as the page's work):
// - market ticks with four charts on screen against the same ticks with the main chart alone, the
//   small charts' own tick included, each tick up to its painted frame: each round traces a span of
//   ticks of each layout in turn, and the ratio is the median of the rounds' ratios;
// - one pointer move over the main chart carried to the three small charts' crosshairs, up to its
//   painted frame.
// BENCH_BREAKDOWN=1 prints where a tick's main-thread time went in each layout.
import { keepTicks, session } from '../tests/e2e/lib/page.mjs';
import { spanBusy, spansSelfTimes } from './trace.mjs';

const ROUNDS = 9;
const TICKS = 12;
// Ticks before each span, so that the layout's new sizes have settled and been painted.
const WARM_TICKS = 3;
const MOVES = 61;
const BREAKDOWN = process.env.BENCH_BREAKDOWN === '1';
const TRACE = { categories: ['devtools.timeline', 'toplevel', ...(BREAKDOWN ? ['disabled-by-default-devtools.timeline'] : [])] };

const median = (xs) => [...xs].sort((a, b) => a - b)[xs.length >> 1];

// Runs in the page: the layout `mode`, then `count` market ticks, each up to its painted frame (the
// task after the frame's rendering), between the marks `${span}-a` and `${span}-b`. The page's own
// one-second ticks are stopped, so these are the only ones.
async function tickSpan({ mode, count, warm, span }) {
  const t = window.__t;
  const painted = () => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
  const tick = () => {
    t.engine();
    if (mode !== 'l1') t.miniTick();
  };
  if (t.ML.mode !== mode) {
    t.ML.mode = mode;
    t.applyML();
  }
  // The small charts' timer starts when the grid first shows them.
  for (const id of window.__ticks) clearInterval(id);
  for (let i = 0; i < warm; i++) {
    tick();
    await painted();
  }
  console.timeStamp(`${span}-a`);
  for (let i = 0; i < count; i++) {
    tick();
    await painted();
  }
  console.timeStamp(`${span}-b`);
}

const traceEvents = async (browser) => {
  const trace = JSON.parse((await browser.stopTracing()).toString());
  return trace.traceEvents ?? trace;
};

// BENCH_BREAKDOWN=1: each event's own time in the spans of a layout, summed by name over the rounds.
function addBreakdown(sum, events, span) {
  for (const [name, ms] of spansSelfTimes(events, [span])) sum.set(name, (sum.get(name) ?? 0) + ms);
}

// Where the ticks of one layout went, in ms a tick.
function printTicks(mode, sum) {
  const top = [...sum].sort((a, b) => b[1] - a[1]).slice(0, 16);
  console.log(`  [${mode}] ${top.map(([name, ms]) => `${name} ${(ms / (ROUNDS * TICKS)).toFixed(2)}`).join(' · ')}`);
}

// Main-thread time of one tick with each layout, ms, by round; with BENCH_BREAKDOWN=1 printed by event.
async function tickRounds(browser, page) {
  const per = { l1: [], l4: [] };
  const sums = { l1: new Map(), l4: new Map() };
  for (let r = 0; r < ROUNDS; r++) {
    await browser.startTracing(page, TRACE);
    for (const mode of ['l1', 'l4']) {
      await page.evaluate(tickSpan, { mode, count: TICKS, warm: WARM_TICKS, span: `tvk-${mode}-${r}` });
    }
    const events = await traceEvents(browser);
    for (const mode of ['l1', 'l4']) {
      per[mode].push(spanBusy(events, `tvk-${mode}-${r}`) / TICKS);
      if (BREAKDOWN) addBreakdown(sums[mode], events, `tvk-${mode}-${r}`);
    }
  }
  if (BREAKDOWN) for (const mode of ['l1', 'l4']) printTicks(mode, sums[mode]);
  return per;
}

// Real pointer moves: a capturing window listener marks the move before the kit sees it, a bubbling
// one, after the kit and the synchronisation have handled it, marks the task after the next frame.
const MARK_MOVES = () => {
  window.__moved = 0;
  let n = 0;
  window.addEventListener('mousemove', () => console.timeStamp(`tvk-move-${n}-a`), true);
  window.addEventListener('mousemove', () => {
    const span = `tvk-move-${n++}`;
    requestAnimationFrame(() => setTimeout(() => {
      console.timeStamp(`${span}-b`);
      window.__moved++;
    }, 0));
  });
};

// Main-thread time of each pointer move over the main chart, ms, and how many the small charts' legends followed.
async function moveTimes(browser, page) {
  await page.evaluate(MARK_MOVES);
  const box = await page.locator('#chart').boundingBox();
  const xs = Array.from({ length: MOVES }, (_, i) => box.x + box.width * (0.2 + (0.5 * i) / MOVES));
  // A height at which the chart itself is under the pointer at every move: an order or alert line
  // of the sample account there would take the moves, and the kit would see none of them.
  const y = await page.evaluate(([px, top, h]) => [0.5, 0.3, 0.7, 0.2, 0.8, 0.4, 0.6].map((f) => top + h * f)
    .find((py) => px.every((x) => document.elementFromPoint(x, py)?.tagName === 'CANVAS')), [xs, box.y, box.height]);
  if (y === undefined) throw new Error('no height at which the moves reach the chart');
  let followed = 0;
  await browser.startTracing(page, TRACE);
  for (let i = 0; i < MOVES; i++) {
    const before = await page.textContent('#mlg0');
    await page.mouse.move(xs[i], y);
    await page.waitForFunction((n) => window.__moved > n, i);
    if ((await page.textContent('#mlg0')) !== before) followed++;
  }
  const events = await traceEvents(browser);
  return { times: Array.from({ length: MOVES }, (_, i) => spanBusy(events, `tvk-move-${i}`)), followed };
}

const s = await session();
try {
  const page = await s.open({ init: keepTicks });
  await page.waitForFunction(() => window.__t?.S?.bars?.length > 0);
  const per = await tickRounds(s.browser, page);
  console.log(`chart_grid.tick_one_chart ${median(per.l1).toFixed(2)} ms`);
  console.log(`chart_grid.tick_four_charts ${median(per.l4).toFixed(2)} ms`);
  const ratios = per.l4.map((four, r) => four / per.l1[r]);
  console.log(`chart_grid.tick_four_vs_one ${median(ratios).toFixed(2)} ratio (goal at most 2.5)`);

  const moves = await moveTimes(s.browser, page);
  if (moves.followed < MOVES / 3) throw new Error(`the small charts followed only ${moves.followed} of ${MOVES} moves`);
  console.log(`chart_grid.crosshair_sync_four_charts ${median(moves.times).toFixed(2)} ms (goal within 16 ms)`);
} finally {
  await s.close();
}
