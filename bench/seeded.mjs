// Not a benchmark itself: the runner takes only the *.bench.mjs files.
import { newContext } from '../tests/e2e/lib/page.mjs';

/** A fresh context and page whose local storage holds `storage` before the page's first script. */
export async function seededPage(browser, storage, opts = {}) {
  const context = await newContext(browser, opts);
  const page = await context.newPage();
  await page.addInitScript((entries) => {
    if (sessionStorage.getItem('__seeded')) return;
    sessionStorage.setItem('__seeded', '1');
    for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
  }, storage);
  return { context, page };
}
