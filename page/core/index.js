// Modules of this room that the page loads, in their order.
import './format.js';
import './time.js';
import './hash.js';
import './colors.js';
import './store.js';
import './import-stamp.js';
import './dom.js';
import './first-paint.js';
import './lang.js';
import './i18n.js';
