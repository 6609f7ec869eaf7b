// Desktop shortcuts on the window in the capture phase, ahead of every key handler of the page.
import { act } from './actions.js';
import { isMenuOpen, closeMenu } from './menu.js';

const ctrl = (e) => e.ctrlKey || e.metaKey;

// Rows {when(e, k), run, stop}; the first match acts. `pass` rows leave the event to the page.
const SHORTCUTS = [
  { when: (e, k) => ctrl(e) && !e.shiftKey && k === 'n', run: () => act('newwin') },
  // The page's own Ctrl+S (save the layout) ignores Shift, so this one must not reach it.
  { when: (e, k) => ctrl(e) && e.shiftKey && k === 's', run: () => act('export'), stop: true },
  { when: (e, k) => ctrl(e) && !e.shiftKey && k === 'o', run: () => act('import') },
  { when: (e, k) => ctrl(e) && e.shiftKey && k === 'u', run: () => act('update') },
  { when: (e) => e.key === 'F11', run: () => act('full') },
  { when: (e) => e.key === 'Escape' && isMenuOpen(), run: closeMenu, pass: true },
];

function onKey(e) {
  const k = typeof e.key === 'string' ? e.key.toLowerCase() : '';
  const row = SHORTCUTS.find((r) => r.when(e, k));
  if (!row) return;
  if (!row.pass) e.preventDefault();
  if (row.stop) e.stopPropagation();
  row.run();
}

/** Installs the desktop shortcuts. */
export function startShortcuts() {
  window.addEventListener('keydown', onKey, true);
}
