// The shell loads a window's page again when its web process ended (a crash of the web engine or
// of its graphics); the new page says so, so that no one takes the restart for nothing.
import { say } from './toast.js';
import { tt } from './bridge.js';

/** The event the shell raises on the reloaded page. */
export const ENDED_EVENT = 'tvk-web-process-ended';
export const ENDED_TEXT = "Terminal qayta yuklandi: veb jarayoni to'xtab qolgan edi";

export function startCrashNotice() {
  window.addEventListener(ENDED_EVENT, () => say(tt(ENDED_TEXT), true));
}
