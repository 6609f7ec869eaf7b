// The few elements the trading room writes itself: the status and ticket message lines, the
// frozen-account notice, the news banner, the clock and the trading-day countdown. Outside a
// document (node tests) every write is skipped.
import { writeText } from '../core/dom.js';
import { fTs } from '../core/time.js';
import { keepText, sourceOf, t, textOf } from '../core/i18n.js';

const byId = (id) => (typeof document === 'undefined' ? null : document.getElementById(id));

function setText(id, text) {
  const el = byId(id);
  if (el) writeText(el, text);
}

/** The status line's message, kept with its source so that it follows a language switch. */
export function showStatus(m) {
  const el = byId('stMsg');
  if (el) keepText(el, m);
}

/** The ticket's message line, in the success colour when ok. */
export function showTicketMsg(m, ok) {
  const el = byId('msg');
  if (!el) return;
  keepText(el, m);
  el.className = ok ? 'msg ok' : 'msg';
}

/** The frozen-account notice with its translated reason. */
export function showFrozen(reason) {
  const el = byId('frozen');
  if (el) el.hidden = false;
  setText('frozenWhy', t(reason));
}

export function showNews(open) {
  const el = byId('newsBan');
  if (!el) return;
  if (el.hidden !== !open) el.hidden = !open;
  if (open) writeText(el, t('Muhim yangilik: ±2 daqiqa savdo yopiq'));
}

export const showClock = (n) => setText('clock', fTs(n));

/**
 * The trading-day countdown of the status bar, when the bar has one. The text goes into the inner
 * element that translation leaves alone (it is translated already), so the bar's title is translated.
 */
export function showDay(text) {
  const el = byId('stDay');
  if (el) writeText(el.querySelector('[data-notr]') ?? el, text);
  dayShown = sourceOf(text);
}

// How the countdown shown last was made, so that a language switch writes it again at once,
// the same figure in the new language (a closed account's countdown stands still).
let dayShown = null;

export function showDayAgain() {
  if (dayShown) showDay(textOf(dayShown));
}
