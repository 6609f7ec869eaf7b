// The desktop layer: runs after the page script and only inside the desktop shell, where it adds
// the window frame, the desktop menu and shortcuts, notifications, link handling and updates.
import { afterFirstPaint } from '../core/first-paint.js';
import { inShell } from './bridge.js';
import { startNotifications } from './notify.js';
import { buildFrame } from './frame.js';
import { startMenuCloser } from './menu.js';
import { startDailyCheck } from './update.js';
import { startShortcuts } from './keys.js';
import { startLinks } from './links.js';
import { startCrashNotice } from './crash.js';
import { startStorageNotice } from './storage.js';
import { startImportFollow } from './settings.js';

function start() {
  document.documentElement.classList.add('desk');
  startNotifications();
  // The frame joins the top bar in the task that builds the regions around the first chart, after
  // them; the listeners below are there at once, for what the shell raises as soon as the page loads.
  afterFirstPaint(buildFrame);
  startMenuCloser();
  startDailyCheck();
  startShortcuts();
  startLinks();
  startCrashNotice();
  startStorageNotice();
  startImportFollow();
}

if (inShell()) start();
