// What each desktop menu row and shortcut does; every failure ends as an error toast of its text.
import { inv, tt, VERSION, errText } from './bridge.js';
import { say } from './toast.js';
import { exportFile, importFile } from './settings.js';
import { checkUpdate } from './update.js';
import { flipNotifications } from './notify.js';

/** The maker's web site, a setting of the page build. */
export const SITE = typeof TVK_DOMAIN === 'string' ? TVK_DOMAIN : 'telvarok.example';

function newWindow() {
  const sym = window.__t?.S?.sym;
  const s = typeof sym === 'string' ? sym : '';
  return inv('new_window', { hash: s ? `s=${s}` : '' });
}

function about() {
  say(`TELVAROK Terminal ${VERSION} · ${tt('Simulyatsiya')} · TradingView Lightweight Charts™`);
}

/** The action of each menu key; `row` is the menu row that was clicked, when there was one. */
const ACTIONS = {
  newwin: newWindow,
  export: exportFile,
  import: importFile,
  full: () => inv('win_fullscreen'),
  notif: (row) => flipNotifications(row),
  update: () => checkUpdate(true),
  site: () => inv('open_url', { url: `https://${SITE}/` }),
  about,
};

/** Runs the action of a menu key and shows what went wrong as an error toast. */
export async function act(key, row) {
  try {
    await ACTIONS[key](row);
  } catch (e) {
    say(errText(e), true);
  }
}
