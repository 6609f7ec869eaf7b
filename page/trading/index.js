// Modules of this room that the page loads, in their order.
import './records.js';
import './figures.js';
import './checks.js';
import './messages.js';
import './ops.js';
import './ticket.js';
import './tick.js';
import './persist.js';
