// The language switch in Chromium: one press of a top-bar language button turns the whole page,
// the chart's time labels and the feed label into that language, and the choice is kept.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { reloadStarted, session, settle } from './lib/page.mjs';
import { SCREEN_TEXTS, uzbekFinder } from '../lib/uzbek-left.mjs';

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
  await reloadStarted(page);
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

/** The Uzbek texts left on the screen in `lang`, the trader's own names taken out first. */
async function uzbekLeft(page, lang, own) {
  const find = uzbekFinder(lang);
  const left = [];
  for (const [where, text] of await page.evaluate(SCREEN_TEXTS)) {
    const hit = find(own.reduce((s, name) => s.replaceAll(name, ''), text));
    if (hit) left.push(`${where}: ${text} (${hit})`);
  }
  return left;
}

const menuRow = async (page, button, row) => {
  await page.click(button);
  await page.click(`#menu ${row}`);
};

/**
 * A Buy Limit from the ticket, some way under the price, with a near stop loss that keeps its risk
 * small: its message stands in the ticket's line.
 */
async function placeBuyLimit(page) {
  await page.click('#tkMode [data-mode="pending"]');
  await page.selectOption('#pType', 'buy_limit');
  const price = await page.evaluate(() => window.__t.ask('XAUUSD') * 0.97);
  await page.fill('#pPrice', price.toFixed(2));
  await page.fill('#sl', (price - 1).toFixed(2));
  await page.click('#placeBtn');
}

test('after a switch to ru and then en nothing Uzbek is left on the screen, but the trader\'s own names', async () => {
  const OWN = 'Mening rejam';
  const page = await s.openSettled(T, { qzlang: 'uz', qzt_mlMode: '"l4"' });
  // Messages before the switch, on a grid of four charts with indicators: a drawing added (its
  // tool's name in the journal), the ticket's line, a layout the terminal names, a replay started
  // (the status line) and left (the toast), the journal in view.
  await page.evaluate(() => { window.__t.addInd('rsi'); window.__t.addInd('bb'); window.__t.setTool('hline'); });
  // A point of the plot that no control over the chart (the favourites bar, a legend) covers.
  const spot = await page.evaluate(() => {
    const b = document.querySelector('#cw').getBoundingClientRect();
    for (let y = 150; y > 40; y -= 10) {
      if (document.elementFromPoint(b.left + 200, b.top + y)?.closest('#ov')) return { x: b.left + 200, y: b.top + y };
    }
    return null;
  });
  await page.mouse.click(spot.x, spot.y);
  assert.match(await page.evaluate(() => window.__t.LOG[0].m), /^Chizma qoʻshildi: Gorizontal chiziq$/);
  await placeBuyLimit(page);
  // A second order, cancelled: its reason stands in the journal in lower case.
  await placeBuyLimit(page);
  await page.evaluate(() => window.__t.cancelOrd(window.__t.ORD.at(-1).id, 'Bekor qilindi'));
  assert.match(await page.evaluate(() => window.__t.LOG[0].m), /^Order #\d+ bekor qilindi$/);
  await menuRow(page, '#layBtn', '[data-lay="rename"]');
  await page.fill('#gName', OWN);
  await page.click('#gOk');
  await menuRow(page, '#layBtn', '[data-lay="new"]');
  await page.evaluate(() => window.__t.replayStart(300));
  await page.click('#rpExit');
  await page.click('[data-tab="log"]');
  assert.match(await page.textContent('#msg'), /^Joylashtirildi: Limitli sotib olish /);
  assert.equal(await page.textContent('#stMsg'), 'Bozor simulyatori ishga tushdi');
  assert.equal(await page.textContent('#layName'), 'Nomsiz 2');
  for (const [lang, row, placed, layout] of [
    ['ru', 'Русский', /^Размещён: Лимитная покупка /, 'Без названия 2'],
    ['en', 'English', /^Placed: Buy Limit /, 'Untitled 2'],
  ]) {
    await page.click('#setBtn');
    await page.click(`#menu [data-l="${lang}"]`);
    // The overlay draws its labels again on its next frame.
    await settle(page);
    assert.equal(await page.evaluate(() => document.documentElement.lang), lang, row);
    assert.match(await page.textContent('#msg'), placed, `${lang}: the ticket's line placed before`);
    assert.equal(await page.textContent('#layName'), layout, `${lang}: the layout the terminal named`);
    assert.deepEqual(await uzbekLeft(page, lang, [OWN]), [], `${lang}: Uzbek left after the switch`);
    // Messages after the switch, and the indicator list, read in the language too.
    await placeBuyLimit(page);
    assert.match(await page.textContent('#msg'), placed, `${lang}: the ticket's line placed after`);
    await page.click('#indBtn');
    await settle(page);
    assert.deepEqual(await uzbekLeft(page, lang, [OWN]), [], `${lang}: Uzbek left with the indicator list`);
    const doubled = await page.$$eval('#ilist [data-iadd] > span:first-child', (rows) => rows.map((r) => r.textContent)
      .filter((text) => /^(\S+) \1$/.test(text)));
    assert.deepEqual(doubled, [], `${lang}: an indicator's name said twice`);
    await page.keyboard.press('Escape');
    const labels = await page.$$eval('#acBar > span[data-notr]', (items) => items.map((i) => i.textContent)
      .filter((text) => (text.match(/:/g) ?? []).length > 1));
    assert.deepEqual(labels, [], `${lang}: an account bar label with a colon of its own`);
  }
  await page.click('#layBtn');
  assert.ok((await page.textContent('#menu')).includes(OWN), 'the trader\'s own name stays as typed');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
