// Update checks: once a day by themselves and on demand; a newer version is offered in the toast,
// whose click starts the install.
import { inv, tt, VERSION, errText } from './bridge.js';
import { say } from './toast.js';

export const DAY_MS = 86_400_000;
export const DAILY_DELAY_MS = 8000;
const LAST_CHECK_KEY = 'qzd_upd';

/** Whether the daily check is due: more than a day since the stored time (not a number: 0). */
export function dailyDue(stored, now) {
  const last = Number(stored ?? 0);
  return now - (Number.isFinite(last) ? last : 0) > DAY_MS;
}

function startInstall(toastEl, offerText) {
  toastEl.onclick = null;
  toastEl.style.cursor = '';
  // The offer may have been replaced by another message that inherited the clickable look.
  if (toastEl.textContent !== offerText) return;
  say(tt('Yangilanish yuklanmoqda…'));
  inv('update_install').catch((e) => say(errText(e), true));
}

function offer(version) {
  const text = `${tt('Yangi versiya')}: ${version} — ${tt("o'rnatish uchun bosing")}`;
  say(text);
  const el = document.getElementById('toast');
  if (!el) return;
  el.style.cursor = 'pointer';
  el.onclick = () => startInstall(el, text);
}

/** Asks for a newer version; only a manual check says that there is none or that it failed. */
export async function checkUpdate(manual) {
  let version;
  try {
    version = await inv('update_check');
  } catch {
    if (manual) say(tt('Yangilanish xizmati hali sozlanmagan'), true);
    return;
  }
  if (version) offer(version);
  else if (manual) say(`${tt("Siz eng so'nggi versiyadasiz")} (${VERSION})`);
}

const readLastCheck = () => {
  try { return localStorage.getItem(LAST_CHECK_KEY); } catch { return null; }
};

/** Schedules the silent check when the last one started more than a day ago; the time is kept first. */
export function startDailyCheck() {
  const now = Date.now();
  if (!dailyDue(readLastCheck(), now)) return;
  try {
    localStorage.setItem(LAST_CHECK_KEY, String(now));
  } catch {
    // A storage that refuses only means the next start checks again.
  }
  setTimeout(() => checkUpdate(false), DAILY_DELAY_MS);
}
