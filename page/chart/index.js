// Modules of this room that the page loads, in their order.
import { provide } from '../core/hooks.js';
import { loadChart, legend, liveBar, scrollToLive } from './chart.js';
import './ind-instances.js';
import './ind-legend.js';
import './props.js';
import './mini.js';
import './theme.js';
import './replay.js';

// The market tick and the feed reach the chart through these.
provide({ loadChart, legend, liveBar, scrollToLive });
