// The main chart's right-click menu and the chart properties dialog, in real Chromium with the
// clock held and prices frozen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';
import { fillStorage, freeStorage } from './lib/workspace.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

// A Tuesday 10:00 in New York: the market is open and no news is near.
const T = Date.UTC(2025, 0, 7, 15);
const open = (storage = {}) => s.openSettled(T, { qzt_inds: '[]', qzt_clean1: 'true', ...storage });
const frames = settle;

/** Right-clicks the main chart at a price (the chart's own mapping gives its y); answers the menu's rows. */
async function menuAtPrice(page, price) {
  const box = await page.locator('#cw').boundingBox();
  const y = await page.evaluate((p) => window.__t.yOf(p), price);
  assert.ok(Number.isFinite(y), `price ${price} is on the chart`);
  await page.mouse.click(box.x + 300, box.y + y, { button: 'right' });
  await page.waitForFunction(() => !document.getElementById('menu').hidden);
  return page.$$eval('#menu > *', (els) => els.map((el) => {
    if (el.tagName === 'HR') return '—';
    if (el.classList.contains('mh')) return 'header';
    const a = [...el.attributes].filter((x) => x.name.startsWith('data-')).map((x) => `${x.name}=${x.value}`);
    return a.join(' ');
  }));
}

const prices = (page) => page.evaluate(() => {
  const k = window.__t.S.sym;
  return { ask: window.__t.ask(k), bid: window.__t.bid(k), dg: window.__t.SY[k].dg };
});

const ROWS_AFTER_ORDERS = ['—', 'data-qa', 'data-qh', 'data-qi', '—', 'data-cm=type', 'data-cm=tf', 'data-cm=tpl', '—',
  'data-cm=grid', 'data-cm=vol', 'data-cm=hist', 'data-cm=sep', 'data-cm=ask', 'data-cm=auto', 'data-cm=shift', '—',
  'data-cm=zin', 'data-cm=zout', 'data-wid=tree', 'data-cm=shot', '—', 'data-cm=props'];

test('the menu rows in order, with stop or limit types on the right side of the market', async () => {
  const page = await open();
  const { ask, bid } = await prices(page);
  for (const [p, buy, sell] of [[ask * 1.002, 'buy_stop', 'sell_limit'], [bid * 0.998, 'buy_limit', 'sell_stop']]) {
    const rows = await menuAtPrice(page, p);
    assert.equal(rows[0], 'header');
    assert.match(rows[1], new RegExp(`^data-q=${buy} data-p=`));
    assert.match(rows[2], new RegExp(`^data-q=${sell} data-p=`));
    assert.deepEqual(rows.slice(3).map((r) => r.replace(/=[\d.]*$/, '')), ROWS_AFTER_ORDERS);
    const header = await page.textContent('#menu .mh');
    const at = await page.getAttribute('#menu [data-q]', 'data-p');
    assert.equal(header, `XAUUSD · ${Number(at).toFixed(2)}`);
    assert.equal(await page.textContent('#menu [data-q] .rt'), `0.10 @ ${Number(at).toFixed(2)}`);
    await page.keyboard.press('Escape');
  }
  assert.deepEqual(page.errors, []);
});

test('a quick order row places that order at the clicked price; a breached account is refused with the check text', async () => {
  const page = await open();
  const { bid } = await prices(page);
  await menuAtPrice(page, bid * 0.997);
  const p = Number(await page.getAttribute('#menu [data-q="buy_limit"]', 'data-p'));
  const before = await page.evaluate(() => window.__t.ORD.length);
  await page.click('#menu [data-q="buy_limit"]');
  const ord = await page.evaluate(() => window.__t.ORD.at(-1));
  assert.equal(await page.evaluate(() => window.__t.ORD.length), before + 1);
  assert.deepEqual([ord.type, ord.price, ord.lots, ord.exp], ['buy_limit', p, 0.1, { k: 'gtc' }]);
  assert.match(await page.textContent('#toast'), new RegExp(`^Joylashtirildi: .+ 0\\.10 XAUUSD @ ${p.toFixed(2)}$`));
  assert.equal(await page.isHidden('#menu'), true);

  await page.evaluate(() => { window.__t.ACC.breached = 'sinov'; });
  await menuAtPrice(page, bid * 0.997);
  await page.click('#menu [data-q="buy_limit"]');
  const want = await page.evaluate((price) => window.__t.chkPend('XAUUSD', 'buy_limit', price, null, null, null, 0.1), p);
  assert.ok(want, 'the check refuses on a breached account');
  assert.equal(await page.textContent('#toast'), want);
  assert.match(await page.getAttribute('#toast', 'class'), /bad/);
  assert.equal(await page.evaluate(() => window.__t.ORD.length), before + 1);
});

test('the alert row sets an alert at the price; the line row reaches the drawing room', async () => {
  const page = await open();
  const { ask } = await prices(page);
  await menuAtPrice(page, ask * 1.003);
  const p = Number(await page.getAttribute('#menu [data-qa]', 'data-qa'));
  const n = await page.evaluate(() => window.__t.ALERTS.length);
  await page.click('#menu [data-qa]');
  const al = await page.evaluate(() => window.__t.ALERTS.at(-1));
  assert.equal(await page.evaluate(() => window.__t.ALERTS.length), n + 1);
  assert.deepEqual([al.sym, al.price], ['XAUUSD', p]);

  await menuAtPrice(page, ask * 1.003);
  const drawings = await page.evaluate(() => window.__t.S.draw.length);
  await page.click('#menu [data-qh]');
  const hasRoom = await page.evaluate(() => typeof window.__t.newDraw === 'function');
  const after = await page.evaluate(() => window.__t.S.draw.map((d) => [d.type, d.pts[0].p]));
  if (hasRoom) assert.deepEqual(after.at(-1), ['hline', p]);
  else assert.equal(after.length, drawings, 'without the drawing room the row changes nothing');
  assert.equal(await page.isHidden('#menu'), true);
  assert.deepEqual(page.errors, []);
});

test('zoom steps: 50 px in gives 60, 1.2 px out gives 1, 10 px in gives 13', async () => {
  const page = await open();
  const { ask } = await prices(page);
  for (const [from, row, want] of [[50, 'zin', 60], [1.2, 'zout', 1], [10, 'zin', 13]]) {
    await page.evaluate((bs) => window.__t.chart.timeScale().applyOptions({ barSpacing: bs }), from);
    await frames(page);
    await menuAtPrice(page, ask);
    await page.click(`#menu [data-cm="${row}"]`);
    await frames(page);
    const got = await page.evaluate(() => window.__t.chart.timeScale().options().barSpacing);
    assert.ok(Math.abs(got - want) < 1e-9, `${from} ${row}: ${got}`);
  }
});

test('a right click on the price axis opens no menu and no browser menu', async () => {
  const page = await open();
  const box = await page.locator('#cw').boundingBox();
  const w = await page.evaluate(() => window.__t.chart.timeScale().width());
  await page.evaluate(() => document.addEventListener('contextmenu', (e) => { window.__cm = e.defaultPrevented; }));
  await page.mouse.click(box.x + w + 10, box.y + 200, { button: 'right' });
  await page.waitForFunction(() => window.__cm !== undefined);
  const prevented = await page.evaluate(() => window.__cm);
  assert.equal(prevented, true);
  assert.equal(await page.isHidden('#menu'), true);
});

test('switch rows flip the stored property and the chart follows', async () => {
  const page = await open();
  const { ask } = await prices(page);
  const cases = [['grid', () => window.__t.chart.options().grid.vertLines.visible, false],
    ['shift', () => window.__t.chart.timeScale().options().rightOffset, 1],
    ['sep', () => window.__t.CP.sep, true]];
  for (const [row, read, want] of cases) {
    await menuAtPrice(page, ask);
    assert.equal(await page.$eval(`#menu [data-cm="${row}"] .tg`, (e) => e.classList.contains('on')), row !== 'sep');
    await page.click(`#menu [data-cm="${row}"]`);
    assert.equal(await page.evaluate(read), want, row);
    const stored = await page.evaluate((k) => JSON.parse(localStorage.getItem('qzt_cprops'))[k], row);
    assert.equal(stored, row === 'shift' ? false : want, `${row} stored`);
  }
  await menuAtPrice(page, ask);
  await page.click('#menu [data-cm="vol"]');
  assert.deepEqual(await page.evaluate(() => window.__t.S.inds.map((i) => i.k)), ['vol']);
});

test('the top-bar margin and auto-scroll buttons flip, store and say so', async () => {
  const page = await open();
  await page.click('#shiftBtn');
  assert.equal(await page.getAttribute('#shiftBtn', 'aria-pressed'), 'false');
  assert.equal(await page.textContent('#toast'), "Grafik o'ng chetgacha".replace(/'/g, 'ʻ'));
  await page.click('#autoBtn');
  assert.equal(await page.getAttribute('#autoBtn', 'aria-pressed'), 'false');
  assert.equal(await page.textContent('#toast'), 'Avtomatik aylantirish oʻchirildi');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_cprops')));
  assert.deepEqual([stored.shift, stored.auto], [false, false]);
});

const snapshot = (page) => page.evaluate(() => {
  const out = {};
  for (let i = 0; i < localStorage.length; i++) out[localStorage.key(i)] = localStorage.getItem(localStorage.key(i));
  const o = window.__t.chart.options();
  return { out, bg: o.layout.background.color, grid: o.grid.vertLines.visible, type: window.__t.S.type,
    hist: window.__t.S.hist, inds: window.__t.S.inds.length };
});

test('F8 opens the dialog; the preview follows every change and Cancel leaves storage and chart as they were', async () => {
  const page = await open();
  await page.click('#cw', { position: { x: 200, y: 200 } });
  const before = await snapshot(page);
  await page.keyboard.press('F8');
  assert.equal(await page.isVisible('#genM'), true);
  assert.equal(await page.textContent('#gTitle'), 'Xususiyatlar — XAUUSD,H1');
  assert.equal(await page.getAttribute('#genM .mbox', 'style'), 'width: min(600px, 100%);');
  await page.selectOption('#gBody [data-cpk="type"]', 'hollow');
  await page.click('#gBody [data-cptab="col"]');
  await page.locator('#gBody [data-cpc="bg"]').evaluate((el) => {
    el.value = '#102030';
    el.dispatchEvent(new Event('input', { bubbles: true }));
  });
  assert.equal(await page.getAttribute('#cpPrev svg > rect', 'fill'), '#102030');
  await page.click('#gBody [data-cptab="show"]');
  await page.uncheck('#gBody [data-cpk="grid"]');
  assert.equal(await page.locator('#cpPrev line[x2="520"][y2="24"]').count(), 0);
  await page.check('#gBody [data-cpk="vol"]');
  assert.deepEqual(await snapshot(page), before, 'nothing applied before OK');
  await page.click('#gFoot [data-act="closeG"]');
  assert.equal(await page.isHidden('#genM'), true);
  assert.deepEqual(await snapshot(page), before);
  assert.equal(await page.getAttribute('#genM .mbox', 'style'), '');
  // The last tab stays for the next opening, on a fresh copy.
  await page.keyboard.press('F8');
  assert.equal(await page.getAttribute('#gBody [data-cptab="show"]', 'aria-pressed'), 'true');
  assert.equal(await page.isChecked('#gBody [data-cpk="grid"]'), true);
  assert.deepEqual(page.errors, []);
});

test('OK stores the properties and applies them with type, history and volume', async () => {
  const page = await open();
  await page.evaluate(() => window.__t.propsDlg());
  await page.selectOption('#gBody [data-cpk="type"]', 'hollow');
  await page.selectOption('#gBody [data-cpk="scale"]', '1');
  await page.click('#gBody [data-cptab="show"]');
  await page.uncheck('#gBody [data-cpk="grid"]');
  await page.check('#gBody [data-cpk="wm"]');
  await page.check('#gBody [data-cpk="vol"]');
  await page.click('#gOk');
  assert.equal(await page.isHidden('#genM'), true);
  const got = await page.evaluate(() => {
    const o = window.__t.chart.options();
    return { stored: JSON.parse(localStorage.getItem('qzt_cprops')), type: window.__t.S.type, grid: o.grid.vertLines.visible,
      wm: [o.watermark.visible, o.watermark.text], mode: window.__t.chart.priceScale('right').options().mode,
      inds: window.__t.S.inds.map((i) => i.k) };
  });
  assert.deepEqual([got.stored.grid, got.stored.wm, got.stored.scale], [false, true, 1]);
  assert.equal(typeof got.stored.scale, 'number');
  assert.deepEqual([got.type, got.grid, got.wm, got.mode, got.inds], ['hollow', false, [true, 'XAUUSD'], 1, ['vol']]);
});

for (const [lang, full] of [['en', 'At most 100 indicators on a chart'], ['uz', 'Grafikda koʻpi bilan 100 ta indikator']]) {
  test(`${lang}: the volume switch of a chart full of indicators says why it adds none, in the dialog and the menu`, async () => {
    const inds = JSON.stringify(Array.from({ length: 100 }, () => ({ k: 'sma' })));
    const page = await open({ qzlang: lang, qzt_inds: inds });
    const toast = () => page.$eval('#toast', (el) => (el.classList.contains('show') ? el.textContent : ''));
    await page.evaluate(() => window.__t.propsDlg());
    await page.click('#gBody [data-cptab="show"]');
    await page.check('#gBody [data-cpk="vol"]');
    await page.click('#gOk');
    assert.equal(await toast(), full);
    await page.$eval('#toast', (el) => el.classList.remove('show'));
    const ask = await page.evaluate(() => window.__t.ask('XAUUSD'));
    await menuAtPrice(page, ask);
    await page.click('#menu [data-cm="vol"]');
    assert.equal(await toast(), full);
    assert.equal(await page.evaluate(() => window.__t.S.inds.filter((i) => i.k === 'vol').length), 0);
    assert.deepEqual(page.errors, []);
  });
}

test('OK with the storage full says the properties were not saved; once space is free OK stores them', async () => {
  const page = await open({ qzlang: 'en' });
  assert.equal(await fillStorage(page), true, 'the storage is full');
  const ok = async (grid) => {
    await page.evaluate(() => window.__t.propsDlg());
    await page.click('#gBody [data-cptab="show"]');
    await page.setChecked('#gBody [data-cpk="grid"]', grid);
    await page.click('#gOk');
  };
  await ok(false);
  assert.deepEqual(await page.$eval('#toast', (el) => [el.textContent, el.classList.contains('bad')]),
    ["Not saved: the browser's storage is full or refused the write.", true]);
  assert.equal(await page.evaluate(() => window.__t.chart.options().grid.vertLines.visible), false, 'the chart shows them all the same');
  await freeStorage(page);
  await page.evaluate(() => { document.querySelector('#toast').textContent = ''; });
  await ok(true);
  assert.equal(await page.$eval('#toast', (el) => el.textContent), '');
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_cprops')).grid), true);
});

test('colour schemes: a scheme, then one colour changed, shows the user scheme; the theme scheme clears every override', async () => {
  const page = await open();
  await page.evaluate(() => window.__t.propsDlg());
  await page.click('#gBody [data-cptab="col"]');
  const scheme = () => page.$eval('#gBody [data-cpk="scheme"]', (el) => [el.value, el.options[0].value]);
  assert.deepEqual(await scheme(), ['theme', 'theme']);
  await page.selectOption('#gBody [data-cpk="scheme"]', 'black');
  assert.deepEqual(await scheme(), ['black', 'theme']);
  assert.equal(await page.inputValue('#gBody [data-cpc="bg"]'), '#000000');
  await page.locator('#gBody [data-cpc="up"]').evaluate((el) => {
    el.value = '#123456';
    el.dispatchEvent(new Event('change', { bubbles: true }));
  });
  assert.deepEqual(await scheme(), ['', '']);
  assert.equal(await page.textContent('#gBody [data-cpk="scheme"] option[value=""]'), 'Foydalanuvchi sxemasi');
  await page.click('#gOk');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_cprops')).col);
  assert.equal(stored.bg, '#000000');
  assert.equal(stored.up, '#123456');
  assert.equal(await page.evaluate(() => window.__t.chart.options().layout.background.color), '#000000');
  await page.evaluate(() => window.__t.propsDlg());
  await page.selectOption('#gBody [data-cpk="scheme"]', 'theme');
  await page.click('#gOk');
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_cprops')).col), {});
  assert.equal(await page.evaluate(() => window.__t.chart.options().layout.background.color), '#09152D');
});

test('"Asl holiga" resets the copy with trade history on and volume kept; nothing applies before OK', async () => {
  const page = await open({ qzt_inds: '[{"k":"vol"}]', qzt_cprops: '{"grid":false,"wm":true}' });
  await page.evaluate(() => { window.__t.S.hist = false; window.__t.propsDlg(); });
  await page.click('#pdReset');
  await page.click('#gBody [data-cptab="show"]');
  assert.equal(await page.isChecked('#gBody [data-cpk="hist"]'), true);
  assert.equal(await page.isChecked('#gBody [data-cpk="vol"]'), true);
  assert.equal(await page.isChecked('#gBody [data-cpk="grid"]'), true);
  assert.equal(await page.evaluate(() => window.__t.chart.options().grid.vertLines.visible), false);
  await page.click('#gOk');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.hist, window.__t.CP.grid, window.__t.CP.wm,
    window.__t.S.inds.map((i) => i.k)]), [true, true, false, ['vol']]);
});

test('stored properties with bad values start with their defaults; none reaches markup', async () => {
  const page = await open({ qzt_cprops: JSON.stringify({ grid: 'x', scale: 9, col: { bg: 'red', txt: '"><img src=x onerror="window.__hit=1">',
    up: '#ABCDEF' } }) });
  const got = await page.evaluate(() => ({ cp: window.__t.CP, grid: window.__t.chart.options().grid.vertLines.visible }));
  assert.deepEqual([got.cp.grid, got.cp.scale, got.cp.col, got.grid], [true, 0, { up: '#ABCDEF' }, true]);
  await page.evaluate(() => window.__t.propsDlg());
  await page.click('#gBody [data-cptab="col"]');
  assert.equal(await page.evaluate(() => window.__hit), undefined);
  assert.deepEqual(page.errors, []);
});

test('period separators mark the first bar of each UTC+5 day on an hourly chart, at its left edge', async () => {
  const page = await open({ qzt_cprops: '{"sep":true}' });
  const got = await page.evaluate(() => {
    const h = window.__t;
    const w = h.chart.timeScale().width();
    const xs = [...h.sepSVG(w, 400).matchAll(/x1="([^"]+)"/g)].map((m) => Number(m[1]));
    const day = (b) => new Date((b.time + 5 * 3600) * 1000).toISOString().slice(0, 10);
    const want = [];
    h.S.bars.forEach((b, i) => {
      if (i === 0 || day(b) === day(h.S.bars[i - 1])) return;
      const x = h.xOf(b.time);
      if (x !== null && x >= 0 && x <= w) want.push(x);
    });
    return { xs, want };
  });
  assert.ok(got.want.length > 2, `${got.want.length} days in view`);
  assert.deepEqual(got.xs, got.want);
});

test('in English the menu, the dialog and its tabs are translated', async () => {
  const page = await open({ qzlang: 'en' });
  const { ask } = await prices(page);
  await menuAtPrice(page, ask);
  const text = await page.textContent('#menu');
  for (const word of ['Set alert', 'Chart type', 'Grid', 'Zoom out', 'Properties']) assert.ok(text.includes(word), word);
  await page.keyboard.press('Escape');
  await page.keyboard.press('F8');
  assert.equal(await page.textContent('#gTitle'), 'Properties — XAUUSD,H1');
  assert.equal(await page.textContent('#gBody [data-cptab="col"]'), 'Colors');
  assert.equal(await page.textContent('#pdReset'), 'Reset');
});

test('the history, ask-line and auto-scroll rows flip their switch; the top bar and storage follow', async () => {
  const page = await open();
  const { ask } = await prices(page);
  const read = () => page.evaluate(() => ({ hist: window.__t.S.hist, ask: window.__t.CP.ask, auto: window.__t.CP.auto,
    histBtn: document.querySelector('#histBtn').getAttribute('aria-pressed'),
    autoBtn: document.querySelector('#autoBtn').getAttribute('aria-pressed'),
    stored: JSON.parse(localStorage.getItem('qzt_cprops') ?? '{}') }));
  const start = await read();
  assert.deepEqual([start.ask, start.auto], [false, true]);
  for (const row of ['hist', 'ask', 'auto']) {
    await menuAtPrice(page, ask);
    await page.click(`#menu [data-cm="${row}"]`);
    assert.equal(await page.isHidden('#menu'), true, `${row} closes the menu`);
    assert.equal((await read())[row], !start[row], row);
  }
  const end = await read();
  assert.deepEqual([end.histBtn, end.autoBtn], [String(!start.hist), 'false']);
  assert.deepEqual([end.stored.ask, end.stored.auto], [true, false]);
  assert.deepEqual(page.errors, []);
});

test('the type and timeframe rows open their submenu, whose entries switch the chart', async () => {
  const page = await open();
  const { ask } = await prices(page);
  const cases = [['type', '[data-type="line"]', () => window.__t.S.type, 'line'],
    ['tf', '[data-tfp="15m"]', () => window.__t.S.tf, '15m']];
  for (const [row, entry, read, want] of cases) {
    await menuAtPrice(page, ask);
    await page.click(`#menu [data-cm="${row}"]`);
    await page.waitForSelector(`#menu ${entry}`);
    await page.click(`#menu ${entry}`);
    assert.equal(await page.evaluate(read), want, row);
    assert.equal(await page.isHidden('#menu'), true);
  }
  assert.deepEqual(page.errors, []);
});

test('the indicator, picture and properties rows open their dialogs', async () => {
  const page = await open();
  const { ask } = await prices(page);
  const cases = [['[data-qi]', '#indM', null, '#ilist [data-iadd]'],
    ['[data-cm="shot"]', '#genM', 'Grafik rasmi', '#gBody .shot[src^="data:image/png"]'],
    ['[data-cm="props"]', '#genM', 'Xususiyatlar — XAUUSD,H1', '#gBody [data-cptab]']];
  for (const [row, dialog, title, content] of cases) {
    await menuAtPrice(page, ask);
    await page.click(`#menu ${row}`);
    await page.waitForSelector(dialog, { state: 'visible' });
    await page.waitForSelector(content);
    if (title) assert.equal(await page.textContent('#gTitle'), title, row);
    assert.equal(await page.isHidden('#menu'), true);
    await page.keyboard.press('Escape');
    await page.waitForSelector(dialog, { state: 'hidden' });
  }
  assert.deepEqual(page.errors, []);
});

// Every checkbox of the general and show tabs: where its value lands once OK is pressed.
const BOXES = [['gen', 'shift', 'CP'], ['gen', 'auto', 'CP'], ['gen', 'fix', 'CP'], ['gen', 'cmag', 'CP'],
  ['gen', 'magnet', 'S'], ['show', 'ohlc', 'CP'], ['show', 'name', 'CP'], ['show', 'qt', 'CP'], ['show', 'bid', 'CP'],
  ['show', 'ask', 'CP'], ['show', 'sep', 'CP'], ['show', 'grid', 'CP'], ['show', 'hist', 'S'], ['show', 'lvl', 'CP'],
  ['show', 'cd', 'CP'], ['show', 'wm', 'CP']];

test('each checkbox of the properties dialog flips its own setting on OK and no other', async () => {
  const page = await open();
  const state = () => page.evaluate(() => ({ ...window.__t.CP, magnet: window.__t.S.magnet, hist: window.__t.S.hist }));
  for (const [tab, key] of BOXES) {
    const before = await state();
    await page.keyboard.press('F8');
    await page.click(`#gBody [data-cptab="${tab}"]`);
    await page.click(`#gBody [data-cpk="${key}"]`);
    await page.click('#gOk');
    const after = await state();
    assert.equal(after[key], !before[key], key);
    for (const [, other] of BOXES) if (other !== key) assert.equal(after[other], before[other], `${key} leaves ${other}`);
  }
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_cprops')));
  assert.deepEqual([stored.fix, stored.cmag, stored.lvl], [true, true, false]);
  assert.deepEqual(page.errors, []);
});

test('each colour field of the properties dialog sets its colour on OK; the general tab comes back', async () => {
  const page = await open();
  await page.keyboard.press('F8');
  await page.click('#gBody [data-cptab="col"]');
  const keys = await page.$$eval('#gBody [data-cpc]', (els) => els.map((el) => el.dataset.cpc));
  assert.deepEqual(keys, ['bg', 'txt', 'grid', 'up', 'dn', 'wu', 'wd', 'line', 'bidc', 'askc', 'sepc', 'cross']);
  const want = Object.fromEntries(keys.map((k, i) => [k, `#10${String(i).padStart(2, '0')}30`]));
  for (const k of keys) await page.fill(`#gBody [data-cpc="${k}"]`, want[k]);
  await page.click('#gBody [data-cptab="gen"]');
  assert.equal(await page.getAttribute('#gBody [data-cptab="gen"]', 'aria-pressed'), 'true');
  assert.equal(await page.locator('#gBody [data-cpk="type"]').count(), 1);
  await page.click('#gOk');
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_cprops')).col), want);
  assert.equal(await page.evaluate(() => window.__t.chart.options().layout.background.color), want.bg);
  assert.deepEqual(page.errors, []);
});

test('each of the four quick order rows places its type at the clicked price', async () => {
  const page = await open();
  const { ask, bid } = await prices(page);
  // [price, the row pressed]: above the market the stop buy and the limit sell, below it the others.
  const cases = [[ask * 1.002, 'buy_stop'], [ask * 1.002, 'sell_limit'], [bid * 0.998, 'buy_limit'], [bid * 0.998, 'sell_stop']];
  await page.click('#tabs [data-tab="ord"]');
  const count = () => page.evaluate(() => window.__t.ORD.length);
  const start = await count();
  for (const [p, type] of cases) {
    await menuAtPrice(page, p);
    const at = Number(await page.getAttribute(`#menu [data-q="${type}"]`, 'data-p'));
    await page.click(`#menu [data-q="${type}"]`);
    const ord = await page.evaluate(() => window.__t.ORD.at(-1));
    assert.deepEqual([ord.type, ord.price, ord.lots], [type, at, 0.1], `${type}: ${await page.textContent('#toast')}`);
    // An order without a stop-loss takes the open-risk room: it goes before the next is placed.
    assert.equal(await count(), start + 1);
    await page.click(`#tbl [data-cancel="${ord.id}"]`);
    assert.equal(await count(), start);
  }
  assert.deepEqual(page.errors, []);
});
