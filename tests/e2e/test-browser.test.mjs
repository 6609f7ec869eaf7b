// The browser the page tests start: every feature Playwright turns off stays off, and the address
// bar's popups and the spare renderer, which no test uses, are not started for each browser context.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { chromium } from 'playwright-core';
import { PLAYWRIGHT_DISABLED, POPUP_FEATURES, SPARE_FEATURES, WAIT_MS, boundContext, launchBrowser } from './lib/page.mjs';

const browsers = [];
after(() => Promise.all(browsers.map((b) => b.close())));

async function started(launch) {
  const browser = await launch();
  browsers.push(browser);
  return browser;
}

// The features the browser runs without: of the --disable-features its version page shows in its
// command line, the last, which is the one that holds.
async function disabledIn(browser) {
  const page = await (await boundContext(browser)).newPage();
  await page.goto('chrome://version');
  const lists = (await page.locator('#command_line').textContent()).match(/--disable-features=\S+/g) ?? [];
  return lists.length ? lists.at(-1).slice('--disable-features='.length).split(',') : [];
}

test('the page tests\' browser keeps off every feature Playwright turns off, and the address-bar popups and the spare renderer too', async () => {
  const plain = await started(() => chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--disable-gpu'], timeout: WAIT_MS }));
  const playwrights = await disabledIn(plain);
  assert.ok(playwrights.length > 0, 'Playwright turns no feature off: its command line has changed');
  assert.deepEqual(playwrights.filter((f) => !PLAYWRIGHT_DISABLED.includes(f)), [],
    'features Playwright turns off that PLAYWRIGHT_DISABLED does not name');

  const ours = await started(launchBrowser);
  const off = await disabledIn(ours);
  assert.deepEqual([...PLAYWRIGHT_DISABLED, ...POPUP_FEATURES, ...SPARE_FEATURES].filter((f) => !off.includes(f)), []);

  // A context with a page open has no browser page of its own beside it (the popups are such pages).
  const page = await (await boundContext(ours)).newPage();
  await page.goto('about:blank');
  const cdp = await ours.newBrowserCDPSession();
  const { targetInfos } = await cdp.send('Target.getTargets');
  assert.deepEqual(targetInfos.filter((t) => t.type === 'browser_ui').map((t) => t.url), []);
});
