// Modules of this room that the page loads, in their order.
import './menu.js';
import './top.js';
import './layout.js';
import './picker.js';
import './switch.js';
import './tabs.js';
import './ind-dialog.js';
import './watch.js';
import './acct.js';
import './ticket.js';
import './tables.js';
import './modify.js';
import './gen.js';
import './props-dialog.js';
import './multi.js';
import './chart-menu.js';
import './style-dialog.js';
