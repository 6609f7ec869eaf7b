// The journal and the ticket's message line.
import { toast } from '../core/dom.js';
import { call, provide } from '../core/hooks.js';
import { sourceOf, t, textOf } from '../core/i18n.js';
import { S } from '../core/state.js';
import { CLOCK } from './clock.js';
import { LOG } from './records.js';
import { showStatus, showTicketMsg } from './view.js';

/** The journal keeps the newest entries only. */
export const LOG_MAX = 200;

/**
 * A journal entry, newest first, holding its text as written and, when the language system made
 * it, its source, so that it reads in the language of the moment; an error entry when bad.
 */
export function log(m, bad = false) {
  LOG.unshift({ t: CLOCK.now(), m, src: sourceOf(m), bad: !!bad });
  if (LOG.length > LOG_MAX) LOG.length = LOG_MAX;
  if (S.wid === 'notif') setTimeout(() => call('renderWid'), 0);
  showStatus(m);
  if (S.tab === 'log') call('renderTable');
}

/** A journal entry's text in the current language: by its source, else a source text (`raw`), else as written. */
export function entryText(e) {
  if (e.src) return textOf(e.src);
  return e.raw ? t(e.m) : e.m;
}

/**
 * The ticket's message line; also a toast while the line is out of sight (ticket section hidden
 * or the order came from the quick-trade strip). An empty text only clears the line.
 */
export function say(m, ok = false) {
  showTicketMsg(m, ok);
  if (m && (!S.secs.tk || S.quick)) toast(m, !ok);
}

// The quote feed, a lower room, writes its reports into the journal through this hook.
provide({ log });
