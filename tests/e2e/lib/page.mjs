// Serves the built page from localhost and opens it in Debian's Chromium through playwright-core.
import http from 'node:http';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { beforeEach, afterEach } from 'node:test';
import { chromium } from 'playwright-core';
import { ENTRIES } from '../../../page/build.mjs';

import { WAIT_MS } from '../../lib/wait.mjs';

export { WAIT_MS };

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const PAGE_FILE = path.join(ROOT, 'dist/index.html');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8' };

/**
 * A request handler that answers as the program's page scheme does: each built file under its
 * name, and the page for any other path.
 */
export function pageHandler(headers = {}) {
  const files = new Map(ENTRIES.map((f) => [`/${f}`, readFileSync(path.join(ROOT, 'dist', f))]));
  return (req, res) => {
    const name = new URL(req.url, 'http://localhost').pathname;
    const key = files.has(name) ? name : '/index.html';
    res.writeHead(200, { 'content-type': TYPES[path.extname(key)], ...headers });
    res.end(files.get(key));
  };
}

/**
 * The features Playwright turns off in every Chromium it starts. A launch's own --disable-features
 * takes the place of Playwright's instead of adding to it, so the browser below names them all
 * again; a test checks this list against what Playwright gives a browser started without it.
 */
export const PLAYWRIGHT_DISABLED = ['AvoidUnnecessaryBeforeUnloadCheckSync', 'DestroyProfileOnBrowserClose',
  'HttpsUpgrades', 'HttpsFirstBalancedModeAutoEnable', 'LensOverlay', 'MediaRouter', 'PaintHolding',
  'SuppressFullscreenFromUnfocusedView', 'ThirdPartyStoragePartitioning', 'AvoidCorsURLLoaderRestartOnRedirect',
  'TcpPortRandomizationWin', 'OptimizationHints', 'NetworkTimeServiceQuerying', 'AimEnabled', 'PreconnectToSearch',
  'msForceBrowserSignIn', 'msEdgeUpdateLaunchServicesPreferredVersion'];

/**
 * What this Chromium starts for every browser context beside the test's page, for nothing a test
 * does: the address bar's two suggestion popups, built for every window (a context opens one) in a
 * renderer of their own, which costs about as much CPU as the page's own renderer; and a spare
 * renderer started ahead for a navigation to another site, which a test's page, opened on a blank
 * page and sent to its one address, never takes. Measured on two cores, a new context with the
 * page started took 3.8 s of CPU with both, 2.2 s without the popups, and a tenth less again
 * without the spare.
 */
export const POPUP_FEATURES = ['WebUIOmniboxPopup', 'WebUIOmniboxAimPopup'];
export const SPARE_FEATURES = ['SpareRendererForSitePerProcess'];

const ARGS = ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
  `--disable-features=${[...PLAYWRIGHT_DISABLED, ...POPUP_FEATURES, ...SPARE_FEATURES].join(',')}`];

/**
 * Starts a loopback server that answers with the built files, and with the page for any other
 * path, with `headers` added.
 */
export async function servePage(headers = {}) {
  const server = http.createServer(pageHandler(headers));
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const url = `http://localhost:${server.address().port}/`;
  return { url, close: () => new Promise((ok) => server.close(ok)) };
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', headless: true, args: ARGS, timeout: WAIT_MS });
}

/**
 * Reloads `page` and waits until its start-up is complete: the outside hook is set in the task
 * after the chart's first paint, which a busy machine may bring after the load event.
 */
export async function reloadStarted(page) {
  await page.reload();
  await page.waitForFunction(() => window.__t);
}

/** Lets a held clock run a few frames (the chart kit applies options and sizes on its next frame). */
export const settle = (page) => page.clock.runFor(50);

/**
 * Sets Playwright's clock of a context that has no page yet, so that the first script of every
 * page already sees it: running from `time`, or held at `time` when `held` (then only runFor and
 * the like move it). Set before any page exists, no frame has a clock of its own that could run
 * past `time` while a slow machine is still setting it up.
 */
export async function setClock(context, time, { held = false } = {}) {
  if (context.pages().length) throw new Error('setClock: the context has pages already');
  await context.clock.install({ time });
  if (held) await context.clock.pauseAt(time);
}

/**
 * An init script: the one-second intervals the page sets (the market ticks of the chart and of the
 * small charts) are kept in `window.__ticks`, so a test or a benchmark can stop the ticks alone.
 */
export function keepTicks() {
  const every = window.setInterval;
  window.__ticks = [];
  window.setInterval = function setInterval(fn, ms, ...args) {
    const id = every.call(this, fn, ms, ...args);
    if (ms === 1000) window.__ticks.push(id);
    return id;
  };
}

// The contexts made during the running test, or null between tests. A page left open keeps its
// timers and frames running (one on a running clock takes most of a core), which on a small
// machine starves every test after it; so a context made in a test ends with that test, and one
// made before the tests (a page that several tests read) ends with its session.
let testContexts = null;
// Only a test run has tests to follow; a benchmark that opens pages here has none.
if (process.env.NODE_TEST_CONTEXT) {
  beforeEach(() => { testContexts = []; });
  afterEach(async () => {
    const ending = testContexts;
    testContexts = null;
    await Promise.all(ending.map((c) => c.close().catch(() => {})));
  });
}

/**
 * A browser context whose every navigation, action and wait is bounded by the suite's one bound
 * instead of Playwright's own 30 s, so a slow machine makes a test slower, never red. Every
 * context of the page tests is made here.
 */
export async function boundContext(browser, opts = {}) {
  const context = await browser.newContext(opts);
  testContexts?.push(context);
  context.setDefaultTimeout(WAIT_MS);
  context.setDefaultNavigationTimeout(WAIT_MS);
  return context;
}

/** A context of the size, language and time zone that every page test assumes. */
export function newContext(browser, { viewport = { width: 1440, height: 900 }, ...opts } = {}) {
  return boundContext(browser, { viewport, locale: 'en-US', timezoneId: 'UTC', ...opts });
}

/** Every call a lower room makes upward has one room to answer it, as the start-up found. */
export async function assertHooksProvided(page) {
  const faults = await page.evaluate(() => window.__t.hookFaults);
  if (!Array.isArray(faults) || faults.length) throw new Error(`upward calls: ${JSON.stringify(faults)}`);
}

/**
 * One browser and one page server for a test file. `open(opts)` gives a fresh context and page;
 * `opts.storage` seeds local storage before the page script runs, `opts.clock` starts Playwright's
 * clock at that time (ms or Date), `opts.held` holds it at that time from before the page loads,
 * `opts.hash`/`opts.query` shape the address, `opts.init` (a function or a list of them) runs in
 * the page before its scripts,
 * `opts.scale` sets the display scale (device pixels per CSS pixel), `opts.base` serves the page from
 * another server's address.
 */
export async function session() {
  const [browser, srv] = await Promise.all([launchBrowser(), servePage()]);
  const contexts = [];
  async function open({ storage, clock, held, hash = '', query = '', viewport, scale, errors, init, base, ...unknown } = {}) {
    // An option the session does not know would be dropped silently, and with it, say, a held clock.
    const stray = Object.keys(unknown);
    if (stray.length) throw new Error(`session.open: unknown option ${stray.join(', ')}`);
    const context = await newContext(browser, { viewport, ...(scale ? { deviceScaleFactor: scale } : {}) });
    contexts.push(context);
    if (held !== undefined) await setClock(context, held, { held: true });
    else if (clock !== undefined) await setClock(context, clock);
    const page = await context.newPage();
    const pageErrors = errors ?? [];
    page.on('pageerror', (e) => pageErrors.push(e));
    if (storage) {
      await page.addInitScript((entries) => {
        if (sessionStorage.getItem('__seeded')) return;
        sessionStorage.setItem('__seeded', '1');
        for (const [k, v] of Object.entries(entries)) localStorage.setItem(k, v);
      }, storage);
    }
    for (const script of [init ?? []].flat()) await page.addInitScript(script);
    await page.goto((base ?? srv.url) + query + hash);
    // The window is complete once the start-up has set its outside hook (right after the first chart).
    await page.waitForFunction(() => window.__t);
    await assertHooksProvided(page);
    page.errors = pageErrors;
    return page;
  }
  /** The started page at `time` with its clock held and prices frozen: only runFor moves time. */
  async function openFrozen(time, storage, opts = {}) {
    const page = await open({ ...opts, storage, held: time });
    await page.waitForFunction(() => window.__t);
    await page.evaluate(() => { window.__freeze = true; });
    return page;
  }
  /**
   * As `openFrozen`, then the held clock runs a few frames: the start-up's queued steps run and the
   * chart kit applies its sizes and options, which it does on its next frame.
   */
  async function openSettled(time, storage, opts = {}) {
    const page = await openFrozen(time, storage, opts);
    await settle(page);
    return page;
  }
  /** The built page as its markup stands, with no script run. */
  async function openStatic(viewport = { width: 1440, height: 900 }) {
    const context = await boundContext(browser, { javaScriptEnabled: false, viewport });
    contexts.push(context);
    const page = await context.newPage();
    await page.goto(srv.url);
    return page;
  }
  async function close() {
    await Promise.all(contexts.map((c) => c.close().catch(() => {})));
    await browser.close();
    await srv.close();
  }
  return { url: srv.url, open, openFrozen, openSettled, openStatic, close, browser };
}
