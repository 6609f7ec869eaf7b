// The page in Chromium, each figure the median of interleaved runs beside its reference:
// - start to the first painted chart, against a page with the chart kit alone painting the same bars;
// - a switch of instrument and timeframe at once (a chart tab), against the kit's setData of the
//   same series, each up to its painted frame; also the two calls setSym and setTF with four indicators;
// - one market tick with its interface as main-thread time from a trace (the busy time it adds per
//   tick over a run of ticks), with the sample account, 1,000 history rows on the history tab, 1,000 positions
//   and 1,000 orders, and 10,000 of each (with the longest task), beside the engine's own call and beside
//   the kit alone repainting the same chart (the same bars and indicator lines, the live bar and the
//   lines' last points moved once a second);
// - one bar-replay step with four indicators: the call against the 4 ms it may take, and up to its
//   painted frame against the 33 ms between two steps at 30×;
// - one refresh of the depth-of-market widget;
// - the page at rest: main-thread time per second from a trace with the market ticks stopped and
//   nothing touched, beside the kit alone showing the same bars.
// BENCH_ONLY (a comma-separated list of start, switch, tick, replay, idle) runs only those parts; unset,
// all of them.
import http from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { keepTicks, launchBrowser, PAGE_FILE } from '../tests/e2e/lib/page.mjs';
import { mainTasks } from './trace.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const KIT = readFileSync(path.join(ROOT, 'node_modules/lightweight-charts/dist/lightweight-charts.standalone.production.js'));
const STARTS = 7;
const SWITCHES = 15;
const TICKS = 8;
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

// The kit alone in a page of the same size, painting the bars handed to it, with the page's options.
const kitPage = (bars) => `<!doctype html><meta charset="utf-8"><style>html,body{margin:0;height:100%;background:#09152D}
#c{position:absolute;inset:0}</style><div id="c"></div><script>${KIT}</script><script>
const chart = LightweightCharts.createChart(document.getElementById('c'), { autoSize: true,
  layout: { background: { type: 'solid', color: '#09152D' }, textColor: '#97A6C0', fontSize: 11 },
  timeScale: { timeVisible: true, secondsVisible: true, rightOffset: 12, barSpacing: 9 },
  localization: { locale: 'en-US' } });
window.series = chart.addCandlestickSeries({ upColor: '#2BD07B', downColor: '#D9735A', borderVisible: false });
window.series.setData(${JSON.stringify(bars)});
</script>`;

let kitHtml = '';
let kitTickHtml = '';
const html = readFileSync(PAGE_FILE);
const server = http.createServer((req, res) => {
  res.writeHead(200, { 'content-type': 'text/html; charset=utf-8' });
  if (req.url.startsWith('/kit-tick')) res.end(kitTickHtml);
  else res.end(req.url.startsWith('/kit') ? kitHtml : html);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const base = `http://localhost:${server.address().port}`;

// The first painted chart is the frame in which the chart kit first draws bars: the kit asks for
// its drawing frame when a series gets data, so a frame callback asked for right after the first
// series' setData runs in that frame, after the kit has drawn. Both pages are marked alike through
// the kit's global, whatever else their documents still parse.
const MARK_PAINT = () => {
  const markFrame = () => {
    if (window.__painted === undefined) requestAnimationFrame(() => { window.__painted ??= performance.now(); });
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

async function paintTime(url) {
  const { context, page } = await fresh();
  await page.addInitScript(MARK_PAINT);
  await page.addInitScript(MARK_PARSED);
  await page.goto(url);
  await page.waitForFunction(() => window.__painted !== undefined && window.__parsedFrame !== undefined);
  const ms = await page.evaluate(() => ({ painted: window.__painted, parsed: window.__parsedFrame }));
  await context.close();
  return ms;
}

// Busy time of the page's main thread over `seconds`, and its longest task, from a trace. The busy
// time is the thread's own CPU time (`tdur`), so a busy machine that holds the thread off the CPU does
// not count as the page's work; the longest task is the wall time a trader waits for it.
async function traceBusy(page, seconds) {
  await browser.startTracing(page, { categories: ['devtools.timeline', 'toplevel'] });
  await page.waitForTimeout(seconds * 1000);
  const trace = JSON.parse((await browser.stopTracing()).toString());
  const tasks = mainTasks(trace.traceEvents ?? trace);
  const busy = tasks.reduce((sum, e) => sum + (e.tdur ?? e.dur ?? 0), 0) / 1000;
  return { busy, longest: Math.max(0, ...tasks.map((e) => (e.dur ?? 0) / 1000)) };
}

// The tick's share of the main thread: the busy time of TICKS seconds with the ticks running, less
// that of as long without them (the page's frames go on), per tick.
async function traceTicks(page) {
  const on = await traceBusy(page, TICKS);
  await page.evaluate(() => { for (let id = 1; id < 10000; id++) clearInterval(id); });
  const off = await traceBusy(page, TICKS);
  return { perTick: Math.max(0, on.busy - off.busy) / TICKS, perSecond: on.busy / TICKS, longest: on.longest };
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
  return { bars: t.S.bars, lines, margins: t.chart.priceScale('right').options().scaleMargins, width, height };
}

// The kit alone with that chart, of the same size (the kit page's `chart` and `series`), and a tick
// of its own each second: the live bar's close and the lines' last points move, as the market tick
// moves them.
const kitTickPage = (shape) => `${kitPage(shape.bars)}
<style>#c{right:auto;bottom:auto;width:${shape.width}px;height:${shape.height}px}</style><script>
const shape = ${JSON.stringify({ lines: shape.lines, margins: shape.margins })};
chart.priceScale('right').applyOptions({ scaleMargins: shape.margins });
const ADD = { Line: 'addLineSeries', Histogram: 'addHistogramSeries' };
const lines = shape.lines.map((l) => {
  const s = chart[ADD[l.type]](l.options);
  s.setData(l.data);
  chart.priceScale(l.options.priceScaleId ?? 'right').applyOptions({ scaleMargins: l.margins });
  return { s, last: l.data.filter((p) => p.value !== undefined).at(-1) };
});
const last = { ...window.series.data().at(-1) };
let step = 0;
window.kitTick = setInterval(() => {
  const move = (++step % 2 ? 1 : -1) * 1e-4 * last.close;
  last.close += move;
  last.high = Math.max(last.high, last.close);
  last.low = Math.min(last.low, last.close);
  window.series.update(last);
  for (const l of lines) if (l.last) l.s.update({ ...l.last, value: l.last.value + move });
}, 1000);
</script>`;

// Books for the tick runs, added to the page's records; the capital keeps every limit far away.
const BOOKS = [
  ['sample', null],
  ['hist_1000', { hist: 1000, tab: 'hist' }],
  ['pos_1000_ord_1000', { pos: 1000, ord: 1000, tab: 'pos' }],
  ['pos_10000_ord_10000', { pos: 10000, ord: 10000, tab: 'pos' }],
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

// The kit's page with the bars of the page's first chart, for the start and the switch.
async function loadKitPage() {
  if (kitHtml) return;
  const { context, page } = await fresh();
  await page.goto(base);
  await page.waitForFunction(() => window.__t);
  kitHtml = kitPage(await page.evaluate(() => window.__t.S.bars));
  await context.close();
}

// Main-thread time per second of a page at rest: the page with its ticks stopped, or the kit's page.
async function restingBusy(url) {
  const { context, page } = await fresh();
  await page.addInitScript(keepTicks);
  await page.goto(url);
  if (url === `${base}/`) {
    await page.waitForFunction(() => window.__t);
    const stopped = await page.evaluate(() => window.__ticks.map((id) => clearInterval(id)).length);
    if (!stopped) throw new Error('the market tick was not found');
  }
  // What the start-up set going runs out first.
  await page.waitForTimeout(1500);
  const { busy } = await traceBusy(page, IDLE_SECONDS);
  await context.close();
  return busy / IDLE_SECONDS;
}

async function idleFigures() {
  await loadKitPage();
  const [own, kit] = await interleaved(IDLE_RUNS, () => restingBusy(`${base}/`), () => restingBusy(`${base}/kit`));
  const idle = median(own);
  const kitIdle = median(kit);
  console.log(`page.idle_ticks_stopped ${idle.toFixed(2)} ms/s`);
  console.log(`page.idle_ticks_stopped.kit_alone ${kitIdle.toFixed(2)} ms/s`);
  console.log(`page.idle_ticks_stopped.vs_kit_alone ${ratio(idle, kitIdle)} ratio`);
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
  const [starts, kitStarts] = await interleaved(STARTS, () => paintTime(`${base}/`), () => paintTime(`${base}/kit`));
  const st = median(starts.map((s) => s.painted));
  const kst = median(kitStarts.map((s) => s.painted));
  console.log(`page.start_to_first_chart ${st.toFixed(1)} ms`);
  console.log(`page.start_to_first_chart.kit_alone ${kst.toFixed(1)} ms`);
  console.log(`page.start_to_first_chart.vs_kit_alone ${ratio(st, kst)} ratio`);
  const parsed = median(starts.map((s) => s.parsed));
  const kitParsed = median(kitStarts.map((s) => s.parsed));
  console.log(`page.start_to_parsed_frame ${parsed.toFixed(1)} ms`);
  console.log(`page.start_to_parsed_frame.vs_kit_alone ${ratio(parsed, kitParsed)} ratio`);
}

async function switchFigures() {
  await loadKitPage();
  // The combined switch: two chart tabs, one per pair, clicked in turn.
  const { context, page } = await fresh();
  await page.goto(base);
  await page.waitForFunction(() => window.__t);
  const series = await page.evaluate(async (pairs) => {
    const t = window.__t;
    const out = [];
    for (const [sym, tf] of pairs) {
      t.setSym(sym);
      t.setTF(tf);
      out.push(t.S.bars);
    }
    document.querySelector('#ctAdd').click();
    t.setSym(pairs[0][0]);
    t.setTF(pairs[0][1]);
    return out;
  }, PAIRS);
  const frame = () => new Promise((ok) => requestAnimationFrame(() => setTimeout(ok, 0)));
  const tabSwitch = await page.evaluate(async ({ runs, frameSrc }) => {
    const frame = eval(frameSrc);
    const times = [];
    for (let i = 0; i < runs; i++) {
      const tab = document.querySelector(`#ctabs [data-cti="${i % 2}"]`);
      const t0 = performance.now();
      tab.click();
      await frame();
      times.push(performance.now() - t0);
    }
    return times;
  }, { runs: SWITCHES, frameSrc: frame.toString() });
  const kit = await browser.newPage({ viewport: { width: 1440, height: 900 } });
  await kit.goto(`${base}/kit`);
  const kitSwitch = await kit.evaluate(async ({ runs, data, frameSrc }) => {
    const frame = eval(frameSrc);
    const times = [];
    for (let i = 0; i < runs; i++) {
      const t0 = performance.now();
      window.series.setData(data[i % 2]);
      await frame();
      times.push(performance.now() - t0);
    }
    return times;
  }, { runs: SWITCHES, data: series, frameSrc: frame.toString() });
  await kit.close();
  console.log(`page.switch_tab_symbol_and_timeframe ${median(tabSwitch).toFixed(1)} ms`);
  console.log(`page.switch.kit_setData ${median(kitSwitch).toFixed(1)} ms`);
  console.log(`page.switch.vs_kit_setData ${ratio(median(tabSwitch), median(kitSwitch))} ratio`);

  const calls = await page.evaluate(async ({ pairs, runs, frameSrc }) => {
    const frame = eval(frameSrc);
    const t = window.__t;
    for (const k of ['sma', 'bb', 'rsi', 'macd']) t.addInd(k);
    const times = [];
    for (let i = 0; i < runs; i++) {
      const [sym, tf] = pairs[i % pairs.length];
      const t0 = performance.now();
      t.setSym(sym);
      t.setTF(tf);
      await frame();
      times.push(performance.now() - t0);
    }
    return times;
  }, { pairs: PAIRS, runs: SWITCHES, frameSrc: frame.toString() });
  console.log(`page.switch_symbol_and_timeframe ${median(calls).toFixed(1)} ms`);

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
  for (const [name, book] of BOOKS) {
    const { context: c, page: p } = await fresh();
    await p.goto(base);
    await p.waitForFunction(() => window.__t);
    if (book) await p.evaluate(fillBook, book);
    // Four indicators on the chart, as a trader keeps them.
    await p.evaluate(() => { for (const k of ['sma', 'bb', 'rsi', 'macd']) window.__t.addInd(k); });
    const engineMs = await p.evaluate(() => {
      const times = [];
      for (let i = 0; i < 5; i++) {
        const t0 = performance.now();
        window.__t.engine();
        times.push(performance.now() - t0);
      }
      return times.sort((a, b) => a - b)[2];
    });
    kitTickHtml = kitTickPage(await p.evaluate(chartSpec));
    const { perTick, perSecond, longest } = await traceTicks(p);
    await c.close();
    const { context: kc, page: kp } = await fresh();
    await kp.goto(`${base}/kit-tick`);
    await kp.waitForFunction(() => window.kitTick);
    const kitAlone = await traceTicks(kp);
    await kc.close();
    console.log(`page.tick.${name} ${perTick.toFixed(2)} ms`);
    console.log(`page.tick.${name}.kit_alone ${kitAlone.perTick.toFixed(2)} ms`);
    console.log(`page.tick.${name}.vs_kit_alone ${ratio(perTick, kitAlone.perTick)} ratio`);
    // The whole main thread's time per second with the ticks running, frames without a tick included.
    console.log(`page.tick.${name}.busy_per_second ${perSecond.toFixed(2)} ms`);
    console.log(`page.tick.${name}.busy_per_second.vs_kit_alone ${ratio(perSecond, kitAlone.perSecond)} ratio`);
    console.log(`page.tick.${name}.engine_call ${engineMs.toFixed(2)} ms`);
    console.log(`page.tick.${name}.vs_engine_call ${ratio(perTick, engineMs)} ratio`);
    if (name.startsWith('pos_10000')) console.log(`page.tick.${name}.longest_task ${longest.toFixed(1)} ms`);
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
