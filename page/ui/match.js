// Instrument search shared by the picker and the watchlist. Pure.

/** Whether an instrument matches a query already trimmed and in upper case. */
export function symMatches(query, sym, desc) {
  return !query || sym.includes(query) || String(desc).toUpperCase().includes(query);
}
