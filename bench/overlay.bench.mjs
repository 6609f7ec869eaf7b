// The chart overlay in Chromium: one full render with 10 and with 200 drawings of mixed tools on
// 600 bars (200 also of the basic tools alone; 200 of the mix drawn afresh, with no drawing's
// markup the same as in the frame before; and 200 of the mix drawn into an overlay that showed
// none, as after a new layout), and the signature check of an idle frame. Medians of repeated
// runs; each figure with its ratio to its goal (8 ms for 200 drawings, 0.2 ms for an idle frame;
// the new layout's figure has none and is shown for comparison). A render's
// time is the building and the writing of the overlay; the layout the browser does after the frame
// is not in it. It is the main thread's own CPU time, from a trace (a machine shared with other work
// holds the thread off its core for long stretches, which the wall clock counts), with the wall
// time beside it. Beside the call, the painted frame after a scroll by one bar: the main-thread time
// of the scroll up to its painted frame (the kit's drawing, the overlay, style, layout, paint), from
// a trace, with the 200 drawings against the same frames without drawings (goal: at most 16 ms more).
// Last, a pan by the mouse across a chart with 2,000 drawings spread over all its bars: the 95th
// percentile of its frames in main-thread time (goal under 100 ms), beside the same pan with none.
import { session } from '../tests/e2e/lib/page.mjs';
import { mainTasks, spansCpu } from './trace.mjs';

const RUNS = 41;
const GOALS = { 200: 8, idle: 0.2, scroll: 16 };
const SCROLLS = 30;
const SCROLL_ROUNDS = 5;
const PAN_GOAL_MS = 100;
const PAN_DRAWINGS = 2000;
const PAN_STEPS = 60;
// The lines, shapes, texts and Gann tools; then every tool, the Fibonacci, pattern and position ones too.
const BASIC = ['trend', 'ray', 'ext', 'arrow', 'hline', 'hray', 'vline', 'chan', 'pitch', 'rect', 'ell', 'tri', 'text',
  'emoji', 'path', 'brush', 'gbox', 'gsq', 'gfan', 'range'];
const TYPES = [...BASIC, 'fibr', 'fibe', 'fibc', 'fibt', 'fibf', 'fiba', 'fibci', 'fibw', 'fibsp', 'xabcd', 'abcd', 'hs',
  'long', 'short'];
const ANCHORS = { brush: 40, xabcd: 5, abcd: 4, hs: 7 };

// In the page: `window.__mixed(count, kinds, shift)` builds that many drawings of the tools in
// turn near the end of the bars, as a stored layout would hold them, `shift` bars later.
function defineDrawings({ anchors }) {
  const { S, tOfLg } = window.__t;
  const n = S.bars.length;
  const point = (i, k, shift) => ({ t: tOfLg(n - 80 + shift + ((i * 7 + k * 5) % 70)),
    p: S.bars[n - 80 + ((i * 3 + k) % 70)].close });
  const drawing = (i, kinds, shift) => {
    const type = kinds[i % kinds.length];
    const pts = Array.from({ length: anchors[type] ?? 3 }, (_, k) => point(i, k, shift));
    // Read as a stored drawing, so each takes its tool's own style with its levels.
    return window.__t.readDraws([{ id: 1000 + i, sym: S.sym, type, pts }]).draws[0];
  };
  window.__mixed = (count, kinds, shift = 0) => Array.from({ length: count }, (_, i) => drawing(i, kinds, shift));
  // Spread over all the bars: drawing i stands near bar i × 600 / count.
  window.__spread = (count, kinds) => Array.from({ length: count }, (_, i) => {
    const type = kinds[i % kinds.length];
    const at = Math.floor((i * (n - 20)) / count);
    const pts = Array.from({ length: anchors[type] ?? 3 }, (_, k) => ({ t: tOfLg(at + ((i + k * 5) % 16)),
      p: S.bars[at + ((i * 3 + k) % 16)].close }));
    return window.__t.readDraws([{ id: 5000 + i, sym: S.sym, type, pts }]).draws[0];
  });
}

// The frames of a pan by the mouse from the right of the plot to its left, as the durations of the
// page's main-thread tasks that drew a frame, from a trace.
async function panFrames(s, page, count, types) {
  const box = await page.evaluate(([n, kinds]) => {
    window.__t.S.draw = n ? window.__spread(n, kinds) : [];
    window.__t.S.sel = null;
    window.__t.render();
    const r = document.querySelector('#cw').getBoundingClientRect();
    return { x: r.left, y: r.top, w: window.__t.chart.paneSize().width, h: window.__t.chart.paneSize().height };
  }, [count, types]);
  const y = box.y + box.h * 0.5;
  await page.mouse.move(box.x + box.w * 0.9, y);
  await s.browser.startTracing(page, { categories: ['devtools.timeline', 'toplevel'] });
  await page.mouse.down();
  for (let i = 1; i <= PAN_STEPS; i++) await page.mouse.move(box.x + box.w * (0.9 - (0.8 * i) / PAN_STEPS), y);
  await page.mouse.up();
  await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
  const trace = JSON.parse((await s.browser.stopTracing()).toString());
  const events = trace.traceEvents ?? trace;
  const tasks = mainTasks(events);
  const key = tasks.length ? `${tasks[0].pid}:${tasks[0].tid}` : '';
  const drew = events.filter((e) => e.ph === 'X' && e.name === 'FireAnimationFrame' && `${e.pid}:${e.tid}` === key);
  // The thread's own time (`tdur`): a busy machine that holds the thread off the CPU is not the page's work.
  const frames = tasks.filter((t) => drew.some((e) => e.ts >= t.ts && e.ts <= t.ts + t.dur))
    .map((t) => (t.tdur ?? t.dur) / 1000);
  return frames.sort((a, b) => a - b)[Math.floor(frames.length * 0.95)] ?? 0;
}

// Scrolls the chart by one bar, one way then back, `count` times, each up to the frame after its
// painted one (so the overlay's frame, which follows the kit's scroll, is in).
function scrollRun(count) {
  const ts = window.__t.chart.timeScale();
  const frameDone = () => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(ok, 0))));
  return (async () => {
    for (let r = 0; r < count; r++) {
      const v = ts.getVisibleLogicalRange();
      const by = r % 2 ? -1 : 1;
      ts.setVisibleLogicalRange({ from: v.from + by, to: v.to + by });
      await frameDone();
    }
  })();
}

// Main-thread time per scroll, with the drawings shown (`withDrawings`) or none.
async function tracedScrolls(s, page, withDrawings, types) {
  await page.evaluate(([on, kinds]) => {
    window.__t.S.draw = on ? window.__mixed(200, kinds) : [];
    window.__t.S.sel = null;
    window.__t.render();
  }, [withDrawings, types]);
  await s.browser.startTracing(page, { categories: ['devtools.timeline', 'toplevel'] });
  await page.evaluate(scrollRun, SCROLLS);
  const trace = JSON.parse((await s.browser.stopTracing()).toString());
  const tasks = mainTasks(trace.traceEvents ?? trace);
  return tasks.reduce((sum, e) => sum + (e.tdur ?? e.dur ?? 0), 0) / 1000 / SCROLLS;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const s = await session();
try {
  const page = await s.open();
  await page.waitForFunction(() => window.__t && window.__t.S.bars.length === 600);
  await page.evaluate(defineDrawings, { anchors: ANCHORS });
  const scroll = { with: [], without: [] };
  for (let r = 0; r < SCROLL_ROUNDS; r++) {
    scroll.with.push(await tracedScrolls(s, page, true, TYPES));
    scroll.without.push(await tracedScrolls(s, page, false, TYPES));
  }
  const pan = { with: await panFrames(s, page, PAN_DRAWINGS, TYPES), without: await panFrames(s, page, 0, TYPES) };
  await s.browser.startTracing(page, { categories: ['devtools.timeline'] });
  const figures = await page.evaluate(({ runs, types, basic }) => {
    const { S, render } = window.__t;
    const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
    // With `fresh`, the records before every run are new copies of the drawings standing one bar
    // later or earlier than in the run before, as after a scroll by a bar: no record and no
    // drawing's markup of the frame before comes back (copies of the same drawings would draw
    // the markup of the frame before, which the overlay need not write again).
    // With `empty`, an untimed render with the drawings hidden comes before every run: the
    // overlay then has no element of any drawing to keep.
    // Each run between the marks `${name}-${run}-a` and `-b`, for its CPU time from the trace.
    const timeRender = (name, count, kinds = types, fresh = false, empty = false) => {
      const at = [0, 1].map((shift) => window.__mixed(count, kinds, shift));
      S.draw = at[0];
      // A new layout has no drawing selected.
      S.sel = empty ? null : S.draw[0].id;
      const times = [];
      const cw = document.querySelector('#cw');
      for (let r = 0; r < runs; r++) {
        if (fresh) S.draw = at[(r + 1) % 2].map((d) => structuredClone(d));
        if (empty) {
          S.hideDraw = true;
          render();
          S.hideDraw = false;
        }
        // The browser lays out and paints the last overlay after its frame; that is not this render's work.
        void cw.clientHeight;
        console.timeStamp(`${name}-${r}-a`);
        const t0 = performance.now();
        render();
        times.push(performance.now() - t0);
        console.timeStamp(`${name}-${r}-b`);
      }
      return median(times);
    };
    const r10 = timeRender('r10', 10);
    const r200 = timeRender('r200', 200);
    const r200basic = timeRender('r200basic', 200, basic);
    const r200fresh = timeRender('r200fresh', 200, types, true);
    const r200empty = timeRender('r200empty', 200, types, true, true);
    const idle = [];
    for (let r = 0; r < runs; r++) {
      const t0 = performance.now();
      for (let k = 0; k < 100; k++) window.__t.overlayFrame();
      idle.push((performance.now() - t0) / 100);
    }
    return { r10, r200, r200basic, r200fresh, r200empty, idle: median(idle) };
  }, { runs: RUNS, types: TYPES, basic: BASIC });
  const trace = JSON.parse((await s.browser.stopTracing()).toString());
  const cpu = (name) => median(spansCpu(trace.traceEvents ?? trace, Array.from({ length: RUNS }, (_, r) => `${name}-${r}`)));
  // Each render as its CPU time, the wall time beside it, and the ratio of the CPU time to the goal.
  const renderLine = (label, name, goal) => {
    const ms = cpu(name);
    const ratio = goal ? ` (goal ${goal} ms, ratio ${(ms / goal).toFixed(2)})` : '';
    console.log(`overlay.${label} ${ms.toFixed(3)} ms cpu (wall ${figures[name].toFixed(3)} ms)${ratio}`);
  };
  renderLine('render_10_drawings', 'r10');
  renderLine('render_200_drawings', 'r200', GOALS[200]);
  renderLine('render_200_basic_drawings', 'r200basic', GOALS[200]);
  renderLine('render_200_drawings_afresh', 'r200fresh', GOALS[200]);
  renderLine('render_200_drawings_new_layout', 'r200empty');
  // Each round's difference, with drawings less without, from frames traced side by side.
  const added = median(scroll.with.map((w, i) => w - scroll.without[i]));
  console.log(`overlay.scroll_frame_no_drawings ${median(scroll.without).toFixed(2)} ms`);
  console.log(`overlay.scroll_frame_200_drawings ${median(scroll.with).toFixed(2)} ms`);
  console.log(`overlay.scroll_frame_200_drawings.added ${added.toFixed(2)} ms (goal ${GOALS.scroll} ms, ratio ${(added / GOALS.scroll).toFixed(2)})`);
  console.log(`overlay.pan_2000_drawings.p95_frame ${pan.with.toFixed(1)} ms (goal under ${PAN_GOAL_MS} ms, ratio ${(pan.with / PAN_GOAL_MS).toFixed(2)})`);
  console.log(`overlay.pan_no_drawings.p95_frame ${pan.without.toFixed(1)} ms (ratio of 2,000 drawings to none ${(pan.with / pan.without).toFixed(2)})`);
  console.log(`overlay.idle_frame ${figures.idle.toFixed(4)} ms (goal ${GOALS.idle} ms, ratio ${(figures.idle / GOALS.idle).toFixed(2)})`);
} finally {
  await s.close();
}
