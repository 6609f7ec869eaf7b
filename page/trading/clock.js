// The one clock of the trading room: records, checks and the tick read the time through it, so
// tests can set it and never wait.
import { nowS } from '../core/time.js';

export const CLOCK = {
  /** Current Unix time in seconds, with fraction. */
  now: () => nowS(),
  /** The time of the last market tick, in seconds, or null before the first. */
  tickAt: null,
};
