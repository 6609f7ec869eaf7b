// A settings import while other windows of the terminal are open: every window ends up on the
// imported settings, and none writes its own older account or layout over them, neither at its
// next save nor when it goes. Two pages of one browser context share one storage as the shell's
// windows do; the open dialog's answer comes from a scripted bridge object.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, newContext, setClock } from './lib/page.mjs';

const START = Date.UTC(2026, 5, 2, 9, 0, 0);
const IMPORTED_BALANCE = 12345.67;
let s;

before(async () => { s = await session(); });
after(async () => s?.close());

// The one command the import calls, answered with the text the tab keeps under "__file"; each
// start of the page is counted there too.
function scriptedBridge() {
  sessionStorage.setItem('__starts', String(Number(sessionStorage.getItem('__starts')) + 1));
  const invoke = (name) => Promise.resolve(name === 'open_file' ? sessionStorage.getItem('__file') : null);
  window.__TVK__ = Object.freeze({ core: Object.freeze({ invoke }) });
}

async function openWindow(context, hash) {
  const page = await context.newPage();
  await page.addInitScript(scriptedBridge);
  await page.goto(s.url + hash);
  await page.waitForFunction(() => window.__t);
  return page;
}

// A mark on the window object that only a reload removes.
const mark = (page) => page.evaluate(() => { window.__sameInstance = true; });
const reloaded = (page) => page.waitForFunction(() => !window.__sameInstance && window.__t);
const shown = (page) => page.evaluate(() => ({ balance: window.__t.ACC.balance, light: window.__t.S.light }));
const storedBalance = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('qzt_st1')).bal);
const linesOf = (layouts) => JSON.parse(layouts).flatMap((l) => l.draw.map((d) => d.pts[0].p));
const storedLines = (page) => page.evaluate(() => localStorage.getItem('qzt_layouts')).then(linesOf);

// The settings as stored now, with another balance, no open trades and the light theme.
async function settingsFile(page) {
  return page.evaluate((balance) => {
    const data = {};
    for (let i = 0; i < localStorage.length; i++) {
      const k = localStorage.key(i);
      if (k.startsWith('qzt_')) data[k] = localStorage.getItem(k);
    }
    data.qzt_st1 = JSON.stringify({ ...JSON.parse(data.qzt_st1), bal: balance, pos: [], ord: [] });
    data.qzt_light = 'true';
    return JSON.stringify({ app: 'TELVAROK Terminal', format: 1, data });
  }, IMPORTED_BALANCE);
}

async function importIn(page, file) {
  await page.evaluate((text) => sessionStorage.setItem('__file', text), file);
  await page.locator('#dkMenuBtn').click();
  await page.locator('.dkm [data-dk="import"]').click();
  await page.waitForFunction(() => document.getElementById('toast').textContent.startsWith('Yuklandi'));
}

// [window that imports, the other window, whether the other is still starting when the signal comes
// (its outside hook not set yet)]: an instrument window is opened with "#s=".
const CASES = [['#s=EURUSD', '', false], ['', '#s=EURUSD', false], ['', '', false], ['', '', true]];

test('after an import in one window the other reloads on the imported settings and never writes its own over them', async () => {
  for (const [importerHash, otherHash, starting] of CASES) {
    const what = `import in "${importerHash}", other "${otherHash}"${starting ? ', still starting' : ''}`;
    const context = await newContext(s.browser);
    await setClock(context, START, { held: true });
    // An earlier run stored an account and a layout, which both windows start from.
    const earlier = await openWindow(context, '');
    await context.clock.runFor(2000);
    assert.equal(await earlier.evaluate(() => window.__t.saveLay(true)), true);
    await earlier.close();
    const other = await openWindow(context, otherHash);
    const importer = await openWindow(context, importerHash);
    const file = await settingsFile(importer);
    const importedLines = linesOf(JSON.parse(file).data.qzt_layouts);
    // The other window holds a drawing that it has not saved yet and a trade the file does not know.
    await other.evaluate(() => {
      const t = window.__t;
      t.newDraw('hline', [{ t: t.S.bars.at(-1).time, p: 2300.5 }]);
      t.market(1);
    });
    await mark(other);
    await mark(importer);
    if (starting) await other.evaluate(() => { delete window.__t; });
    await importIn(importer, file);
    await context.clock.runFor(700);
    await reloaded(importer);
    await reloaded(other);
    for (const page of [importer, other]) assert.deepEqual(await shown(page), { balance: IMPORTED_BALANCE, light: true }, what);
    // Both windows' account and layout saves fall in these four seconds.
    await context.clock.runFor(4000);
    assert.equal(await storedBalance(importer), IMPORTED_BALANCE, what);
    assert.deepEqual(await storedLines(importer), importedLines, `${what}: the other window's unsaved drawing stays out`);
    // Each window started once more, the importer not again on its own signal.
    for (const page of [importer, other]) {
      assert.equal(await page.evaluate(() => sessionStorage.getItem('__starts')), '2', what);
    }
    // The other window's close keeps the imported account.
    await other.close({ runBeforeUnload: true });
    assert.equal(await storedBalance(importer), IMPORTED_BALANCE, `${what}, after the other window closed`);
    await context.close();
  }
});
