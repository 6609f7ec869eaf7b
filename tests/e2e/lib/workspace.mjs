// Pages for the layout and template tests: held at a time, waited for until the layout name shows.
import { newContext, setClock, settle } from './page.mjs';

const started = (page) => page.waitForFunction(() => window.__t && document.querySelector('#layName').textContent !== '');

/** A started page of the session at `time`, its clock held before the page loads: only runFor moves it. */
export async function openHeld(s, time, storage, opts = {}) {
  const page = await s.open({ held: time, storage, ...opts });
  await started(page);
  // The start-up's queued steps run (the restored layout taken back as unchanged among them).
  await settle(page);
  return page;
}

// The contexts whose clock is held: once, before their first window, and shared by every window since.
const heldContexts = new WeakSet();

/**
 * A window of one browser context, sharing its store and its clock, held at `time` from before the
 * context's first window loads; its page errors are kept on it.
 */
export async function heldWindow(context, url, time) {
  if (!heldContexts.has(context)) {
    await setClock(context, time, { held: true });
    heldContexts.add(context);
  }
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e));
  await page.goto(url);
  await started(page);
  return page;
}

export const newWindowContext = (s) => newContext(s.browser);

/**
 * Waits until the window sees the stored value of `key` that `ok` accepts: the windows of one
 * context may run in separate processes, whose stores agree a moment after a write.
 */
export const sees = (page, key, ok) => page.waitForFunction(([k, src]) => {
  // eslint-disable-next-line no-new-func
  const test = new Function('v', `return (${src})(v);`);
  return test(JSON.parse(localStorage.getItem(k)));
}, [key, ok.toString()]);

/**
 * Fills the page's local storage up to its quota with keys of its own, so that the next write of
 * any size is refused; `freeStorage` takes them out again.
 */
export const fillStorage = (page) => page.evaluate(() => {
  let chunk = 'x'.repeat(1 << 20);
  for (let i = 0; chunk.length > 0; i++) {
    try {
      localStorage.setItem(`fill${i}`, chunk);
    } catch {
      chunk = chunk.slice(Math.ceil(chunk.length / 2));
    }
  }
  try {
    localStorage.setItem('fillProbe', 'x');
  } catch {
    return true;
  }
  return false;
});

export const freeStorage = (page) => page.evaluate(() => {
  for (const k of Object.keys(localStorage)) if (k.startsWith('fill')) localStorage.removeItem(k);
});

/**
 * Scrolls the open menu's long list (rows `rowSel`, of equal height) to its row `index`, and waits
 * until the menu has drawn the row `target` there. Answers how many rows are drawn then, and the
 * list's height in rows (its scroll range, the spacers included).
 */
export async function scrollMenuTo(page, rowSel, index, target) {
  const rows = await page.evaluate(([sel, i]) => {
    const m = document.querySelector('#menu');
    const list = m.querySelector('.mrows');
    const rowH = list.querySelector(sel).getBoundingClientRect().height;
    m.scrollTop = list.offsetTop + i * rowH;
    return Math.round(list.getBoundingClientRect().height / rowH);
  }, [rowSel, index]);
  await page.waitForSelector(`#menu .mrows ${target}`);
  const drawn = await page.$$eval(`#menu .mrows ${rowSel}`, (els) => els.length);
  return { drawn, rows };
}
