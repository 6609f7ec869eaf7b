// The language system and the toast in real Chromium: the core modules bundled as they are into a
// small page that offers them to the test.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';
import { boundContext, launchBrowser, setClock } from './lib/page.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const ORIGIN = 'http://localhost:8765';
let browser;
let harness;

const BODY = `<div id="root" title="Yopish">
  <h1 title="Yopish">Savdo terminali</h1>
  <p>  Balans  </p>
  <input id="q" placeholder="Qidirish" aria-label="Instrument qidirish">
  <span id="notr" data-notr title="Yopish">Balans <b title="Yopish">Hajm</b></span>
  <script type="text/x-none">Balans</script><style>.x{}</style>
  <p id="mix">To'liq ekran <b>RSI</b></p>
</div><div id="toast"></div>`;

before(async () => {
  const out = await build({
    stdin: {
      contents: `import * as i18n from './page/core/i18n.js'; import * as dom from './page/core/dom.js';
        import { provide } from './page/core/hooks.js';
        provide({ instrumentKeys: () => ['XAUUSD', 'EURUSD'] });
        window.core = { i18n, dom };`,
      resolveDir: ROOT,
      loader: 'js',
    },
    bundle: true, format: 'iife', write: false, target: 'es2020',
  });
  harness = `<!doctype html><html><body>${BODY}<script>${out.outputFiles[0].text}</script></body></html>`;
  browser = await launchBrowser();
});
after(() => browser?.close());

async function open({ clock } = {}) {
  const context = await boundContext(browser, { locale: 'en-US', timezoneId: 'UTC' });
  // Held still, so that only runFor moves the page's time.
  if (clock !== undefined) await setClock(context, clock, { held: true });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', (e) => page.errors.push(e));
  await context.route(`${ORIGIN}/**`, (route) => route.fulfill({ contentType: 'text/html', body: harness }));
  await page.goto(`${ORIGIN}/`);
  return page;
}

// What the test fragment shows after `tr` in a language.
const view = (page, lang) => page.evaluate((code) => {
  const { i18n } = window.core;
  i18n.useLang(code);
  i18n.tr(document.getElementById('root'));
  const text = (sel) => document.querySelector(sel).textContent;
  return {
    h1: text('h1'), p: text('p'), mix: text('#mix'), notr: text('#notr'),
    script: text('script[type="text/x-none"]'),
    rootTitle: document.getElementById('root').title,
    title: document.querySelector('h1').title,
    place: document.getElementById('q').placeholder,
    aria: document.getElementById('q').getAttribute('aria-label'),
    notrTitles: [...document.querySelectorAll('#notr, #notr b')].map((e) => e.title),
  };
}, lang);

test('tr translates texts and titled attributes in each language; data-notr, scripts and styles stay', async () => {
  const page = await open();
  const want = {
    uz: ['Savdo terminali', '  Balans  ', 'Toʻliq ekran RSI', 'Yopish', 'Qidirish', 'Instrument qidirish'],
    lat: ['Savdo terminali', '  Balans  ', 'Töliq ekran RSI', 'Yopiş', 'Qidiriş', 'Instrument qidiriş'],
    cyr: ['Савдо терминали', '  Баланс  ', 'Тўлиқ экран RSI', 'Ёпиш', 'Қидириш', 'Инструмент қидириш'],
    ru: ['Торговый терминал', '  Баланс  ', 'Полный экран RSI', 'Закрыть', 'Поиск', 'Поиск инструмента'],
    en: ['Trading terminal', '  Balance  ', 'Fullscreen RSI', 'Close', 'Search', 'Search symbol'],
  };
  for (const [lang, [h1, p, mix, title, place, aria]] of Object.entries(want)) {
    const v = await view(page, lang);
    assert.deepEqual({ h1: v.h1, p: v.p, mix: v.mix, title: v.title, place: v.place, aria: v.aria },
      { h1, p, mix, title, place, aria }, lang);
    assert.equal(v.notr, 'Balans Hajm', `${lang}: data-notr text`);
    assert.deepEqual(v.notrTitles, ['Yopish', 'Yopish'], `${lang}: data-notr titles`);
    assert.equal(v.script, 'Balans');
    assert.equal(v.rootTitle, 'Yopish', `${lang}: the root's own attributes are left to its owner`);
  }
  const back = await view(page, 'uz');
  assert.equal(back.h1, 'Savdo terminali', 'back in Uzbek from the stored source, not from the Russian');
  assert.equal(await page.evaluate(() => document.getElementById('q').dataset.oplaceholder), 'Qidirish');
  assert.deepEqual(page.errors, []);
});

test('tr leaves nodes already in the language; trAll translates the whole document afresh', async () => {
  const page = await open();
  const result = await page.evaluate(() => {
    const { i18n } = window.core;
    i18n.useLang('en');
    i18n.tr(document.body);
    const h1 = document.querySelector('h1').firstChild;
    h1.nodeValue = 'rendered over';
    i18n.tr(document.body);
    const kept = h1.nodeValue;
    i18n.trAll();
    const afresh = h1.nodeValue;
    const fresh = document.createElement('p');
    fresh.textContent = i18n.t('Hajm');
    document.body.append(fresh);
    i18n.useLang('ru');
    i18n.trAll();
    return { kept, afresh, written: fresh.textContent, lang: i18n.LANG };
  });
  assert.deepEqual(result, { kept: 'rendered over', afresh: 'Trading terminal', written: 'Volume', lang: 'ru' },
    'a text written already translated is its own source and finds no entry');
});

test('toast: one at a time, 3000 ms from the latest message, fading in the look it was shown in', async () => {
  const page = await open({ clock: 0 });
  const state = () => page.evaluate(() => {
    const el = document.getElementById('toast');
    return [el.className, el.textContent, el.children.length];
  });
  await page.evaluate(() => window.core.dom.toast('<b>Saqlandi</b>'));
  assert.deepEqual(await state(), ['toast show', '<b>Saqlandi</b>', 0], 'the message is plain text');
  await page.clock.runFor(2000);
  await page.evaluate(() => window.core.dom.toast('Xato', true));
  assert.deepEqual(await state(), ['toast show bad', 'Xato', 0]);
  await page.clock.runFor(2999);
  assert.deepEqual(await state(), ['toast show bad', 'Xato', 0], 'the new message restarted the time');
  await page.clock.runFor(1);
  assert.deepEqual(await state(), ['toast bad', 'Xato', 0]);
  await page.clock.runFor(5000);
  assert.deepEqual(await state(), ['toast bad', 'Xato', 0], 'the replaced timer never fires later');
});

test('__qzNT: the toast always, the desktop notification when its hook exists, a failing hook swallowed', async () => {
  const page = await open({ clock: 0 });
  const result = await page.evaluate(() => {
    const { dom } = window.core;
    const el = document.getElementById('toast');
    const out = [];
    dom.__qzNT('Birinchi');
    out.push(el.textContent);
    const seen = [];
    window.__qzN = (m) => seen.push(m);
    dom.__qzNT('Ikkinchi', true);
    out.push(el.textContent, el.className, seen.join());
    window.__qzN = () => { throw new Error('no bus'); };
    dom.__qzNT('Uchinchi');
    out.push(el.textContent);
    return out;
  });
  assert.deepEqual(result, ['Birinchi', 'Ikkinchi', 'toast show bad', 'Ikkinchi', 'Uchinchi']);
  assert.deepEqual(page.errors, []);
});
