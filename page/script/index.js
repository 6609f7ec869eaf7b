// Modules of this room that the page loads, in their order.
import './editor.js';
