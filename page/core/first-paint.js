// The chart paints before the regions around it are styled, laid out and filled: until then they
// keep their grid places as empty panels (every grid track of the wide grid has a fixed size), and
// they fill in the task right after that first paint.

// The width from which the page's head holds the regions (page/styles/10-grid.css): a narrower
// window shows them, and their icons, from its first frame.
const HELD = '(min-width: 901px)';

/** The icon sprite, parsed in the place of its data block (once). */
export function showSprite() {
  const sprite = document.querySelector('script[type="text/x-sprite"]');
  if (!(sprite instanceof HTMLScriptElement)) return;
  sprite.insertAdjacentHTML('afterend', sprite.text);
  sprite.remove();
}

/** Whether the regions around the chart wait for its first paint, as they do in a wide window. */
export const regionsHeld = () => typeof matchMedia !== 'function' || matchMedia(HELD).matches;

/**
 * The regions around the chart are styled and laid out again (the page's head held them), with
 * what the first frame does without: the icon sprite, parsed in the place of its data block; the
 * faces of the letters it does not draw, which take their template's place; and the kinds of the
 * inputs that are dear to set up (a date and time field builds its calendar fields at the page's
 * first style), which nothing reads before.
 */
export function releaseRegions() {
  showSprite();
  const later = document.getElementById('laterFaces');
  if (later instanceof HTMLTemplateElement) later.replaceWith(later.content);
  for (const input of document.querySelectorAll('input[data-later-type]')) input.type = input.dataset.laterType;
  document.documentElement.classList.remove('painting-chart');
}

// Work for the task after the first paint, in the order it was asked for. The page script and the
// desktop layer are built apart, each with its own copy of this module, and share this one list,
// so both run in that one task.
const waiting = () => (globalThis.__tvkAfterPaint ??= []);

function runWaiting() {
  for (const fn of waiting().splice(0)) {
    try {
      fn();
    } catch (err) {
      console.error('work after the first paint failed', err);
    }
  }
}

// A size observer reports in the rendering steps of a frame, just before its paint; a message posted
// from there is handled once that frame is done. Neither waits on the page's timers, so a held
// clock holds nothing here.
function afterNextPaint() {
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    channel.port1.close();
    runWaiting();
  };
  const sizes = new ResizeObserver(() => {
    sizes.disconnect();
    channel.port2.postMessage(null);
  });
  sizes.observe(document.documentElement);
}

function arm() {
  if (typeof ResizeObserver !== 'function' || typeof MessageChannel !== 'function') setTimeout(runWaiting, 0);
  else if (document.readyState !== 'loading') afterNextPaint();
  else document.addEventListener('DOMContentLoaded', afterNextPaint, { once: true });
}

/**
 * Runs `fn` in the task after the first frame painted once the document is parsed, after the work
 * asked for before it; asked once that task has run, in the task after the next paint.
 */
export function afterFirstPaint(fn) {
  if (waiting().push(fn) === 1) arm();
}
