// The built page in a plain browser: without the shell's bridge none of the desktop layer exists,
// and the desktop shortcuts and links are left to the page and the browser.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

let s, page;

before(async () => {
  s = await session();
  page = await s.open();
  await page.waitForFunction(() => window.__t);
});

after(async () => s?.close());

test('no frame, menu, notification hook, desktop class or update check in a plain browser', async () => {
  assert.deepEqual(await page.evaluate(() => ({
    desk: document.documentElement.classList.contains('desk'),
    frame: document.querySelectorAll('.top > .wctl, #dkMenuBtn, .dkm').length,
    drag: document.querySelector('.top').hasAttribute('data-tvk-drag-region'),
    hook: typeof window.__qzN,
    lastCheck: localStorage.getItem('qzd_upd'),
    version: window.__QZ_DESK_VERSION,
  })), { desk: false, frame: 0, drag: false, hook: 'undefined', lastCheck: null, version: '1.4.3' });
  assert.deepEqual(page.errors, []);
});

test('Ctrl+N, Ctrl+O, Ctrl+Shift+U and F11 reach the page untouched; https links stay links', async () => {
  await page.evaluate(() => {
    window.__seen = [];
    window.addEventListener('keydown', (e) => {
      if (!['Control', 'Shift'].includes(e.key)) window.__seen.push([e.key, e.defaultPrevented]);
    });
    document.addEventListener('click', (e) => {
      const a = e.target.closest('a');
      if (!a) return;
      window.__seen.push([a.getAttribute('href'), e.defaultPrevented]);
      e.preventDefault();
    });
  });
  await page.locator('#qLot').click();
  for (const key of ['Control+n', 'Control+o', 'Control+Shift+U', 'F11']) await page.keyboard.press(key);
  await page.locator('a[href^="https://www.tradingview.com/"]').click();
  assert.deepEqual(await page.evaluate(() => window.__seen), [
    ['n', false], ['o', false], ['U', false], ['F11', false],
    ['https://www.tradingview.com/lightweight-charts/', false],
  ]);
  assert.equal(await page.evaluate(() => document.querySelectorAll('.dkm').length), 0);
});

test('the cabinet link, the product menu links and the help widget link open their address in a new tab', async () => {
  // Wide enough for the top bar to show its cabinet link.
  const wide = await s.open({ viewport: { width: 1920, height: 1080 } });
  await wide.evaluate(() => document.fonts.ready);
  const context = wide.context();
  await context.route('https://telvarok.example/**', (route) => route.fulfill({ contentType: 'text/html', body: '<p>site</p>' }));
  // [what opens the link first, the link]
  const cases = [[null, '.top a.kab', 'https://telvarok.example/kabinet/'],
    ['#prodBtn', '#menu a[href="https://telvarok.example/"]', 'https://telvarok.example/'],
    ['#prodBtn', '#menu a[href="https://telvarok.example/kabinet/"]', 'https://telvarok.example/kabinet/'],
    ['nav.rail [data-wid="help"]', '#widBody a.bt', 'https://telvarok.example/kabinet/#support']];
  for (const [opener, link, url] of cases) {
    if (opener) await wide.click(opener);
    const [tab] = await Promise.all([context.waitForEvent('page'), wide.click(link)]);
    await tab.waitForLoadState();
    assert.equal(tab.url(), url, link);
    await tab.close();
  }
  assert.deepEqual(wide.errors, []);
  await context.close();
});
