// The language switch in Chromium: one press of a top-bar language button turns the whole page,
// the chart's time labels and the feed label into that language, and the choice is kept.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
// Wide enough for the top bar to show its language buttons.
const WIDE = { width: 2400, height: 1000 };
let s;
before(async () => { s = await session(); });
after(() => s.close());

const seen = (page) => page.evaluate(() => {
  const text = (sel) => document.querySelector(sel)?.textContent.trim();
  const { localization, timeScale } = window.__t.chart.options();
  return {
    html: document.documentElement.lang,
    title: document.title,
    pressed: [...document.querySelectorAll('.top [data-l]')].filter((b) => b.getAttribute('aria-pressed') === 'true')
      .map((b) => b.dataset.l),
    stored: localStorage.getItem('qzlang'),
    tab: text('[data-tab="pos"]'),
    buy: text('#mktBox [data-side="1"]').replace(/[\d.]+$/, ''),
    feed: text('#stFeed'),
    crosshair: localization.timeFormatter(1773221400),
    axisMonth: timeScale.tickMarkFormatter(1773221400, 1),
  };
});

test('each language button switches the whole page, the chart labels, the title and html[lang]', async () => {
  const cases = [
    // [code, html lang, title, positions tab, buy button, feed label, month]
    ['en', 'en', 'Trading terminal — TELVAROK', 'Positions 2', 'BUY', 'Simulated feed', 'Mar'],
    ['ru', 'ru', 'Торговый терминал — TELVAROK', 'Позиции 2', 'КУПИТЬ', 'Симулированный поток', 'Мар'],
    ['cyr', 'uz-Cyrl', 'Савдо терминали — TELVAROK', 'Позициялар 2', 'СОТИБ ОЛИШ', 'Симуляция оқими', 'Мар'],
    ['lat', 'uz-Latn', 'Savdo terminali — TELVAROK', 'Pozitsiyalar 2', 'SOTIB OLIŞ', 'Simulyatsiya oqimi', 'Mar'],
    ['uz', 'uz-Latn', 'Savdo terminali — TELVAROK', 'Pozitsiyalar 2', 'SOTIB OLISH', 'Simulyatsiya oqimi', 'Mar'],
  ];
  const page = await s.open({ clock: T, viewport: WIDE });
  for (const [code, html, title, tab, buy, feed, month] of cases) {
    await page.click(`.top [data-l="${code}"]`);
    const v = await seen(page);
    assert.deepEqual(v, { html, title, pressed: [code], stored: code, tab, buy, feed,
      crosshair: `11 ${month} 2026  14:30`, axisMonth: month }, code);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the chosen language is the one the next start opens in; an unknown code changes nothing', async () => {
  const page = await s.open({ clock: T, viewport: WIDE });
  await page.click('.top [data-l="ru"]');
  await page.reload();
  assert.deepEqual((await seen(page)).html, 'ru');
  const before = await seen(page);
  await page.evaluate(() => window.__t.setLang('xx'));
  assert.deepEqual(await seen(page), before);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the trading-day title, the chart tab row\'s label and the chart\'s window buttons follow the language', async () => {
  const page = await s.open({ clock: T, viewport: WIDE });
  await page.waitForFunction(() => window.__t);
  const five = () => page.evaluate(() => {
    const attr = (sel, name) => document.querySelector(sel).getAttribute(name);
    return [attr('#stDay', 'title'), attr('#ctabs', 'aria-label'), attr('.wmain [data-wmin]', 'title'),
      attr('.wmain [data-wmax]', 'title'), attr('.wmain [data-wcls]', 'title'), document.querySelector('#stDay').textContent];
  });
  const cases = [
    ['en', ['The trading day rolls over at 17:00 New York time', 'Open charts', 'Minimize', 'Maximize', 'Close chart'],
      /^Trading day ends in: \d\d:\d\d:\d\d$/],
    ['ru', ['Торговый день сменяется в 17:00 по Нью-Йорку', 'Открытые графики', 'Свернуть', 'Развернуть',
      'Закрыть график'], /^До конца торгового дня: \d\d:\d\d:\d\d$/],
  ];
  for (const [code, texts, countdown] of cases) {
    await page.click(`.top [data-l="${code}"]`);
    await page.clock.runFor(1000);
    const got = await five();
    assert.deepEqual(got.slice(0, 5), texts, code);
    assert.match(got[5], countdown, `${code}: the countdown, translated once`);
  }
  // The tab labels are symbols and stay as they are.
  assert.match(await page.textContent('#ctabs [data-cti="0"]'), /^[A-Z0-9]+,[A-Z]+\d+$/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
