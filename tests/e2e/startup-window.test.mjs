// Start-up in Chromium: the address fragment, the instrument window that keeps no account or
// tabs of its own, and a store full of garbage that must not stop the page or its clock.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { readFileSync } from 'node:fs';
import { spawn } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { session, servePage, newContext, PAGE_FILE, WAIT_MS } from './lib/page.mjs';
import { within } from '../lib/wait.mjs';
import { STORAGE_KEYS } from '../../page/core/store.js';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const TABS = JSON.stringify([{ s: 'GBPUSD', tf: '15m' }]);
let s;
before(async () => { s = await session(); });
after(() => s.close());

// Runs past the account save (every 2 s) and the unload save, then reads what was stored.
async function afterSaves(page) {
  await page.clock.runFor(4500);
  await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
  return page.evaluate(() => ({ sym: window.__t.S.sym, st1: localStorage.getItem('qzt_st1'),
    ctabs: localStorage.getItem('qzt_ctabs') }));
}

test('the fragment picks the instrument only in its exact form and marks instrument windows', async () => {
  const cases = [
    ['#s=EURUSD', 'EURUSD', true],
    ['#s=EURUSD&x', 'XAUUSD', true],
    ['#x&s=EURUSD', 'XAUUSD', true],
    ['#s=eurusd', 'XAUUSD', true],
    ['#S=EURUSD', 'XAUUSD', false],
    ['', 'XAUUSD', false],
  ];
  for (const [hash, sym, instWin] of cases) {
    const page = await s.open({ clock: T, hash });
    const seen = await afterSaves(page);
    assert.deepEqual(page.errors, [], hash);
    assert.equal(seen.sym, sym, `instrument of "${hash}"`);
    assert.equal(seen.st1 === null, instWin, `account saved by "${hash}"`);
    await page.context().close();
  }
});

test('an instrument window neither reads nor writes the stored chart tabs', async () => {
  const inst = await s.open({ clock: T, hash: '#s=EURUSD', storage: { qzt_ctabs: TABS, qzt_ctabi: '0' } });
  const seen = await afterSaves(inst);
  assert.deepEqual([seen.sym, seen.ctabs, seen.st1], ['EURUSD', TABS, null]);
  await inst.context().close();

  const main = await s.open({ clock: T, storage: { qzt_ctabs: TABS, qzt_ctabi: '0' } });
  await main.clock.runFor(100);
  assert.equal(await main.evaluate(() => window.__t.S.sym), 'GBPUSD', 'a plain window opens its stored tab');
  await main.context().close();
});

test('the fragment overrides the layout\'s instrument, the layout keeps its timeframe and type', async (t) => {
  const layouts = JSON.stringify([{ id: 1, name: 'Nomsiz', sym: 'GBPUSD', tf: '4h', type: 'bar', draw: [], inds: [] }]);
  const page = await s.open({ clock: T, hash: '#s=EURUSD', storage: { qzt_layouts: layouts, qzt_curLay: '1' } });
  if (!(await page.evaluate(() => typeof window.__t.LAYS === 'function'))) {
    t.skip('saved layouts are not part of this build');
  } else {
    assert.deepEqual(await page.evaluate(() => [__t.S.sym, __t.S.tf, __t.S.type]), ['EURUSD', '4h', 'bar']);
  }
  await page.context().close();
});

test('with every stored key set to garbage the page starts and ticks', async () => {
  const keys = STORAGE_KEYS.filter((r) => r.key.startsWith('qzt_')).map((r) => (r.prefix ? `${r.key}trend` : r.key));
  for (const junk of ['{', '[]', '{"x":1}', 'null', '"garbage"', '-1', '[{"id":"a","sym":7}]']) {
    const page = await s.open({ clock: T, storage: Object.fromEntries(keys.map((k) => [k, junk])) });
    const before = await page.evaluate(() => ({ ver: __t.S.ver, p: __t.SY.XAUUSD.p }));
    await page.clock.runFor(3000);
    const now = await page.evaluate(() => ({ ver: __t.S.ver, p: __t.SY.XAUUSD.p, sym: __t.S.sym, tf: __t.S.tf,
      type: __t.S.type, bars: __t.S.bars.length, canvas: !!document.querySelector('#chart canvas') }));
    assert.deepEqual(page.errors, [], junk);
    assert.deepEqual([now.sym, now.tf, now.type, now.bars, now.canvas], ['XAUUSD', '1h', 'candle', 600, true], junk);
    assert.ok(now.ver > before.ver && now.p !== before.p, `ticks with ${junk}`);
    await page.context().close();
  }
});

test('a document that may not touch its storage starts with the defaults and ticks', async () => {
  // A sandboxed document (as one with its site data blocked) throws at every reach for localStorage.
  const sandboxed = await servePage({ 'content-security-policy': 'sandbox allow-scripts' });
  try {
    const page = await s.open({ clock: T, base: sandboxed.url });
    assert.match(await page.evaluate(() => { try { return String(localStorage); } catch (e) { return e.name; } }),
      /SecurityError/, 'the storage is out of reach');
    const before = await page.evaluate(() => __t.SY.XAUUSD.p);
    await page.clock.runFor(3000);
    const { p, ...shown } = await page.evaluate(() => ({ p: __t.SY.XAUUSD.p, sym: __t.S.sym, kind: __t.ACC.kind,
      balance: __t.ACC.balance, canvas: !!document.querySelector('#chart canvas'),
      rows: document.querySelector('#wl').children.length > 0 }));
    assert.deepEqual(page.errors, []);
    assert.deepEqual(shown, { sym: 'XAUUSD', kind: 'reward', balance: 15820, canvas: true, rows: true });
    assert.notEqual(p, before, 'the market ticks');
    await page.context().close();
  } finally {
    await sandboxed.close();
  }
});

test('the page starts with its scripts from a server, from its file and through an address with a query', async () => {
  const ways = [['server', s.url], ['file', pathToFileURL(PAGE_FILE).href], ['query and fragment', `${s.url}?x=1#s=EURUSD`]];
  for (const [way, url] of ways) {
    const context = await newContext(s.browser);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(url);
    await page.waitForFunction(() => window.__t && document.querySelector('#chart canvas') && document.querySelector('#wl').children.length);
    assert.deepEqual(errors, [], way);
    assert.equal(await page.evaluate(() => typeof LightweightCharts.createChart), 'function', way);
    await context.close();
  }
});

test('the chart keeps the place and size it first painted at while the regions around it fill in', async () => {
  for (const viewport of [{ width: 1440, height: 900 }, { width: 1920, height: 1080 }, { width: 800, height: 900 }]) {
    const page = await s.open({ viewport, init: () => {
      window.__chartSizes = [];
      document.addEventListener('DOMContentLoaded', () => {
        const chart = document.getElementById('chart');
        new ResizeObserver(() => {
          const r = chart.getBoundingClientRect();
          window.__chartSizes.push(`${r.width}x${r.height} at ${r.x},${r.y}`);
        }).observe(chart);
      });
    } });
    // Two frames after the start-up: any resize its regions caused has been reported.
    await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
    const seen = await page.evaluate(() => ({ sizes: window.__chartSizes, held: document.documentElement.className,
      now: (({ width, height, x, y }) => `${width}x${height} at ${x},${y}`)(document.getElementById('chart').getBoundingClientRect()),
      top: document.querySelector('.top').getBoundingClientRect().height, rows: document.getElementById('wl').children.length }));
    assert.deepEqual(page.errors, [], viewport.width);
    assert.deepEqual(seen.sizes, [seen.now], `one place at ${viewport.width}px`);
    assert.ok(!/painting-chart/.test(seen.held) && seen.top > 0 && seen.rows > 0, `complete window at ${viewport.width}px`);
    await page.context().close();
  }
});

test('what the first frame does without is in place once the window is complete: every face, the date field', async () => {
  const built = readFileSync(PAGE_FILE, 'utf8').match(/@font-face\{[^}]*\}/g).length;
  const page = await s.open();
  const seen = await page.evaluate(() => ({
    faces: [...document.styleSheets].flatMap((sheet) => [...sheet.cssRules]).filter((r) => r instanceof CSSFontFaceRule).length,
    template: document.querySelectorAll('template').length, dateKind: document.getElementById('pAt').type }));
  assert.deepEqual(page.errors, []);
  assert.deepEqual(seen, { faces: built, template: 0, dateKind: 'datetime-local' });
  await page.context().close();
  // A narrow window shows the regions from its first frame, so their icons are there before it.
  const narrow = await s.open({ viewport: { width: 800, height: 900 }, init: () => {
    document.addEventListener('DOMContentLoaded', () => {
      window.__spriteAtParse = document.querySelectorAll('.sprite symbol').length;
    });
  } });
  assert.equal(await narrow.evaluate(() => window.__spriteAtParse), 102);
  await narrow.context().close();
});

test('a window opens at the top of the page with its active chart tab scrolled into view in the row alone', async () => {
  const twelve = JSON.stringify(Array.from({ length: 12 }, (_, i) => ({ s: i % 2 ? 'EURUSD' : 'US30', tf: '1h' })));
  for (const viewport of [{ width: 800, height: 900 }, { width: 1440, height: 900 }]) {
    const page = await s.open({ viewport, storage: { qzt_ctabs: twelve, qzt_ctabi: '11' } });
    const inRow = () => {
      const row = document.getElementById('ctabs').getBoundingClientRect();
      const tab = document.querySelector('#ctabs [aria-selected="true"]').getBoundingClientRect();
      return tab.left >= row.left - 0.5 && tab.right <= row.right + 0.5;
    };
    await page.waitForFunction(inRow);
    assert.equal(await page.evaluate(() => window.scrollY), 0, `the page stays at its top at ${viewport.width}px`);
    assert.deepEqual(page.errors, [], viewport.width);
    await page.context().close();
  }
});

test('the chart legend, drawn once the first chart has painted, is complete and its buttons work right after the start', async () => {
  for (const viewport of [{ width: 1440, height: 900 }, { width: 800, height: 900 }]) {
    const name = `${viewport.width} px`;
    const page = await s.open({ held: T, viewport, storage: { qzt_inds: JSON.stringify([{ k: 'sma' }]), qzt_clean1: 'true' } });
    const seen = await page.evaluate(() => {
      const { S } = window.__t;
      const last = S.bars.at(-1);
      const close = document.querySelectorAll('#lgO b')[3]?.textContent.replace(/,/g, '');
      return { sym: document.querySelector('#lg1 b')?.textContent, letters: [...document.querySelectorAll('#lgO > span')].length,
        closeMiss: Math.abs(Number(close) - last.close) / last.close, value: document.getElementById(`iv${S.inds[0].id}`)?.textContent };
    });
    assert.equal(seen.sym, 'XAUUSD', name);
    assert.equal(seen.letters, 5, `${name}: O, H, L, C and the change`);
    assert.ok(seen.closeMiss < 1e-4, `${name}: the close of the live bar (${seen.closeMiss})`);
    assert.match(seen.value, /^[\d,]+\.\d\d$/, `${name}: the indicator's value`);
    await page.click(`#ilg [data-ieye]`);
    assert.equal(await page.evaluate(() => window.__t.S.inds[0].vis), false, `${name}: the eye hides the line`);
    await page.click(`#ilg [data-idel]`);
    assert.equal(await page.evaluate(() => window.__t.S.inds.length), 0, `${name}: the cross deletes it`);
    assert.deepEqual(page.errors, [], name);
    await page.context().close();
  }
});

test('the page starts from the loopback server that make serve runs, which answers each built file by its name', async () => {
  const free = net.createServer();
  await new Promise((ok) => free.listen(0, '127.0.0.1', ok));
  const { port } = free.address();
  await new Promise((ok) => free.close(ok));
  const server = spawn(process.execPath, [fileURLToPath(new URL('../../page/serve.mjs', import.meta.url))],
    { env: { ...process.env, PORT: String(port) }, stdio: ['ignore', 'pipe', 'inherit'] });
  try {
    await within(WAIT_MS, 'the page server', new Promise((ok) => server.stdout.once('data', ok)));
    const context = await newContext(s.browser);
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
    await page.goto(`http://localhost:${port}/?x=1#s=EURUSD`);
    await page.waitForFunction(() => window.__t && document.querySelector('#chart canvas'));
    assert.deepEqual(errors, []);
    await context.close();
  } finally {
    server.kill();
  }
});
