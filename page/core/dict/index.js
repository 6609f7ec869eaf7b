// The translation dictionary TR: source text → [Russian, English], every file of this folder in
// the order below. A room with texts of its own adds its file `<room>.js` (default export
// { source: { ru, en } }), one import line and one row of FILES.
import { mergeDict } from './merge.js';
import coreDesktop from './core-desktop.js';
import coreTrading from './core-trading.js';
import coreChart from './core-chart.js';
import coreMessages from './core-messages.js';
import coreTools from './core-tools.js';
import coreWorkspace from './core-workspace.js';
import coreScript from './core-script.js';
import coreGeneral from './core-general.js';
import trading from './trading.js';
import desktop from './desktop.js';
import ticket from './ticket.js';
import panels from './panels.js';
import market from './market.js';
import script from './script.js';
import draw from './draw.js';
import chart from './chart.js';

/** The dictionary files by name, in dictionary order; rooms add theirs at the end. */
export const FILES = {
  'core-desktop.js': coreDesktop,
  'core-trading.js': coreTrading,
  'core-chart.js': coreChart,
  'core-messages.js': coreMessages,
  'core-tools.js': coreTools,
  'core-workspace.js': coreWorkspace,
  'core-script.js': coreScript,
  'trading.js': trading,
  'desktop.js': desktop,
  'ticket.js': ticket,
  'panels.js': panels,
  'market.js': market,
  'script.js': script,
  'draw.js': draw,
  'chart.js': chart,
};

// The general " · " template goes after every file, so every more specific template wins.
export const { TR, DUPLICATES } = mergeDict({ ...FILES, 'core-general.js': coreGeneral });
