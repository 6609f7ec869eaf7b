// System notifications for trading events while the window is not in front, with the menu's switch.
import { inv, tt } from './bridge.js';

const SWITCH_KEY = 'qzd_notif';
const TITLE = 'TELVAROK';

let notifOn = true;

const readSwitch = () => {
  try { return localStorage.getItem(SWITCH_KEY) !== '0'; } catch { return true; }
};

/** Whether this window's notifications are on. */
export const notificationsOn = () => notifOn;

const raise = (body) => inv('notify', { title: TITLE, body: String(body) }).catch(() => {});

// The user sees the page's own toast while the window is in front.
const inFront = () => document.hasFocus() && document.visibilityState === 'visible';

/** Reads the switch and installs `window.__qzN`, which the trading code calls for its events. */
export function startNotifications() {
  notifOn = readSwitch();
  window.__qzN = (message) => {
    if (!notifOn || inFront()) return;
    raise(message);
  };
}

/** The menu's switch row: flips, keeps and shows the switch; turning it on says so at once. */
export function flipNotifications(row) {
  notifOn = !notifOn;
  try { localStorage.setItem(SWITCH_KEY, notifOn ? '1' : '0'); } catch { /* kept for this window */ }
  row?.querySelector('.sw')?.classList.toggle('on', notifOn);
  if (notifOn) raise(tt('Bildirishnomalar yoqildi'));
}
