// The page in Chromium, each figure beside its reference, the two measured in the same run:
// - start to the first painted chart, as main-thread time from a trace, against a page with the chart
//   kit alone painting the same bars (the wall time beside it);
// - a switch of instrument and timeframe at once (a chart tab) with four indicators, against the kit's
//   setData of every series the page sets, with the instrument's price formats given where they differ,
//   each up to its painted frame (beside it the ratio to the setData alone, the formats kept as they
//   stand); also the two calls setSym and setTF (two switches, each setting every series);
// - the market tick with its interface, as main-thread time per second from one trace in which the page
//   and the kit alone repainting the same chart (the same bars and indicator lines, the live bar and the
//   lines' last points moved once a second) tick side by side: with the sample account, 1,000 history
//   rows on the history tab, 1,000 positions and 1,000 orders, and 10,000 of each (with the longest
//   task); the engine's own call beside it;
// - one bar-replay step with four indicators: the call against the 4 ms it may take, and up to its
//   painted frame against the 33 ms between two steps at 30×;
// - one refresh of the depth-of-market widget;
// - the page at rest (nothing touched, the market live) beside the kit alone with the same live bar in
//   the same trace; and with the market ticks stopped beside the kit alone showing the same bars.
// Figures with a goal print it beside their ratio.
// BENCH_ONLY (a comma-separated list of start, switch, tick, replay, idle) runs only those parts; unset,
// all of them.
import http from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { keepTicks, launchBrowser, pageHandler } from '../tests/e2e/lib/page.mjs';
import { busyOf, marked, selfTimes, spanBusy, spansSelfTimes, tasksOf } from './trace.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const KIT = readFileSync(path.join(ROOT, 'node_modules/lightweight-charts/dist/lightweight-charts.standalone.production.js'));
const STARTS = 7;
const SWITCHES = 15;
// Each tick run traces the page and the kit side by side for TICK_SECONDS, TICK_RUNS times.
const TICK_SECONDS = 6;
const TICK_RUNS = 3;
const WIDGET_RUNS = 51;
const PAIRS = [['EURUSD', '15m'], ['XAUUSD', '1h']];
const REPLAY_STEPS = 61;
const REPLAY_GOAL_MS = 4;
const REPLAY_TIMER_MS = 33;
const IDLE_RUNS = 3;
const IDLE_SECONDS = 4;
const ONLY = process.env.BENCH_ONLY?.split(',').map((p) => p.trim()).filter(Boolean);
// The parts by name (the functions are declared further down).
const PARTS = [['start', startFigures], ['switch', switchFigures], ['tick', tickFigures], ['replay', replayFigures],
  ['idle', idleFigures]];
const unknown = ONLY?.filter((part) => !PARTS.some(([name]) => name === part)) ?? [];
if (unknown.length) throw new Error(`BENCH_ONLY names no part: ${unknown.join(', ')}`);
const runs = (part) => !ONLY?.length || ONLY.includes(part);
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ratio = (a, b) => (a / b).toFixed(3);
// A ratio with the goal it must stay under.
const withGoal = (value, goal) => `${value.toFixed(3)} ratio (goal at most ${goal})`;
const GOALS = { tick: 1.3, tickBooks: 1.5, longTaskMs: 50, rest: 1.3, start: 1.3, switch: 1.3 };

// The kit alone in a page of the same size, painting the bars handed to it, with the page's options; with
// `box`, its chart is of that size (the page's chart box), or else it fills the page.
const boxRule = (box) => (box ? `#c{right:auto;bottom:auto;width:${box.width}px;height:${box.height}px}` : '');
const kitPage = (bars, box) => `<!doctype html><meta charset="utf-8"><style>html,body{margin:0;height:100%;background:#09152D}
#c{position:absolute;inset:0}${boxRule(box)}</style><div id="c"></div><script>${KIT}</script><script>
const chart = LightweightCharts.createChart(document.getElementById('c'), { autoSize: true,
  layout: { background: { type: 'solid', color: '#09152D' }, textColor: '#97A6C0', fontSize: 11 },
  timeScale: { timeVisible: true, secondsVisible: true, rightOffset: 12, barSpacing: 9 },
  localization: { locale: 'en-US' } });
window.series = chart.addCandlestickSeries({ upColor: '#2BD07B', downColor: '#D9735A', borderVisible: false });
window.series.setData(${JSON.stringify(bars)});
</script>`;

let kitHtml = '';
let kitTickHtml = '';
// The built page's files as the program's scheme serves them, and the kit's pages beside them.
const pageFiles = pageHandler();
const server = http.createServer((req, res) => {
  if (!req.url.startsWith('/kit')) return pageFiles(req, res);
  res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
  res.end(req.url.startsWith('/kit-tick') ? kitTickHtml : kitHtml);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://localhost:${server.address().port}`;

// The first painted chart is the frame in which the chart kit first draws bars: the kit asks for
// its drawing frame when a series gets data, so a frame callback asked for right after the first
// series' setData runs in that frame, after the kit has drawn. Both pages are marked alike through
// the kit's global, whatever else their documents still parse.
const MARK_PAINT = () => {
  const markFrame = () => {
    if (window.__painted !== undefined) return;
    requestAnimationFrame(() => {
      if (window.__painted !== undefined) return;
      window.__painted = performance.now();
      // The same moment in a trace: the main thread's work up to the painted frame ends in this task.
      console.timeStamp('tvk-painted');
    });
  };
  const withMark = (series) => {
    const setData = series.setData;
    series.setData = function (data) {
      const out = setData.call(this, data);
      if (data?.length) markFrame();
      return out;
    };
    return series;
  };
  const withSeries = (chart) => {
    for (const key of Object.getOwnPropertyNames(Object.getPrototypeOf(chart))) {
      if (!/^add\w*Series$/.test(key)) continue;
      const add = chart[key];
      chart[key] = function (...args) { return withMark(add.apply(this, args)); };
    }
    return chart;
  };
  let kit;
  Object.defineProperty(window, 'LightweightCharts', {
    configurable: true,
    get: () => kit,
    set(lib) {
      const createChart = (...args) => withSeries(lib.createChart(...args));
      kit = Object.freeze({ ...lib, createChart });
    },
  });
};
// The older mark, one frame after the document is parsed, kept beside it for comparison.
const MARK_PARSED = () => document.addEventListener('DOMContentLoaded', () => {
  requestAnimationFrame(() => { window.__parsedFrame = performance.now(); });
});

const browser = await launchBrowser();
const fresh = async () => {
  const context = await browser.newContext({ viewport: { width: 1440, height: 900 }, locale: 'en-US' });
  return { context, page: await context.newPage() };
};


const TRACE = { categories: ['devtools.timeline', 'toplevel'] };
// BENCH_BREAKDOWN=1 prints, for each page traced side by side, where its main thread's time went.
const BREAKDOWN = process.env.BENCH_BREAKDOWN === '1';
const BREAKDOWN_TRACE = { categories: [...TRACE.categories, 'disabled-by-default-devtools.timeline'] };

const traceEvents = async () => {
  const trace = JSON.parse((await browser.stopTracing()).toString());
  return trace.traceEvents ?? trace;
};

/**
 * Main-thread time per second of each of `pages` over the same `seconds` of one trace, each page's
 * thread found by a mark it leaves: the pages run side by side, so a load on the machine falls on
 * all of them alike.
 */
async function traceSideBySide(pages, seconds) {
  await browser.startTracing(pages[0], BREAKDOWN ? BREAKDOWN_TRACE : TRACE);
  await Promise.all(pages.map((p, i) => p.evaluate((mark) => console.timeStamp(mark), `tvk-bench-${i}`)));
  await pages[0].waitForTimeout(seconds * 1000);
  const events = await traceEvents();
  return pages.map((_, i) => {
    const { thread } = marked(events, `tvk-bench-${i}`);
    if (BREAKDOWN) printBreakdown(events, thread, seconds, i);
    const { busy, longest, longestCpu } = busyOf(tasksOf(events, thread));
    return { perSecond: busy / seconds, longest, longestCpu };
  });
}

// The events of a thread summed by name (nested ones inside their parents' time too), ms per second.
function printBreakdown(events, thread, seconds, i) {
  const byName = new Map();
  for (const e of events) {
    if (e.ph !== 'X' || `${e.pid}:${e.tid}` !== thread) continue;
    byName.set(e.name, (byName.get(e.name) ?? 0) + (e.tdur ?? e.dur ?? 0) / 1000);
  }
  const top = [...byName].sort((a, b) => b[1] - a[1]).slice(0, 14);
  console.log(`  [page ${i}] ${top.map(([name, ms]) => `${name} ${(ms / seconds).toFixed(2)}`).join(' · ')}`);
}

// BENCH_BREAKDOWN=1: where one measured span of a page's main thread went, in ms (divided by `runs`).
function printSpan(label, events, thread, from, to, runs = 1) {
  const top = selfTimes(events, thread, from, to).slice(0, 14);
  console.log(`  [${label}] ${top.map(([name, ms]) => `${name} ${(ms / runs).toFixed(2)}`).join(' · ')}`);
}

/** `runs` side-by-side traces of the pages: for each page its list of results, in run order. */
async function tracedRuns(pages, runs, seconds) {
  const out = pages.map(() => []);
  for (let r = 0; r < runs; r++) (await traceSideBySide(pages, seconds)).forEach((res, i) => out[i].push(res));
  return out;
}

// The median of the per-run ratios of a page's figure to its reference's.
const runRatio = (own, ref, key = 'perSecond') => median(own.map((o, i) => o[key] / ref[i][key]));

// Start to the first painted chart: the main thread's time up to and with the task that painted it,
// from a trace that begins before the navigation, and the wall time from the navigation's start.
async function startTime(url) {
  const { context, page } = await fresh();
  await page.addInitScript(MARK_PAINT);
  await page.addInitScript(MARK_PARSED);
  await browser.startTracing(page, BREAKDOWN ? BREAKDOWN_TRACE : TRACE);
  await page.goto(url);
  await page.waitForFunction(() => window.__painted !== undefined && window.__parsedFrame !== undefined);
  const ms = await page.evaluate(() => ({ painted: window.__painted, parsed: window.__parsedFrame }));
  const events = await traceEvents();
  const end = marked(events, 'tvk-painted');
  const { busy } = busyOf(tasksOf(events, end.thread).filter((e) => e.ts <= end.ts));
  if (BREAKDOWN) printSpan(new URL(url).pathname, events, end.thread, -Infinity, end.ts);
  await context.close();
  return { ...ms, busy };
}

// What the kit draws on the page's chart: the bars, and each indicator line with its options, data and
// price scale (plain values only: the kit's options hold functions too).
function chartSpec() {
  const t = window.__t;
  const plain = (v) => JSON.parse(JSON.stringify(v));
  const lines = t.S.inds.flatMap((inst) => inst.series.map((s) => {
    const options = plain(s.options());
    return { type: s.seriesType(), options, data: plain(s.data()),
      margins: t.chart.priceScale(options.priceScaleId ?? 'right').options().scaleMargins };
  }));
  const { width, height } = document.getElementById('chart').getBoundingClientRect();
  return { bars: t.S.bars, lines, margins: t.chart.priceScale('right').options().scaleMargins, width, height,
    format: plain(t.MAIN[t.S.type].options().priceFormat), font: t.chart.options().layout.fontFamily };
}

// The kit alone with that chart, of the same size (the kit page's `chart` and `series`, and its
// `lines`: each line's series and last point).
const kitChartPage = (shape) => `${kitPage(shape.bars, shape)}
<script>
const shape = ${JSON.stringify({ lines: shape.lines, margins: shape.margins })};
chart.priceScale('right').applyOptions({ scaleMargins: shape.margins });
const ADD = { Line: 'addLineSeries', Histogram: 'addHistogramSeries' };
window.lines = shape.lines.map((l) => {
  const s = chart[ADD[l.type]](l.options);
  s.setData(l.data);
  chart.priceScale(l.options.priceScaleId ?? 'right').applyOptions({ scaleMargins: l.margins });
  return { s, last: l.data.filter((p) => p.value !== undefined).at(-1) };
});
</script>`;

// The kit's chart with a tick of its own each second: the live bar's close and the lines' last points
// move, as the market tick moves them.
const kitTickPage = (shape) => `${kitChartPage(shape)}<script>
const last = { ...window.series.data().at(-1) };
let step = 0;
window.kitTick = setInterval(() => {
  const move = (++step % 2 ? 1 : -1) * 1e-4 * last.close;
  last.close += move;
  last.high = Math.max(last.high, last.close);
  last.low = Math.min(last.low, last.close);
  window.series.update(last);
  for (const l of window.lines) if (l.last) l.s.update({ ...l.last, value: l.last.value + move });
}, 1000);
</script>`;

// Books for the tick runs, added to the page's records; the capital keeps every limit far away.
const BOOKS = [
  ['sample', null, GOALS.tick],
  ['hist_1000', { hist: 1000, tab: 'hist' }, GOALS.tickBooks],
  ['pos_1000_ord_1000', { pos: 1000, ord: 1000, tab: 'pos' }, GOALS.tickBooks],
  ['pos_10000_ord_10000', { pos: 10000, ord: 10000, tab: 'pos' }, null],
];

function fillBook({ hist = 0, pos = 0, ord = 0, tab }) {
  const t = window.__t;
  Object.assign(t.ACC, { start: 1e9, balance: 1e9, dayStart: 1e9 });
  const now = Math.floor(Date.now() / 1000);
  const px = t.bid('EURUSD');
  for (let i = 0; i < hist; i++) {
    t.HIST.push({ id: 700000 + i, sym: 'EURUSD', dir: i % 2 ? 1 : -1, lots: 0.1, entry: px, exit: px, t: now - 7200 - i,
      tx: now - 3600 - i, pnl: i % 7 - 3, reason: 'Foyda olish' });
  }
  for (let i = 0; i < pos; i++) {
    t.POS.push({ id: 800000 + i, sym: i % 2 ? 'EURUSD' : 'GBPUSD', dir: i % 2 ? 1 : -1, lots: 0.01, entry: px,
      sl: i % 2 ? px / 2 : px * 2, tp: null, t: now - 60 });
  }
  for (let i = 0; i < ord; i++) {
    t.ORD.push({ id: 900000 + i, sym: 'EURUSD', type: 'buy_limit', lots: 0.01, price: px / 2, limit: null, sl: px / 3,
      tp: null, exp: { k: 'gtc' }, t: now - 60, stage: null });
  }
  document.querySelector(`[data-tab="${tab}"]`).click();
}

// The kit's page with the bars of the page's first chart, in a chart box of that chart's size, for the
// start and the switch.
async function loadKitPage() {
  if (kitHtml) return;
  const { context, page } = await fresh();
  await page.goto(base);
  await page.waitForFunction(() => window.__t);
  const first = await page.evaluate(() => {
    const { width, height } = document.getElementById('chart').getBoundingClientRect();
    return { bars: window.__t.S.bars, box: { width, height } };
  });
  kitHtml = kitPage(first.bars, first.box);
  await context.close();
}

// The page opened fresh, with the start-up's work run out.
async function openPage({ stopTicks = false } = {}) {
  const opened = await fresh();
  if (stopTicks) await opened.page.addInitScript(keepTicks);
  await opened.page.goto(base);
  await opened.page.waitForFunction(() => window.__t);
  if (stopTicks) {
    const stopped = await opened.page.evaluate(() => window.__ticks.map((id) => clearInterval(id)).length);
    if (!stopped) throw new Error('the market tick was not found');
  }
  return opened;
}

// The kit's page served at `/kit-tick` with that markup, opened fresh.
async function openKit(markup, ready = () => true) {
  kitTickHtml = markup;
  const opened = await fresh();
  await opened.page.goto(`${base}/kit-tick`);
  await opened.page.waitForFunction(ready);
  return opened;
}

const settleMs = (page) => page.waitForTimeout(1500);

// The page at rest and the kit's page beside it, traced side by side: each one's runs.
async function restRuns({ stopTicks, kitMarkup, ready }) {
  const own = await openPage({ stopTicks });
  const kit = await openKit(kitMarkup(await own.page.evaluate(chartSpec)), ready);
  await settleMs(own.page);
  const runs = await tracedRuns([own.page, kit.page], IDLE_RUNS, IDLE_SECONDS);
  await own.context.close();
  await kit.context.close();
  return runs;
}

async function idleFigures() {
  const perSecond = (list) => median(list.map((r) => r.perSecond));
  // The page at rest with the market live, beside the kit with the same bars and the same live bar.
  const [live, kitLive] = await restRuns({ stopTicks: false, kitMarkup: kitTickPage, ready: () => window.kitTick });
  console.log(`page.rest ${perSecond(live).toFixed(2)} ms/s`);
  console.log(`page.rest.kit_live_bar ${perSecond(kitLive).toFixed(2)} ms/s`);
  console.log(`page.rest.vs_kit_live_bar ${withGoal(runRatio(live, kitLive), GOALS.rest)}`);
  // With the market ticks stopped, beside the kit showing the same bars.
  const [idle, kitIdle] = await restRuns({ stopTicks: true, kitMarkup: kitChartPage, ready: () => window.lines });
  console.log(`page.idle_ticks_stopped ${perSecond(idle).toFixed(2)} ms/s`);
  console.log(`page.idle_ticks_stopped.kit_alone ${perSecond(kitIdle).toFixed(2)} ms/s`);
  console.log(`page.idle_ticks_stopped.vs_kit_alone ${runRatio(idle, kitIdle).toFixed(3)} ratio`);
}

// Two measurements taken in turn, runs times each: the lists of their results.
async function interleaved(runs, measure, reference) {
  const own = [];
  const ref = [];
  for (let i = 0; i < runs; i++) {
    own.push(await measure());
    ref.push(await reference());
  }
  return [own, ref];
}

async function startFigures() {
  await loadKitPage();
  const [starts, kitStarts] = await interleaved(STARTS, () => startTime(`${base}/`), () => startTime(`${base}/kit`));
  const pick = (list, key) => median(list.map((s) => s[key]));
  console.log(`page.start_to_first_chart.main_thread ${pick(starts, 'busy').toFixed(1)} ms`);
  console.log(`page.start_to_first_chart.main_thread.kit_alone ${pick(kitStarts, 'busy').toFixed(1)} ms`);
  console.log(`page.start_to_first_chart.main_thread.vs_kit_alone ${withGoal(runRatio(starts, kitStarts, 'busy'), GOALS.start)}`);
  console.log(`page.start_to_first_chart ${pick(starts, 'painted').toFixed(1)} ms`);
  console.log(`page.start_to_first_chart.kit_alone ${pick(kitStarts, 'painted').toFixed(1)} ms`);
  console.log(`page.start_to_first_chart.vs_kit_alone ${ratio(pick(starts, 'painted'), pick(kitStarts, 'painted'))} ratio`);
  console.log(`page.start_to_parsed_frame ${pick(starts, 'parsed').toFixed(1)} ms`);
  console.log(`page.start_to_parsed_frame.vs_kit_alone ${ratio(pick(starts, 'parsed'), pick(kitStarts, 'parsed'))} ratio`);
}

// Waits for the frame after the one a change asked for to have been painted.
const FRAME = 'new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)))';

// The time of `fn` up to its painted frame, in the page, with marks around it in the trace.
const timedSwitch = (page, fn, arg, mark) => page.evaluate(async ({ src, frameSrc, arg: a, mark: m }) => {
  console.timeStamp(`${m}-a`);
  const t0 = performance.now();
  (0, eval)(src)(a);
  await (0, eval)(frameSrc);
  const ms = performance.now() - t0;
  console.timeStamp(`${m}-b`);
  return ms;
}, { src: fn.toString(), frameSrc: FRAME, arg, mark });

// BENCH_BREAKDOWN=1: where the switches' main thread went, in ms a switch.
function printSwitchSpans(who, events) {
  const spans = Array.from({ length: SWITCHES }, (_, i) => `tvk-sw-${who}-${i}`);
  const top = spansSelfTimes(events, spans).slice(0, 16);
  console.log(`  [switch ${who}] ${top.map(([name, ms]) => `${name} ${(ms / SWITCHES).toFixed(2)}`).join(' · ')}`);
}

async function switchFigures() {
  // Two chart tabs with four indicators, one per pair, clicked in turn; the kit's reference sets each
  // of the same series with its data for the pair. Both are traced: the figure is main-thread time.
  const { context, page } = await openPage();
  await page.evaluate(() => { for (const k of ['sma', 'bb', 'rsi', 'macd']) window.__t.addInd(k); });
  const shapes = [];
  for (const [sym, tf] of PAIRS) {
    await page.evaluate(([s, c]) => { window.__t.setSym(s); window.__t.setTF(c); }, [sym, tf]);
    shapes.push(await page.evaluate(chartSpec));
  }
  await page.evaluate(([s, c]) => {
    document.querySelector('#ctAdd').click();
    window.__t.setSym(s);
    window.__t.setTF(c);
  }, PAIRS[0]);
  // The kit's pages: the old reference (`plain`), each series keeping the format it was made with and
  // the kit's own face; and beside it (`kit`) the same series with the page's face, each taking the
  // instrument's price format where it holds another one, as the page's series take them.
  const switchData = shapes.map((s) => ({ bars: s.bars, lines: s.lines.map((l) => l.data),
    formats: [s.format, ...s.lines.map((l) => l.options.priceFormat)] }));
  const plain = await openKit(kitChartPage(shapes[0]), () => window.lines);
  await plain.page.evaluate((data) => { window.switchData = data; }, switchData);
  const kit = await openKit(kitChartPage(shapes[0]), () => window.lines);
  // The page's face for the axes' texts: the kit measures its price axis by it.
  await kit.page.evaluate(({ data, font }) => {
    window.switchData = data;
    chart.applyOptions({ layout: { fontFamily: font } });
    window.series.applyOptions({ priceFormat: data[0].formats[0] });
  }, { data: switchData, font: shapes[0].font });
  const seriesCount = 1 + shapes[0].lines.length;
  const kitSetData = ({ pair, formats }) => {
    const data = window.switchData[pair];
    if (formats) {
      [window.series, ...window.lines.map((l) => l.s)].forEach((s, j) => {
        const format = data.formats[j];
        if (format && JSON.stringify(s.options().priceFormat) !== JSON.stringify(format)) s.applyOptions({ priceFormat: format });
      });
    }
    window.series.setData(data.bars);
    window.lines.forEach((l, j) => l.s.setData(data.lines[j]));
  };
  const [tabSwitch, kitSwitch, plainSwitch] = [[], [], []];
  await browser.startTracing(page, BREAKDOWN ? BREAKDOWN_TRACE : TRACE);
  for (let i = 0; i < SWITCHES; i++) {
    // Tab 0 shows the second pair, tab 1 (open) the first: each click shows the other pair.
    tabSwitch.push(await timedSwitch(page, (cti) => document.querySelector(`#ctabs [data-cti="${cti}"]`).click(), i % 2,
      `tvk-sw-page-${i}`));
    const pair = (i + 1) % 2;
    kitSwitch.push(await timedSwitch(kit.page, kitSetData, { pair, formats: true }, `tvk-sw-kit-${i}`));
    plainSwitch.push(await timedSwitch(plain.page, kitSetData, { pair, formats: false }, `tvk-sw-plain-${i}`));
  }
  const events = await traceEvents();
  await kit.context.close();
  await plain.context.close();
  const busy = (who) => tabSwitch.map((_, i) => spanBusy(events, `tvk-sw-${who}-${i}`));
  const [pageBusy, kitBusy, plainBusy] = [busy('page'), busy('kit'), busy('plain')];
  if (BREAKDOWN) for (const who of ['page', 'kit', 'plain']) printSwitchSpans(who, events);
  const vs = (ref) => median(pageBusy.map((v, i) => v / ref[i]));
  console.log(`page.switch_tab_symbol_and_timeframe.main_thread ${median(pageBusy).toFixed(1)} ms`);
  console.log(`page.switch.kit_setData_${seriesCount}_series_with_formats.main_thread ${median(kitBusy).toFixed(1)} ms`);
  console.log(`page.switch.vs_kit_setData_with_formats ${withGoal(vs(kitBusy), GOALS.switch)}`);
  console.log(`page.switch.kit_setData_${seriesCount}_series.main_thread ${median(plainBusy).toFixed(1)} ms`);
  console.log(`page.switch.vs_kit_setData ${vs(plainBusy).toFixed(3)} ratio (formats kept)`);
  console.log(`page.switch_tab_symbol_and_timeframe ${median(tabSwitch).toFixed(1)} ms`);
  console.log(`page.switch.kit_setData_${seriesCount}_series_with_formats ${median(kitSwitch).toFixed(1)} ms`);
  console.log(`page.switch.wall.vs_kit_setData_with_formats ${ratio(median(tabSwitch), median(kitSwitch))} ratio`);

  // The two calls one after the other: each switches the chart and sets every series.
  const calls = [];
  for (let i = 0; i < SWITCHES; i++) {
    calls.push(await timedSwitch(page, ([sym, tf]) => { window.__t.setSym(sym); window.__t.setTF(tf); }, PAIRS[i % 2], `tvk-call-${i}`));
  }
  console.log(`page.switch_symbol_then_timeframe ${median(calls).toFixed(1)} ms`);

  // One refresh of the open depth-of-market widget, as its 1500 ms timer runs it.
  const domTimes = await page.evaluate((runs) => {
    const t = window.__t;
    document.querySelector('nav.rail [data-wid="dom"]').click();
    const times = [];
    for (let i = 0; i < runs; i++) {
      const t0 = performance.now();
      t.renderWid();
      times.push(performance.now() - t0);
    }
    return { times, rows: document.querySelectorAll('#widBody .dr').length };
  }, WIDGET_RUNS);
  if (domTimes.rows !== 20) throw new Error(`depth of market not shown: ${domTimes.rows} rows`);
  console.log(`page.widget.dom_refresh ${median(domTimes.times).toFixed(2)} ms`);
  await context.close();
}

async function tickFigures() {
  for (const [name, book, goal] of BOOKS) {
    const { context, page } = await openPage();
    if (book) await page.evaluate(fillBook, book);
    // Four indicators on the chart, as a trader keeps them.
    await page.evaluate(() => { for (const k of ['sma', 'bb', 'rsi', 'macd']) window.__t.addInd(k); });
    const engineMs = await page.evaluate(() => {
      const times = [];
      for (let i = 0; i < 5; i++) {
        const t0 = performance.now();
        window.__t.engine();
        times.push(performance.now() - t0);
      }
      return times.sort((a, b) => a - b)[2];
    });
    const kit = await openKit(kitTickPage(await page.evaluate(chartSpec)), () => window.kitTick);
    await settleMs(page);
    const [own, ref] = await tracedRuns([page, kit.page], TICK_RUNS, TICK_SECONDS);
    await context.close();
    await kit.context.close();
    const perSecond = median(own.map((r) => r.perSecond));
    console.log(`page.tick.${name} ${perSecond.toFixed(2)} ms/s`);
    console.log(`page.tick.${name}.kit_alone ${median(ref.map((r) => r.perSecond)).toFixed(2)} ms/s`);
    const vsKit = runRatio(own, ref);
    console.log(`page.tick.${name}.vs_kit_alone ${goal ? withGoal(vsKit, goal) : `${vsKit.toFixed(3)} ratio`}`);
    console.log(`page.tick.${name}.engine_call ${engineMs.toFixed(2)} ms`);
    if (!goal) {
      const longest = Math.max(...own.map((r) => r.longest));
      const longestCpu = Math.max(...own.map((r) => r.longestCpu));
      console.log(`page.tick.${name}.longest_task ${longest.toFixed(1)} ms (goal at most ${GOALS.longTaskMs} ms)`);
      console.log(`page.tick.${name}.longest_task.cpu ${longestCpu.toFixed(1)} ms (goal at most ${GOALS.longTaskMs} ms)`);
    }
  }
}

async function replayFigures() {
  const { context: rc, page: rp } = await fresh();
  await rp.goto(base);
  await rp.waitForFunction(() => window.__t);
  const steps = await rp.evaluate(async (runs) => {
    const t = window.__t;
    for (const k of ['sma', 'bb', 'rsi', 'macd']) t.addInd(k);
    t.replayStart(100);
    document.querySelector('#rpSpeed').value = '30';
    const calls = [];
    const frames = [];
    for (let i = 0; i < runs; i++) {
      await new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
      const t0 = performance.now();
      t.replayStep();
      const busy = performance.now() - t0;
      calls.push(busy);
      frames.push(await new Promise((ok) => requestAnimationFrame((start) => ok(busy + Math.max(0, performance.now() - start)))));
    }
    return { calls, frames };
  }, REPLAY_STEPS);
  const step = median(steps.calls);
  const stepFrame = median(steps.frames);
  console.log(`page.replay_step_30x_four_indicators ${step.toFixed(2)} ms (goal ${REPLAY_GOAL_MS} ms, ratio ${ratio(step, REPLAY_GOAL_MS)})`);
  console.log(`page.replay_step_30x_four_indicators.with_frame ${stepFrame.toFixed(2)} ms (timer ${REPLAY_TIMER_MS} ms, ratio ${ratio(stepFrame, REPLAY_TIMER_MS)})`);
  await rc.close();
}

try {
  for (const [part, figures] of PARTS) if (runs(part)) await figures();
} finally {
  await browser.close();
  await new Promise((ok) => server.close(ok));
}
