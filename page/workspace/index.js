// Modules of this room that the page loads, in their order.
import './top.js';
import './layout.js';
import './picker.js';
import './switch.js';
import './tabs.js';
import './ind-dialog.js';
import './props-dialog.js';
import './multi.js';
import './chart-menu.js';
import './layouts.js';
import './templates.js';
import './picture.js';
import './theme.js';
import './widgets.js';
import './settings-menu.js';
