// The small windows in every language: at the minimum window and at 1280 × 800, every record tab
// stands in view, the status bar keeps the feed state and the chart kit's link whole in each feed
// state, and the rooms that open on an action show every text whole and none left in Uzbek.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle, WAIT_MS } from './lib/page.mjs';
import { until } from '../lib/wait.mjs';
import { LABEL_FAULTS, ROW_FAULTS } from '../lib/fit-checks.mjs';
import { SCREEN_TEXTS, uzbekFinder } from '../lib/uzbek-left.mjs';
import { startQuoteServer } from '../servers/quote-server/index.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const LANGS = ['uz', 'lat', 'cyr', 'ru', 'en'];
const MIN = { width: 1024, height: 640 };
const SIZES = [MIN, { width: 1280, height: 800 }];
const inLang = (code) => ({ qzlang: code, qzlv: '2' });

let s;
let server;
before(async () => {
  [s, server] = await Promise.all([session(), startQuoteServer({ quotes: { XAUUSD: [4012.3, 4012.6] }, manba: 'sim' })]);
});
after(async () => { await Promise.all([s?.close(), server?.stop()]); });

const TABS = ['#tabs', '[role="tab"], .sum'];
const STATUS = ['.status', ':scope > *'];

test('every record tab is in view, none under the summary, at both small sizes in every language', async () => {
  for (const viewport of SIZES) {
    for (const lang of LANGS) {
      const page = await s.openSettled(T, inLang(lang), { viewport });
      await page.evaluate(() => document.fonts.ready);
      // The row fits itself on its next frame, a face loaded meanwhile included.
      await settle(page);
      assert.deepEqual(await page.evaluate(ROW_FAULTS, TABS), [], `${viewport.width}×${viewport.height} ${lang}`);
      await page.context().close();
    }
  }
});

test('the status bar keeps every part whole at the minimum window, the feed live and stale, in every language', async () => {
  const page = await s.open({ storage: { qzfeedurl: server.url }, viewport: MIN });
  await page.evaluate(() => document.fonts.ready);
  const labels = async (state) => {
    for (const lang of LANGS) {
      await page.evaluate((code) => window.__t.setLang(code), lang);
      await page.evaluate(() => new Promise((ok) => requestAnimationFrame(() => requestAnimationFrame(ok))));
      assert.deepEqual(await page.evaluate(ROW_FAULTS, STATUS), [], `${state} ${lang}: ${await page.textContent('#stFeed')}`);
    }
  };
  await until(WAIT_MS, 'the feed to go live', () => page.evaluate(() => document.getElementById('stFeed').className === 'fdlive'), 10);
  await labels('live');
  server.dropAll();
  await until(WAIT_MS, 'the stale label', () => page.evaluate(() => document.getElementById('stFeed').className === 'fdstale'), 10);
  await labels('stale');
  assert.deepEqual(page.errors, []);
});

// A point of the main chart's plot, for its context menu.
const plotPoint = (page) => page.evaluate(() => {
  const b = document.querySelector('#cw').getBoundingClientRect();
  return { x: b.left + b.width * 0.4, y: b.top + b.height * 0.45 };
});
const chartMenu = async (page, row) => {
  const { x, y } = await plotPoint(page);
  await page.mouse.click(x, y, { button: 'right' });
  if (row) await page.click(`#menu [data-cm="${row}"]`);
};
const menuRow = async (page, button, row) => {
  await page.click(button);
  await page.click(`#menu ${row}`);
};

// Each room: [name, how the trader opens it, the region it shows].
const ROOMS = [
  ['settings menu', (p) => p.click('#setBtn'), '#menu'],
  ['timeframes', (p) => p.click('#tfs .dd'), '#menu'],
  ['chart types', (p) => p.click('#typeBtn'), '#menu'],
  ['layouts menu', (p) => p.click('#layBtn'), '#menu'],
  ['chart grids', (p) => p.click('#mlBtn'), '#menu'],
  ['products menu', (p) => p.click('#prodBtn'), '#menu'],
  ['tool group', (p) => p.locator('#tools [data-flyout]').nth(3).click(), '#menu'],
  ['chart menu', (p) => chartMenu(p), '#menu'],
  ['chart menu types', (p) => chartMenu(p, 'type'), '#menu'],
  ['chart menu templates', (p) => chartMenu(p, 'tpl'), '#menu'],
  ['picker with a search', async (p) => { await p.click('#symBtn'); await p.fill('#pq', 'dollar'); }, '#picker'],
  ['indicators', (p) => p.click('#indBtn'), '#indM'],
  ['indicator settings', async (p) => {
    await p.evaluate(() => window.__t.addInd('macd'));
    await settle(p);
    await p.locator('.plg [data-iset]').first().click({ force: true });
  }, '#setM'],
  ['modify position', async (p) => { await p.click('[data-tab="pos"]'); await p.locator('[data-mod="pos"]').first().click(); }, '#modM'],
  ['modify order', async (p) => { await p.click('[data-tab="ord"]'); await p.locator('[data-mod="ord"]').first().click(); }, '#modM'],
  ['alert', (p) => p.click('#alBtn'), '#genM'],
  ['chart properties', async (p) => {
    await chartMenu(p, 'props');
    const tabs = p.locator('#genM .cptabs button');
    for (let i = (await tabs.count()) - 1; i > 0; i--) await tabs.nth(i).click();
  }, '#genM'],
  ['layout name', (p) => menuRow(p, '#layBtn', '[data-lay="rename"]'), '#genM'],
  ['shortcuts', (p) => p.keyboard.press('Control+/'), '#genM'],
  ['test account code', (p) => menuRow(p, '#setBtn', '[data-setx="sinov"]'), '#genM'],
  ['script editor with an error', async (p) => {
    await p.click('[data-tab="script"]');
    await p.fill('#qzSrc', 'x = foo(\nplot(x)');
  }, '#bottom'],
  ['pending ticket', (p) => p.click('#tkMode [data-mode="pending"]'), '#secTk'],
  ...['alerts', 'tree', 'dom', 'hot', 'cal', 'notif', 'help'].map((w) => [`widget ${w}`, (p) => p.click(`.rail [data-wid="${w}"]`), '#secWid']),
  ['replay bar', (p) => p.evaluate(() => window.__t.replayStart(300)), '#rpbar'],
];

test('the rooms that open on an action show every text whole and no Uzbek, at the minimum window in every language', async () => {
  for (const lang of LANGS) {
    const page = await s.openSettled(T, inLang(lang), { viewport: MIN });
    await page.evaluate(() => document.fonts.ready);
    const find = ['ru', 'en'].includes(lang) ? uzbekFinder(lang) : () => null;
    for (const [room, open, region] of ROOMS) {
      await open(page);
      await settle(page);
      const where = `${lang} ${room}`;
      assert.deepEqual(await page.evaluate(LABEL_FAULTS, region), [], where);
      const left = (await page.evaluate(SCREEN_TEXTS)).filter(([, text]) => find(text)).map(([at, text]) => `${at}: ${text}`);
      assert.deepEqual(left, [], `${where}: Uzbek left`);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Escape');
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});
