// Entry of the page script: the rooms load in the order of their imports, lowest first; the
// start-up (app) runs last and brings the terminal up.
import './core/index.js';
import './market/index.js';
import './trading/index.js';
import './chart/index.js';
import './draw/index.js';
import './ui/index.js';
import './desk/index.js';
import './workspace/index.js';
import './script/index.js';
import './app/index.js';
