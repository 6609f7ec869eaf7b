// Bar replay: the history after a chosen bar is hidden and comes back one bar at a time, by hand
// or on a timer at the chosen speed, while the ticket refuses to trade.
import { $, toast, writeText } from '../core/dom.js';
import { t, tr } from '../core/i18n.js';
import { S, bump } from '../core/state.js';
import { fT } from '../core/time.js';
import { call } from '../core/hooks.js';
import { log } from '../trading/messages.js';
import { batchUpdates, legend, liveBar, loadChart, setAllData, showRange } from './chart.js';
import { tickInds } from './ind-instances.js';
import { followReplay } from './mini.js';

// The view of a fresh start: this many bars before the first shown one, and empty places after it.
const VIEW_BEFORE = 90;
const VIEW_AFTER = 20;
const SPEEDS = [1, 3, 10, 30];
const DEFAULT_SPEED = 10;

/** Bars a second at the speed the select shows; anything else plays at the default speed. */
function speedOf(value) {
  const v = Number(value);
  return SPEEDS.includes(v) ? v : DEFAULT_SPEED;
}

function stopTimer() {
  if (S.rp?.timer) clearInterval(S.rp.timer);
  if (S.rp) S.rp.timer = null;
}

function startTimer() {
  // Whole milliseconds, as the browser takes them anyway: 33 ms at 30×, so a second holds 30 bars.
  S.rp.timer = setInterval(replayStep, Math.floor(1000 / speedOf($('#rpSpeed')?.value)));
}

// An icon's reference set again, even to the same one, builds the icon anew.
function showIcon(use, href) {
  if (use && use.getAttribute('href') !== href) use.setAttribute('href', href);
}

/** The play icon and the line of the last shown bar's time and its place in the history. */
export function updRp() {
  const rp = S.rp;
  showIcon($('#rpPlay use'), rp?.play ? '#i-pause' : '#i-play');
  const info = $('#rpInfo');
  if (!rp || !info) return;
  writeText(info, `${fT(rp.full[rp.idx].time)} · ${rp.idx + 1}/${rp.full.length}`);
}

// The replay bar and the top bar's button; the grid's small charts and the chart's strip follow
// the replay's clock (also at each step).
function showBar(on) {
  const bar = $('#rpbar');
  if (bar) bar.hidden = !on;
  $('#rpBtn')?.setAttribute('aria-pressed', String(on));
  followClock();
}

function followClock() {
  followReplay();
  call('updTicket');
}

/**
 * Starts a replay whose last shown bar is bar i of the history; during a replay it keeps the
 * replay's history and only moves that bar.
 */
export function replayStart(i) {
  const full = S.rp?.full ?? S.bars.slice();
  if (!Number.isFinite(i) || !full.length) return;
  const idx = Math.max(0, Math.min(full.length - 1, Math.round(i)));
  stopTimer();
  S.rp = { full, idx, play: false, timer: null, sym: S.sym, tf: S.tf };
  S.bars = full.slice(0, idx + 1);
  setAllData();
  showRange(idx - VIEW_BEFORE, idx + VIEW_AFTER);
  showBar(true);
  updRp();
  tr($('#rpbar'));
  log(t('Bozor simulyatori ishga tushdi'));
}

/** Shows the next bar of the history; at its end the replay pauses and says so. */
export function replayStep() {
  const rp = S.rp;
  if (!rp) return;
  if (rp.idx >= rp.full.length - 1) {
    replayPause();
    toast(t('Simulyatsiya oxiriga yetdi'));
    return;
  }
  rp.idx += 1;
  const bar = rp.full[rp.idx];
  S.bars.push(bar);
  // The instances go on from their last run: only the new bar's values are computed. The legend
  // follows the pointer's report of the finished step alone.
  batchUpdates(() => {
    liveBar(bar);
    tickInds();
  });
  legend();
  updRp();
  followReplay();
  bump();
}

/** Starts or stops automatic play at the selected speed. */
export function replayPlay() {
  const rp = S.rp;
  if (!rp) return;
  rp.play = !rp.play;
  stopTimer();
  if (rp.play) startTimer();
  updRp();
}

/** Stops automatic play; the replay stays. */
export function replayPause() {
  if (!S.rp) return;
  S.rp.play = false;
  stopTimer();
  updRp();
}

/** A new speed takes effect at once while playing. */
export function replaySpeed() {
  if (!S.rp?.play) return;
  stopTimer();
  startTimer();
}

/** Ends the replay and leaves its bars on the chart (the caller loads the next chart). */
export function replayEnd() {
  if (!S.rp) return;
  stopTimer();
  S.rp = null;
  showBar(false);
  updRp();
  bump();
  toast(t('Simulyatordan chiqildi'));
}

/** Ends the replay and brings the live chart back. */
export function replayExit() {
  if (!S.rp) return;
  replayEnd();
  loadChart();
}
