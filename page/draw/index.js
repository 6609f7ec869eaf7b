// Modules of this room that the page loads, in their order.
import { afterFirstPaint } from '../core/first-paint.js';
import { provide } from '../core/hooks.js';
import './catalogue.js';
import './records.js';
import './style.js';
import { placeFbar, wireFbar } from './strip.js';
import './prims.js';
import './geom.js';
import './shapes.js';
import './fib.js';
import './patterns.js';
import './marks.js';
import './figures.js';
import './compose.js';
import { afterKit, wake } from './loop.js';
import { clearPal } from './dbar.js';
import './make.js';
import { wirePointer } from './pointer.js';
import { watchKeepOut } from './keepout.js';
import './style-dialog.js';
import './history.js';

wireFbar();
wirePointer();
// The favourites bar stands clear of the legend's lines as they change. The lines are held
// unlaid-out until the first chart has painted, and measuring them would lay them out first.
afterFirstPaint(() => watchKeepOut(placeFbar));

// The state's change mark, the chart's first build and the menus reach the overlay through these.
provide({ wake, afterKit, clearPal });
