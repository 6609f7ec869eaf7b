// The small charts of the grid, by cell index (0 to 2): built the first time their cell shows and
// kept. Both the properties and the grid reach them here.

/** MiniChart records {i, ch, cs, vs, bars, sym, tf, isr, nb}, or null for a cell never shown. */
export const MINI = [null, null, null];
