// The dark and light themes over the whole terminal, and the switch of the drawing-tool column.
// The style sheet does the panels from the body's class; the charts take their colours here.
import { $ } from '../core/dom.js';
import { THEMES, TH } from '../core/colors.js';
import { S, bump } from '../core/state.js';
import { store } from '../core/store.js';
import { relayout } from '../chart/chart.js';
import { themeCharts } from '../chart/theme.js';
import { applyCP } from '../chart/props.js';

// The chart lays itself out again once the grid has given it the tool column's room.
const RELAYOUT_MS = 50;

/** Applies `S.light`: the body's class, the logo, `TH`, the charts; the chart properties win after. */
export function applyTheme() {
  const light = Boolean(S.light);
  document.body.classList.toggle('light', light);
  $('#logoUse')?.setAttribute('href', light ? '#qzl' : '#qz');
  Object.assign(TH, light ? THEMES.light : THEMES.dark);
  themeCharts(light);
  store.set('light', light);
  applyCP();
  bump();
}

/** Applies `S.showTools`: the tool column shows or gives its room to the chart. */
export function applyTools() {
  $('#app')?.classList.toggle('notools', !S.showTools);
  store.set('showTools', Boolean(S.showTools));
  setTimeout(() => {
    relayout();
    bump();
  }, RELAYOUT_MS);
}
