// Modules of this room that the page loads, in their order.
import './menu.js';
import './gen.js';
import './fullscreen.js';
