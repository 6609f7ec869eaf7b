// Modules of this room that the page loads, in their order.
import './watch.js';
import './acct.js';
import './ticket.js';
import './tables.js';
import './modify.js';
import './alert-dlg.js';
