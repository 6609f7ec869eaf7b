// Switching the main chart's instrument and timeframe, and scrolling it to a closed trade.
import { $$, toast, writeAttr } from '../core/dom.js';
import { provide } from '../core/hooks.js';
import { t } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { isSym, isTF, TFM } from '../market/instruments.js';
import { HIST } from '../trading/records.js';
import { say } from '../trading/messages.js';
import { clearHover, loadChart, showRange, showTimeSeconds } from '../chart/chart.js';
import { lgOf } from '../chart/coords.js';
import { renderTop } from './top.js';
import { ctSync } from './tabs.js';
import { defPend, updTicket } from '../desk/ticket.js';
import { wmSym } from '../chart/props.js';

const MIN_PAD_BARS = 20;

/** Time axis labels carry seconds only for timeframes shorter than a minute. */
export function showSeconds(c) {
  showTimeSeconds(TFM[c].s < 60);
}

/** Switches the main chart to instrument k; anything outside the instrument table is ignored. */
export function setSym(k) {
  if (!isSym(k)) return;
  S.sym = k;
  clearHover();
  S.sel = null;
  S.tmp = null;
  S.measure = null;
  renderTop();
  loadChart();
  for (const row of $$('.wrow')) writeAttr(row, 'aria-current', String(row.dataset.sym === k));
  if (S.mode === 'pending') defPend();
  say('');
  updTicket();
  ctSync();
  wmSym(k);
}

/**
 * Switches the main chart to instrument k at timeframe c with one rebuild; a timeframe outside
 * the table keeps the current one, an unknown instrument changes nothing.
 */
export function setSymTF(k, c) {
  if (!isSym(k)) return;
  if (isTF(c) && c !== S.tf) {
    S.tf = c;
    showSeconds(c);
  }
  setSym(k);
}

/** Switches the main chart's timeframe; an unknown code is ignored. */
export function setTF(c) {
  if (!isTF(c)) return;
  S.tf = c;
  clearHover();
  showSeconds(c);
  renderTop();
  loadChart();
  ctSync();
}

/** Scrolls the chart to a closed trade, switching the instrument when needed. */
export function showTrade(id) {
  const trade = HIST.find((h) => h.id === id);
  if (!trade) return;
  if (trade.sym !== S.sym) setSym(trade.sym);
  const i1 = lgOf(trade.t);
  const i2 = lgOf(trade.tx);
  if (i1 === null || i1 < 0) {
    toast(t("Bu savdo tanlangan vaqt oralig'idan tashqarida. Kattaroq vaqt oralig'ini tanlang."), true);
    return;
  }
  const pd = Math.max(MIN_PAD_BARS, (i2 - i1) * 1.5);
  showRange(i1 - pd, i2 + pd);
  S.hist = true;
  renderTop();
  bump();
}

provide({ setSym });
