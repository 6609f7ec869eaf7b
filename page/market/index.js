// Modules of this room that the page loads, in their order.
import { provide } from '../core/hooks.js';
import { nowS } from '../core/time.js';
import { KEYS } from './instruments.js';
import { initModel } from './price.js';
import './calendar.js';
import { feedWatch } from './feed.js';

// The symbols are protected terms of the language system.
provide({ instrumentKeys: () => KEYS });

// The model is normalised to the moment the page script starts, before the feed or any tick runs.
initModel(nowS());
feedWatch();
