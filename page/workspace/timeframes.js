// Favourite timeframes of the top bar. Pure: the timeframe codes come in as an argument.

/** Codes shown in the top bar: the favourites in table order, then the current one if missing. */
export function favCodes(fav, tf, codes) {
  const shown = codes.filter((c) => fav.includes(c));
  if (!shown.includes(tf)) shown.push(tf);
  return shown;
}

/**
 * Favourites after a star click: a favourite is removed unless it is the last, others appended.
 * `on` says which the click asks for, where `fav` is another window's list that may differ.
 */
export function toggleFav(fav, code, on = !fav.includes(code)) {
  if (on) return fav.includes(code) ? fav : [...fav, code];
  return fav.length > 1 ? fav.filter((c) => c !== code) : fav;
}
