// Modules of this room that the page loads, in their order.
import { provide } from '../core/hooks.js';
import { store } from '../core/store.js';
import { nowS } from '../core/time.js';
import { KEYS } from './instruments.js';
import { initModel, readT0 } from './price.js';
import './calendar.js';
import './feed.js';

// The symbols are protected terms of the language system.
provide({ instrumentKeys: () => KEYS });

// The model is normalised at the first start's load time, kept under its own key, so a restart or
// a second window shows the prices the first one does; before the feed or any tick runs.
function startModel(now) {
  let t0 = readT0(store.get('t0', null), now);
  if (t0 === null) {
    t0 = now;
    store.set('t0', t0);
  }
  initModel(t0, now);
}

startModel(nowS());
