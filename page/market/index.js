// Modules of this room that the page loads, in their order.
import { nowS } from '../core/time.js';
import './instruments.js';
import { initModel } from './price.js';
import './calendar.js';

// The model is normalised to the moment the page script starts, before the feed or any tick runs.
initModel(nowS());
