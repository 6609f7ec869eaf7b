// The theme's colours on the main chart and the small charts. The chart properties are applied
// afterwards by the caller, so colours set there stay in force.
import { TH, chartLook } from '../core/colors.js';
import { chart, sArea, sLine } from './chart.js';
import { themeMinis } from './mini.js';

/** Puts the theme colours `TH` (already in place) on every chart. */
export function themeCharts(light) {
  const look = chartLook(light);
  const cross = { labelBackgroundColor: look.label };
  chart.applyOptions({
    layout: { background: { type: 'solid', color: TH.bg }, textColor: look.text },
    grid: { vertLines: { color: TH.grid }, horzLines: { color: TH.grid } },
    rightPriceScale: { borderColor: TH.line },
    timeScale: { borderColor: TH.line },
    crosshair: { vertLine: cross, horzLine: cross },
  });
  sLine.applyOptions({ color: look.line });
  sArea.applyOptions({ lineColor: look.line });
  themeMinis();
}
