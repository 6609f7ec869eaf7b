// Which rows of a long list (a table, a widget's list, a menu's list) are drawn: those in view and
// a margin around them. The rows outside stand in as two empty spacers of their height, so every
// record stays reachable by scrolling.

/** Tables with more rows than this draw only the rows in view. */
export const LONG_TABLE = 150;
/** Fewest rows drawn above and below the visible part. */
export const SPARE_ROWS = 12;
/**
 * Views of rows drawn above and below the visible part: a scroll shows drawn rows until the next
 * frame draws the rows around its new view. Every drawn row costs each frame that repaints the page,
 * so no more are drawn than that.
 */
export const SPARE_VIEWS = 3;

// Rows of height rowH a view of height viewH shows, at least one.
const rowsShown = (viewH, rowH) => Math.ceil(Math.max(viewH, rowH) / rowH);

// The rows drawn beyond each side of a view of `shown` rows.
const spareOf = (shown) => Math.max(SPARE_ROWS, SPARE_VIEWS * shown);

/**
 * The rows to draw [first, end) of a table of `count` rows of height rowH, scrolled to scrollTop
 * in a view of height viewH; all of them for a short table.
 */
export function rowsInView(count, scrollTop, viewH, rowH) {
  if (count <= LONG_TABLE || !(rowH > 0)) return [0, count];
  const top = Math.floor(Math.max(0, scrollTop) / rowH);
  const shown = rowsShown(viewH, rowH);
  const spare = spareOf(shown);
  const first = Math.max(0, Math.min(top, count - shown) - spare);
  return [first, Math.min(count, top + shown + spare)];
}

/**
 * True when the drawn rows [first, end) run out on a side that is not the table's own end: fewer
 * than a quarter of the margin left beyond the visible part.
 */
export function runsOut([first, end], count, scrollTop, viewH, rowH) {
  if (!(rowH > 0)) return false;
  const top = Math.floor(Math.max(0, scrollTop) / rowH);
  const bottom = Math.ceil((Math.max(0, scrollTop) + viewH) / rowH);
  const slack = spareOf(rowsShown(viewH, rowH)) / 4;
  return (first > 0 && top - first < slack) || (end < count && end - bottom < slack);
}

/**
 * True when the drawn rows [first, end) are more than twice the rows the view needs: rows drawn for
 * a view that has shrunk since, or before the view was measured, which cost every frame that
 * repaints the page.
 */
export function overDrawn([first, end], count, scrollTop, viewH, rowH) {
  const [from, to] = rowsInView(count, scrollTop, viewH, rowH);
  return end - first > 2 * (to - from);
}

/**
 * The drawn rows [first, end) whose live cells the tick refreshes: those crossing the view (the
 * heading that stays over the rows only hides more of them); all of the drawn rows before the row
 * height and the view's height are known (a panel opening shows its rows before it is measured).
 * Rows that a scroll or a resize brings into view are refreshed in its frame.
 */
export function rowsLive([first, end], scrollTop, viewH, rowH) {
  if (!(rowH > 0) || !(viewH > 0)) return [first, end];
  const top = Math.max(0, scrollTop);
  const from = Math.min(end, Math.max(first, Math.floor(top / rowH)));
  return [from, Math.max(from, Math.min(end, Math.ceil((top + viewH) / rowH)))];
}
