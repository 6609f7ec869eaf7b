// Modules of this room that the page loads, in their order.
import { provide } from '../core/hooks.js';
import { loadChart, legend, applyType, setMain, setAllData, liveBar, scrollToLive } from './chart.js';
import './ind-instances.js';
import './ind-legend.js';
import './props.js';
import './mini.js';
import './theme.js';
import './replay.js';

// The market tick, the feed and the later rooms reach the chart through these.
provide({ loadChart, legend, applyType, setMain, setAllData, liveBar, scrollToLive });
