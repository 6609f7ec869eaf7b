// The page's static markup, read with scripts off so that no start-up changes what it declares:
// every id once, initial texts, values and states, and the external links.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const IDS = `app logoUse symBtn symName tfs typeBtn typeIc shiftBtn autoBtn indBtn scrBtn histBtn alBtn rpBtn
  undoBtn redoBtn aBal aEq aPl aFree layBtn layName mlBtn fsBtn shotBtn setBtn tradeBtn tools mgrid cw
  chart ov legend lg1 qt qBid qLot qAsk lgO ilg plgs hint newsBan dbar fbar rpbar rpPick rpPlay rpStep
  rpSpeed rpInfo rpExit frozen frozenWhy mnbar mc1 mc2 mc3 side rzv secWatch clock wq wl secWid widTitle
  widAct widBody secTk tkSym ticket tkMode pendBox pType pPriceLab pPrice pPriceHint pSLBox pLimit pExp
  pAtBox pAt lots sl slHint tp tpHint mktBox bid ask spread placeBtn msg iMargin iPip iRisk iDay prodBtn
  bottom rzh ctabs tabs cPos cOrd cHist cAl flt bToggle tbl acBar stAcct stFeed stDay stMsg picker pq
  plist indM iq icats ilist modM mTitle mSub mPriceRow mPriceLab mPrice mLimBox mLim mSL mTP mMsg mSave
  setM sTitle sBody sReset sSave genM gTitle gBody gFoot menu toast`.split(/\s+/);

const HIDDEN = 'hint newsBan dbar fbar rpbar frozen mnbar mc1 mc2 mc3 secWid pendBox pAtBox placeBtn picker indM modM setM genM menu'.split(' ');
const SHOWN = 'app cw legend qt secWatch secTk ticket mktBox bottom tabs toast'.split(' ');

let s;
let page;
before(async () => {
  s = await session();
  page = await s.openStatic();
});
after(() => s?.close());

const one = (sel, fn) => page.$eval(sel, fn);

test('every id of the skeleton occurs exactly once', async () => {
  const counts = await page.evaluate((ids) => ids.map((id) => [id, document.querySelectorAll(`[id="${id}"]`).length]), IDS);
  assert.deepEqual(counts.filter(([, n]) => n !== 1), []);
  const dup = await page.evaluate(() => {
    const seen = new Map();
    // The sprite waits as text in its data block until the page has started.
    const block = document.querySelector('script[type="text/x-sprite"]');
    const sprite = block ? [...new DOMParser().parseFromString(block.text, 'text/html').querySelectorAll('[id]')] : [];
    for (const el of [...document.querySelectorAll('body [id]'), ...sprite]) seen.set(el.id, (seen.get(el.id) ?? 0) + 1);
    return { twice: [...seen].filter(([, n]) => n > 1), symbols: sprite.filter((el) => el.localName === 'symbol').length };
  });
  assert.deepEqual(dup, { twice: [], symbols: 102 }, 'no id of the page, sprite included, is used twice');
});

test('the head: language, title, theme colour, inline favicon, no outside style sheet', async () => {
  const head = await page.evaluate(() => ({
    lang: document.documentElement.lang,
    title: document.title,
    charset: document.characterSet,
    viewport: document.querySelector('meta[name=viewport]').content,
    theme: document.querySelector('meta[name=theme-color]').content,
    icon: document.querySelector('link[rel=icon]').href,
    outside: [...document.querySelectorAll('link[href]')].map((l) => l.href).filter((h) => !h.startsWith('data:')),
  }));
  assert.equal(head.lang, 'uz-Latn');
  assert.equal(head.title, 'TELVAROK Terminal');
  assert.equal(head.charset, 'UTF-8');
  assert.equal(head.viewport, 'width=device-width, initial-scale=1, viewport-fit=cover');
  assert.equal(head.theme, '#09152D');
  assert.deepEqual(head.outside, []);
  const svg = decodeURIComponent(head.icon.replace(/^data:image\/svg\+xml,/, ''));
  for (const part of ["rx='24' fill='#09152D'", "stroke='#F7F4EC' stroke-width='16'", "x='44' y='38' width='32' height='44'",
    "fill='#D1B062'", "x='19' y='76'", "x='51' y='44.5'", "x='83' y='13' width='18' height='31'", "x='16' y='16' width='88' height='88'"]) {
    assert.ok(svg.includes(part), `favicon has ${part}`);
  }
});

test('panels, bars and dialogs start hidden where marked and shown elsewhere', async () => {
  const state = await page.evaluate(([h, v]) => [
    h.filter((id) => !document.getElementById(id).hidden),
    v.filter((id) => document.getElementById(id).hidden),
  ], [HIDDEN, SHOWN]);
  assert.deepEqual(state, [[], []]);
  const hiddenAll = await page.evaluate(() => [...document.querySelectorAll('[hidden]')].map((el) => el.id || el.className));
  assert.deepEqual(hiddenAll.sort(), [...HIDDEN].sort(), 'no other element is hidden by the markup');
});

test('initial texts, values and pressed states', async () => {
  const cases = [
    ['#symName', 'textContent', 'XAUUSD'],
    ['#logoUse', 'href', '#qz'],
    ['#typeIc use', 'href', '#c-candle'],
    ['#tradeBtn', 'textContent', 'Savdo'],
    ['#indBtn', 'textContent', 'Indikatorlar'],
    ['#frozen > b', 'textContent', "Savdo to'xtatildi"],
    ['#stAcct', 'textContent', '#QZ-176502 · Mukofot hisobi · $15K'],
    ['#stFeed', 'textContent', 'Simulyatsiya oqimi'],
    ['.status .srv', 'textContent', 'QZ-Asosiy-02'],
    ['#lots', 'value', '0.10'],
    ['#qLot', 'value', '0.10'],
    ['#rpSpeed', 'value', '10'],
    ['#pExp', 'value', 'gtc'],
    ['#wq', 'placeholder', 'Qidirish'],
    ['#pq', 'placeholder', 'Instrument qidirish: XAU, EUR, NAS…'],
    ['#iq', 'placeholder', 'Indikator qidirish: RSI, MACD, EMA…'],
    ['#sl', 'placeholder', '—'],
    ['#mTP', 'placeholder', '—'],
    ['#mSave', 'textContent', 'Saqlash'],
    ['#sReset', 'textContent', 'Standart'],
    ['#mgrid', 'className', 'mgrid l1'],
    ['#cw', 'className', 'chartwrap'],
    ['#toast', 'className', 'toast'],
    ['#ticket', 'noValidate', true],
  ];
  const got = await page.evaluate((cs) => cs.map(([sel, prop]) => {
    const el = document.querySelector(sel);
    return prop === 'href' ? el.getAttribute('href') : prop === 'textContent' ? el.textContent.trim() : el[prop];
  }), cases);
  cases.forEach(([sel, prop, want], i) => assert.equal(got[i], want, `${sel} ${prop}`));

  const pressed = await page.evaluate(() => Object.fromEntries([...document.querySelectorAll('[aria-pressed]')]
    .map((el) => [el.id || el.dataset.l || el.dataset.mode || el.dataset.wid || el.dataset.sec, el.getAttribute('aria-pressed')])
    .filter(([, v]) => v === 'true')));
  assert.deepEqual(Object.keys(pressed).sort(), ['autoBtn', 'histBtn', 'market', 'shiftBtn', 'tk', 'tradeBtn', 'uz']);
  assert.equal(await one('#rpBtn', (el) => el.getAttribute('aria-pressed')), 'false');

  const tabs = await page.$$eval('#tabs [data-tab]', (els) => els.map((el) => [el.dataset.tab, el.getAttribute('aria-selected')]));
  assert.deepEqual(tabs, [['pos', 'true'], ['ord', 'false'], ['hist', 'false'], ['alerts', 'false'], ['log', 'false'], ['script', 'false']]);
  assert.deepEqual(await page.$$eval('#cPos, #cOrd, #cHist, #cAl', (els) => els.map((el) => el.textContent)), ['0', '0', '0', '0']);
});

test('the data-attributes the click dispatch acts on', async () => {
  const attrs = await page.evaluate(() => ({
    lng: [...document.querySelectorAll('.lng [data-l]')].map((b) => [b.dataset.l, b.textContent]),
    rail: [...document.querySelectorAll('.rail [data-wid]')].map((b) => b.dataset.wid),
    sec: [...document.querySelectorAll('.rail [data-sec]')].map((b) => b.dataset.sec),
    wctl: [...document.querySelectorAll('.wmain button')].map((b) => Object.keys(b.dataset).join() + '=' + Object.values(b.dataset).join()),
    sides: [...document.querySelectorAll('[data-side]')].map((b) => `${b.closest('[id]').id}:${b.dataset.side}`),
    lot: [...document.querySelectorAll('[data-lot]')].map((b) => b.dataset.lot),
    close: [...document.querySelectorAll('[data-close-sec]')].map((b) => b.dataset.closeSec),
    act: [...document.querySelectorAll('[data-act]')].map((b) => `${b.closest('.modal').id}:${b.dataset.act}`),
    modes: [...document.querySelectorAll('#tkMode [data-mode]')].map((b) => b.dataset.mode),
    speeds: [...document.querySelectorAll('#rpSpeed option')].map((o) => `${o.value}=${o.textContent}`),
    exp: [...document.querySelectorAll('#pExp option')].map((o) => o.value),
  }));
  assert.deepEqual(attrs.lng, [['uz', 'OʻZ'], ['lat', 'ÖZ'], ['cyr', 'ЎЗ'], ['ru', 'RU'], ['en', 'EN']]);
  assert.deepEqual(attrs.rail, ['watch', 'alerts', 'tree', 'dom', 'hot', 'cal', 'notif', 'help']);
  assert.deepEqual(attrs.sec, ['tk']);
  assert.deepEqual(attrs.wctl, ['wmin=0', 'wmax=0', 'wcls=0']);
  assert.deepEqual(attrs.sides, ['qt:-1', 'qt:1', 'mktBox:-1', 'mktBox:1']);
  assert.deepEqual(attrs.lot, ['-1', '1']);
  assert.deepEqual(attrs.close, ['watch', 'wid', 'tk']);
  assert.deepEqual(attrs.act, ['indM:closeInd', 'modM:closeM', 'setM:closeS', 'genM:closeG']);
  assert.deepEqual(attrs.modes, ['market', 'pending']);
  assert.deepEqual(attrs.speeds, ['1=1×', '3=3×', '10=10×', '30=30×']);
  assert.deepEqual(attrs.exp, ['gtc', 'day', 'at']);
});

test('figures, symbols and labels that translation must not touch carry data-notr', async () => {
  const notr = 'symName lg1 lgO ov qBid qAsk clock tkSym bid ask spread aBal aEq aPl aFree layName rpInfo mnbar flt stFeed stMsg toast cPos iMargin'.split(' ');
  const missing = await page.evaluate((ids) => ids.filter((id) => !document.getElementById(id).closest('[data-notr]')), notr);
  assert.deepEqual(missing, []);
  assert.ok(await one('.lng', (el) => el.hasAttribute('data-notr')));
  // Their titles and labels are translated; the countdown's text is not.
  assert.ok(await one('#stDay > [data-notr]', (el) => el.textContent === ''));
  const translatable = await page.evaluate(() => ['#tradeBtn', '#secTk h2', '#tabs [data-tab=pos]', '#stDay', '#ctabs',
    '.wmain', '.wmain [data-wmin]'].filter((q) => document.querySelector(q).closest('[data-notr]')));
  assert.deepEqual(translatable, []);
});

test('dialogs are backdrops holding a box with the dialog role', async () => {
  const boxes = await page.$$eval('.modal', (ms) => ms.map((m) => {
    const box = m.querySelector('[role=dialog]');
    return [m.id, box?.parentElement === m, box?.getAttribute('aria-label') ?? `by ${box?.getAttribute('aria-labelledby')}`];
  }));
  assert.deepEqual(boxes, [
    ['picker', true, 'Instrumentni tanlash'], ['indM', true, 'Indikatorlar'],
    ['modM', true, 'by mTitle'], ['setM', true, 'by sTitle'], ['genM', true, 'by gTitle'],
  ]);
  const order = await page.evaluate(() => [...document.body.children].filter((e) => e.id).map((e) => e.id));
  assert.deepEqual(order, ['app', 'picker', 'indM', 'modM', 'setM', 'genM', 'menu', 'toast']);
  assert.equal(await one('#toast', (el) => el.getAttribute('role')), 'status');
  assert.equal(await one('#msg', (el) => el.getAttribute('role')), 'status');
});

test('the two external links open in a new browsing context without an opener', async () => {
  const links = await page.$$eval('a[href^="http"]', (as) => as.map((a) => [a.textContent.trim(), a.target, a.relList.contains('noopener')]));
  assert.deepEqual(links, [['Kabinet', '_blank', true], ['TradingView Lightweight Charts™', '_blank', true]]);
  assert.match(await one('a.kab', (a) => new URL(a.href).pathname), /^\/kabinet\/$/);

  const ctx = page.context();
  await ctx.route(/^https:\/\//, (route) => route.fulfill({ contentType: 'text/html', body: '<p>outside</p>' }));
  for (const sel of ['a.kab', '.status a']) {
    await page.setViewportSize({ width: 1920, height: 1080 });
    await page.$eval(sel, (a) => a.scrollIntoView());
    const [popup] = await Promise.all([ctx.waitForEvent('page'), page.click(sel)]);
    await popup.waitForLoadState();
    assert.equal(await popup.evaluate(() => window.opener), null, `${sel} opens without opener`);
    await popup.close();
  }
  await ctx.unroute(/^https:\/\//);
});
