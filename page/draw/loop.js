// When the overlay is drawn: the frame loop runs only while something may move. Whatever can
// change what the overlay shows wakes it; once awake it checks the view's signature each frame and
// goes back to sleep after a few frames with no change, so a movement that goes on by itself (the
// kit's kinetic scroll) is followed to its end. A slow check draws a change nobody woke it for.
import { $ } from '../core/dom.js';
import { fm } from '../core/i18n.js';
import { CLOCK } from '../trading/clock.js';
import { log } from '../trading/messages.js';
import { onRangeMove } from '../chart/chart.js';
import { frame } from './compose.js';

// Frames with an unchanged signature after which the loop sleeps: after input, enough to follow a
// movement that goes on by itself; after a change of the state (a tick, a new selection), none: the
// frame that checked it comes after the kit has drawn, so it already saw what the kit drew.
const QUIET_AFTER_INPUT = 3;
const QUIET_AFTER_CHANGE = 0;
// The slow check: a change nobody woke the loop for is drawn at most this late.
const WATCH_MS = 500;
// While the market ticks, each tick's frame checks the view (the tick changes what the overlay
// shows): the slow check then waits this long after the last check, so it comes only once the
// ticks stop or fall late, and a change nobody woke the loop for is drawn by the next tick.
const TICKING_WATCH_MS = 1500;
// Input on the chart, its price and time scales, or anywhere (a click or a key may act on the chart).
const INPUT = ['pointerdown', 'pointerup', 'click', 'dblclick', 'contextmenu', 'wheel', 'keydown', 'keyup',
  'touchstart', 'touchmove', 'touchend', 'touchcancel'];

let awake = false;
let still = 0;
let quiet = QUIET_AFTER_CHANGE;
let started = false;
// Failures already written to the journal: each is written once, not every frame.
const reported = new Set();

function report(err) {
  const text = String(err?.message ?? err);
  if (reported.has(text)) return;
  reported.add(text);
  console.error('overlay frame failed', err);
  log(fm('Grafik qatlami chizilmadi: {0}', text), true);
}

// The last two market ticks the checks have seen (their times, s).
let tickSeen = null;
let tickBefore = null;

// Whether the market ticks, so that its next tick will check the view: its last two ticks came
// within a tick and a half of each other, the last one within it of now. The start-up's first
// tick alone is no ticking.
function ticking() {
  const at = CLOCK.tickAt;
  if (at !== tickSeen) {
    tickBefore = tickSeen;
    tickSeen = at;
  }
  const span = TICKING_WATCH_MS / 1000;
  return at !== null && tickBefore !== null && at - tickBefore < span && CLOCK.now() - at < span;
}

// The slow check comes a set time after the view was last checked, by a frame or by itself: each
// check sets its timer afresh, so while frames check the view it never runs.
let watchTimer = 0;

function armWatch() {
  if (!started) return;
  clearTimeout(watchTimer);
  watchTimer = setTimeout(watch, ticking() ? TICKING_WATCH_MS : WATCH_MS);
}

// One check of the view, drawn when it changed; answers whether it had.
function guarded() {
  armWatch();
  try {
    return frame();
  } catch (err) {
    report(err);
    return false;
  }
}

// Set while a frame's check waits for the chart kit to draw what it was just handed.
let kitFirst = false;

function step() {
  // This frame's check is the one after the kit has drawn; the loop goes on from the next.
  if (kitFirst) {
    requestAnimationFrame(step);
    return;
  }
  still = guarded() ? 0 : still + 1;
  if (still < quiet) requestAnimationFrame(step);
  else awake = false;
}

function rouse(frames) {
  // Before the loop has started (the start-up starts it once the first chart has painted), a change
  // only marks the state: the loop's first frame draws it.
  if (!started) return;
  still = 0;
  quiet = awake ? Math.max(quiet, frames) : frames;
  if (awake) return;
  awake = true;
  requestAnimationFrame(step);
}

/** Asks the overlay loop to check the view from the next frame on (it sleeps again once nothing moves). */
export const wake = () => rouse(QUIET_AFTER_CHANGE);

// Input, a scroll of the time scale or a resize: what follows may go on moving by itself.
const wakeMoving = () => rouse(QUIET_AFTER_INPUT);

/**
 * New bars or a new view go to the chart kit, which applies them when it draws, in a later
 * callback of the next frame than a waking loop's: that frame's check runs after the kit has drawn,
 * so the overlay is built once, from the kit's new coordinates, not first from the old ones.
 */
export function afterKit() {
  if (kitFirst) return;
  kitFirst = true;
  requestAnimationFrame(() => {
    kitFirst = false;
    if (guarded()) still = 0;
  });
  wake();
}

// A change found by the slow check is drawn at once, with no frames after it: what moves on its
// own wakes the loop itself. While the loop is awake, its frames check the view.
function watch() {
  if (awake) armWatch();
  else guarded();
}

// A pointer moving over the chart, or moving anything with a button held (a drag that left it).
function pointerMoved(e) {
  if (e.buttons || $('#cw')?.contains(e.target)) wakeMoving();
}

function wireWakes() {
  const opts = { capture: true, passive: true };
  for (const type of INPUT) window.addEventListener(type, wakeMoving, opts);
  window.addEventListener('pointermove', pointerMoved, opts);
  onRangeMove(wakeMoving);
  const pane = $('#chart');
  if (pane && typeof ResizeObserver === 'function') new ResizeObserver(wakeMoving).observe(pane);
  armWatch();
}

/** Starts the overlay loop once: its wake-ups, its slow check and a first frame. */
export function loop() {
  if (!started) {
    started = true;
    wireWakes();
  }
  wake();
}
