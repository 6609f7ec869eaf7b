// The chart kit's main chart in #chart and its five price series: the one place that builds them.
import { $ } from '../core/dom.js';
import { S } from '../core/state.js';
import { UP, DN, GOLD, MUT } from '../core/colors.js';
import { bindKit } from './coords.js';
import { tickFmt, timeFmt } from './labels.js';
import { paneLayout } from './ind-model.js';

const { createChart, CrosshairMode } = globalThis.LightweightCharts;

export const chart = createChart($('#chart'), {
  autoSize: true,
  layout: { background: { type: 'solid', color: '#09152D' }, textColor: MUT,
    fontFamily: "'JetBrains Mono',ui-monospace,monospace", fontSize: 11 },
  grid: { vertLines: { color: 'rgba(26,43,74,.55)' }, horzLines: { color: 'rgba(26,43,74,.55)' } },
  crosshair: {
    mode: CrosshairMode.Normal,
    vertLine: { color: 'rgba(151,166,192,.45)', labelBackgroundColor: '#24395E' },
    horzLine: { color: 'rgba(151,166,192,.45)', labelBackgroundColor: '#24395E' },
  },
  // The margins of a chart without panes or volume, which the first chart mostly is.
  rightPriceScale: { borderColor: '#1A2B4A', scaleMargins: paneLayout(0, false).right },
  timeScale: { borderColor: '#1A2B4A', timeVisible: true, secondsVisible: true, rightOffset: 12, barSpacing: 9,
    tickMarkFormatter: tickFmt },
  // A fixed locale: the web view may report a language tag the kit cannot use, and then draws nothing.
  localization: { locale: 'en-US', timeFormatter: timeFmt },
});
export const ts = chart.timeScale();

export const sCandle = chart.addCandlestickSeries({ upColor: UP, downColor: DN, borderVisible: false,
  wickUpColor: UP, wickDownColor: DN });
export const sBar = chart.addBarSeries({ upColor: UP, downColor: DN, visible: false, thinBars: false });
export const sLine = chart.addLineSeries({ color: GOLD, lineWidth: 2, visible: false });
export const sArea = chart.addAreaSeries({ lineColor: GOLD, topColor: 'rgba(209,176,98,.18)',
  bottomColor: 'rgba(209,176,98,0)', lineWidth: 2, visible: false });
export const sBase = chart.addBaselineSeries({ visible: false, topLineColor: UP, topFillColor1: 'rgba(43,208,123,.2)',
  topFillColor2: 'rgba(43,208,123,0)', bottomLineColor: DN, bottomFillColor1: 'rgba(217,115,90,0)',
  bottomFillColor2: 'rgba(217,115,90,.2)', lineWidth: 2 });

/** Chart type id → the series that shows it. */
export const MAIN = Object.freeze({ candle: sCandle, hollow: sCandle, ha: sCandle, bar: sBar, line: sLine,
  area: sArea, base: sBase });

/** The series of the current chart type. */
export const act = () => MAIN[S.type] ?? sCandle;

// Whether applying `value` leaves `now` as it is: every field it names already holds that value.
const holds = (now, value) => (value !== null && typeof value === 'object'
  ? now !== null && typeof now === 'object' && Object.keys(value).every((k) => holds(now[k], value[k]))
  : Object.is(now, value));

/**
 * Gives a series those of `options` that differ from its own. Any change of a series' options, even
 * to the values it has, has the kit work out the look of every point again on its next paint.
 */
export function applyChanged(series, options) {
  const now = series.options();
  const changed = Object.entries(options).filter(([key, value]) => !holds(now[key], value));
  if (changed.length) series.applyOptions(Object.fromEntries(changed));
}

bindKit({ ts, act, cw: $('#cw'), scale: chart.priceScale('right'), paneSize: () => chart.paneSize() });

/**
 * Has the kit lay the chart out again at once. The kit measures its box again on any change of
 * its options, so an empty change makes it fit a room that has just changed (a panel shown or
 * hidden, a grip let go) without waiting for its own size watch.
 */
export function relayout() {
  chart.applyOptions({});
}

/** Time axis labels with seconds (for timeframes shorter than a minute) or without. */
export function showTimeSeconds(on) {
  if (ts.options().secondsVisible !== on) chart.applyOptions({ timeScale: { secondsVisible: on } });
}

/** New function objects make the kit draw its time labels again, now in the page's language. */
export function relabelTimes() {
  chart.applyOptions({
    timeScale: { tickMarkFormatter: (time, type) => tickFmt(time, type) },
    localization: { locale: 'en-US', timeFormatter: (time) => timeFmt(time) },
  });
}

/** Calls `fn` with the kit's report of every click on the chart. */
export const onChartClick = (fn) => chart.subscribeClick(fn);

// The kit reports the crosshair again after every series update while the pointer is over the
// chart, a replay step's dozen updates a dozen times, and each report has the legend written anew:
// while the page hands the kit a batch of updates, its readers take only the last report, after it.
const crossReaders = [];
let batching = 0;
let lastCross = null;

function passCross(p) {
  for (const fn of crossReaders) fn(p);
}

chart.subscribeCrosshairMove((p) => {
  if (batching) lastCross = p;
  else passCross(p);
});

/** Calls `fn` with the kit's report of every crosshair move (the last one of a batch of updates). */
export const onCrossMove = (fn) => {
  crossReaders.push(fn);
};

/** Runs `fn`, which hands the kit updates; the crosshair's readers take its last report after it. */
export function batchUpdates(fn) {
  batching++;
  try {
    return fn();
  } finally {
    batching--;
    const p = batching ? null : lastCross;
    if (p) {
      lastCross = null;
      passCross(p);
    }
  }
}

/** Calls `fn` whenever the visible bar range moves (a scroll, a zoom, a new bar). */
export const onRangeMove = (fn) => ts.subscribeVisibleLogicalRangeChange(fn);

/** The visible range in bar places, or null before the chart has bars. */
export const visibleRange = () => ts.getVisibleLogicalRange();
