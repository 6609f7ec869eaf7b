// The layer's own passing message, in the page's #toast with a timer of its own.

export const SAY_MS = 3500;

let hideTimer = null;

/** Shows a message for 3500 ms in the toast, in the error look when `bad` is set. */
export function say(message, bad = false) {
  const el = document.getElementById('toast');
  if (!el) return;
  const look = bad ? ' bad' : '';
  el.textContent = message;
  el.className = `toast show${look}`;
  clearTimeout(hideTimer);
  hideTimer = setTimeout(() => {
    el.className = `toast${look}`;
  }, SAY_MS);
}
