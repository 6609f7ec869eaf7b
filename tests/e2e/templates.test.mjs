// Chart templates in Chromium: the built-in ones from the chart menu, saving by name with the
// letter-case rule, deleting, the default for a new chart tab, stored templates read with their
// checks, and two windows saving in turn.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { fillStorage, freeStorage, heldWindow, newWindowContext, scrollMenuTo, sees, openHeld as openWorkspace } from './lib/workspace.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

const openHeld = (storage, opts) => openWorkspace(s, T, storage, opts);

const kinds = (page) => page.evaluate(() => window.__t.S.inds.map((i) => i.k));
const toastText = (page) => page.$eval('#toast', (el) => (el.classList.contains('show') ? el.textContent : ''));
const storedTpls = (page) => page.evaluate(() => ({
  list: JSON.parse(localStorage.getItem('qzt_tpls')), def: JSON.parse(localStorage.getItem('qzt_tplDef')),
}));

async function templateMenu(page) {
  await page.click('#cw', { button: 'right', position: { x: 300, y: 200 } });
  await page.click('#menu [data-cm="tpl"]');
  await page.waitForSelector('#menu .tplrow');
}

async function saveAs(page, name, asDefault = false) {
  await templateMenu(page);
  await page.click('#menu [data-cm="tplsave"]');
  await page.clock.runFor(30);
  await page.waitForFunction(() => document.activeElement?.id === 'tplName');
  await page.fill('#tplName', name);
  if (asDefault) await page.check('#tplDefChk');
  await page.keyboard.press('Enter');
}

const menuRows = (page) => page.$$eval('#menu .tplrow', (rows) => rows.map((r) => [
  r.querySelector('.tpln').dataset.tid, r.querySelector('.tpln span').textContent,
  r.querySelector('[data-cm="tpls"]').classList.contains('on'), Boolean(r.querySelector('[data-cm="tpld"]'))]));

test('built-in templates set the indicators and reset every property and colour, and leave drawings and instrument', async () => {
  const page = await openHeld({ qzlang: 'en' });
  const defaults = await page.evaluate(() => structuredClone(window.__t.CP));
  await page.evaluate(() => {
    const { CP } = window.__t;
    CP.grid = false;
    CP.sep = true;
    CP.col = { up: '#123456' };
  });
  const kept = () => page.evaluate(() => JSON.stringify([window.__t.S.draw, window.__t.S.sym, window.__t.S.tf]));
  const before = await kept();
  await templateMenu(page);
  assert.deepEqual((await menuRows(page)).map(([id, , on, del]) => [id, on, del]),
    [['b1', false, false], ['b2', false, false], ['b3', false, false]], 'built-in rows: no default, no delete mark');
  await page.evaluate(() => { window.__t.S.type = 'line'; });
  await page.click('#menu [data-tid="b3"].tpln');
  assert.deepEqual(await kinds(page), ['rsi', 'macd']);
  assert.equal(await toastText(page), 'Template applied: Oscillator: RSI 14 + MACD');
  assert.equal(await page.evaluate(() => window.__t.S.type), 'candle');
  assert.deepEqual(await page.evaluate(() => window.__t.CP), defaults, 'properties and colours back to the defaults');
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('qzt_cprops'))), defaults);
  await templateMenu(page);
  await page.click('#menu [data-tid="b2"].tpln');
  const b2 = await page.evaluate(() => window.__t.S.inds.map((i) => [i.k, i.p.len ?? i.p.ma, i.c[0], i.w[0]]));
  assert.deepEqual(b2, [['ema', 21, '#D1B062', 1.5], ['ema', 50, '#7FA3D6', 1.5], ['vol', 20, b2[2][2], b2[2][3]]]);
  await templateMenu(page);
  await page.click('#menu [data-tid="b1"].tpln');
  assert.deepEqual(await kinds(page), []);
  assert.equal(await kept(), before, 'drawings, instrument and timeframe untouched');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a menu of 5,000 saved templates draws the rows in view; a far one scrolled to is starred in place, applied and deleted', async () => {
  const list = Array.from({ length: 5000 }, (_, i) => ({ id: `u${T + i}`, name: `T${i}`, cp: null, type: 'candle',
    inds: i === 4321 ? [{ k: 'rsi' }] : [] }));
  const page = await openHeld({ qzlang: 'en', qzt_tpls: JSON.stringify(list) });
  await templateMenu(page);
  const top = await menuRows(page);
  assert.ok(top.length < 300, `rows drawn at the top: ${top.length}`);
  assert.deepEqual(top.slice(0, 4).map(([id]) => id), ['b1', 'b2', 'b3', `u${T}`]);
  const far = `[data-tid="u${T + 4321}"]`;
  const at = await scrollMenuTo(page, '.tplrow', 3 + 4321, `${far}.tpln`);
  assert.equal(at.rows, 5003, 'the scroll range holds every template');
  // The star rebuilds the menu where it stands: the far row is still drawn, now the default.
  await page.click(`#menu ${far}[data-cm="tpls"]`);
  assert.equal(await toastText(page), 'Default template: T4321');
  await page.waitForSelector(`#menu ${far}[data-cm="tpls"].on`);
  await page.click(`#menu ${far}.tpln`);
  assert.deepEqual(await kinds(page), ['rsi']);
  assert.equal(await toastText(page), 'Template applied: T4321');
  await templateMenu(page);
  await scrollMenuTo(page, '.tplrow', 3 + 4321, `${far}[data-cm="tpld"]`);
  await page.click(`#menu ${far}[data-cm="tpld"]`);
  const st = await storedTpls(page);
  assert.equal(st.list.length, 4999);
  assert.ok(!st.list.some((tp) => tp.name === 'T4321') && st.list[4321].name === 'T4322', 'only that template went');
  assert.equal(st.def, null, 'the deleted default is no default');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('at 1,000 saved templates a new name is refused and says why; a save under a name kept replaces it', async () => {
  const list = Array.from({ length: 1000 }, (_, i) => ({ id: `u${T + i}`, name: `T${i}`, cp: null, type: 'candle', inds: [] }));
  const page = await openHeld({ qzlang: 'en', qzt_tpls: JSON.stringify(list) });
  await saveAs(page, 'One more', true);
  assert.equal(await toastText(page), 'At most 1000 templates: delete one before saving a new one');
  let st = await storedTpls(page);
  assert.equal(st.list.length, 1000);
  assert.equal(st.def, null, 'no default is set for a template not saved');
  await page.evaluate(() => window.__t.addInd('rsi'));
  await saveAs(page, 't7');
  assert.equal(await toastText(page), 'Template saved: t7');
  st = await storedTpls(page);
  assert.equal(st.list.length, 1000);
  assert.deepEqual([st.list[7].id, st.list[7].name, st.list[7].inds.at(-1).k], [`u${T + 7}`, 't7', 'rsi']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('saving by name: a name of other letter case replaces its template, a blank name saves nothing', async () => {
  const page = await openHeld();
  await templateMenu(page);
  await page.click('#menu [data-cm="tplsave"]');
  await page.clock.runFor(30);
  await page.waitForFunction(() => document.activeElement?.id === 'tplName');
  assert.equal(await page.$eval('#tplName', (el) => el.value), 'Mening shablonim 1');
  assert.equal(await page.$eval('#genM .mbox', (el) => el.style.width), 'min(440px, 100%)');
  await page.fill('#tplName', '   ');
  await page.keyboard.press('Enter');
  assert.equal(await toastText(page), 'Shablon nomini kiriting');
  assert.equal(await page.$eval('#genM', (el) => el.hidden), true);
  assert.equal(await page.$eval('#genM .mbox', (el) => el.style.width), '', 'the width goes back with the dialog');
  assert.equal((await storedTpls(page)).list, null);

  await page.evaluate(() => { for (const i of [...window.__t.S.inds]) window.__t.removeInd(i.id); window.__t.addInd('rsi'); });
  await saveAs(page, 'TREND');
  const first = (await storedTpls(page)).list;
  assert.deepEqual(first.map((tp) => [tp.name, tp.inds.map((i) => i.k)]), [['TREND', ['rsi']]]);
  await saveAs(page, 'Toza grafik (faqat shamlar)');
  await page.evaluate(() => window.__t.addInd('macd'));
  await saveAs(page, 'Trend', true);
  const st = await storedTpls(page);
  assert.deepEqual(st.list.map((tp) => [tp.id, tp.name, tp.inds.map((i) => i.k)]),
    [[first[0].id, 'Trend', ['rsi', 'macd']], [st.list[1].id, 'Toza grafik (faqat shamlar)', ['rsi']]],
    'the old id and place are kept; a built-in name never clashes');
  assert.equal(st.def, first[0].id);

  await templateMenu(page);
  const rows = await menuRows(page);
  assert.deepEqual(rows.slice(3).map(([id, name, on, del]) => [id, name, on, del]),
    [[first[0].id, 'Trend', true, true], [st.list[1].id, 'Toza grafik (faqat shamlar)', false, true]]);
  await page.click(`#menu [data-cm="tpld"][data-tid="${first[0].id}"]`);
  assert.equal(await page.$eval('#menu', (el) => el.hidden), false, 'the menu is built again in place');
  const after = await storedTpls(page);
  assert.deepEqual([after.list.length, after.def], [1, null], 'deleting the default clears it');
  assert.deepEqual((await menuRows(page)).map((r) => r[2]), [false, false, false, false]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a template save the full storage refuses says so and sets no default; after space is freed it is stored', async () => {
  const page = await openHeld({ qzlang: 'en' });
  assert.equal(await fillStorage(page), true, 'the storage is full');
  await saveAs(page, 'Mine', true);
  assert.deepEqual(await page.$eval('#toast', (el) => [el.textContent, el.classList.contains('bad')]),
    ["Not saved: the browser's storage is full or refused the write.", true]);
  assert.deepEqual(await storedTpls(page), { list: null, def: null });
  await templateMenu(page);
  assert.equal((await menuRows(page)).length, 3, 'the refused template is not offered');
  await page.keyboard.press('Escape');
  await freeStorage(page);
  await saveAs(page, 'Mine', true);
  assert.equal(await toastText(page), 'Template saved: Mine');
  const st = await storedTpls(page);
  assert.deepEqual([st.list.map((tp) => tp.name), st.def], [['Mine'], st.list[0].id]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the star sets and clears the default, and a new chart tab takes it', async () => {
  const page = await openHeld({ qzlang: 'en' });
  await templateMenu(page);
  await page.click('#menu [data-cm="tpls"][data-tid="b3"]');
  assert.equal(await toastText(page), 'Default template: Oscillator: RSI 14 + MACD');
  assert.deepEqual((await menuRows(page)).map((r) => r[2]), [false, false, true]);
  assert.equal((await storedTpls(page)).def, 'b3');
  await page.click('#menu [data-cm="tpls"][data-tid="b3"]');
  assert.equal((await storedTpls(page)).def, null);
  await page.click('#menu [data-cm="tpls"][data-tid="b1"]');
  await page.keyboard.press('Escape');
  await page.evaluate(() => window.__t.addInd('ema'));
  await page.clock.runFor(10);
  await page.click('#ctAdd');
  assert.deepEqual(await kinds(page), [], 'the new tab has the default look');
  await page.click('#ctabs [data-cti="0"]');
  assert.ok((await kinds(page)).includes('ema'), 'the first tab gets its own look back');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('stored templates are checked when read, a repeated or built-in id taking a free one, and two windows saving in turn keep both', async () => {
  const junk = [null, { id: 'b1', name: 'fake built-in' }, { id: 'u1', name: '' }, { id: 5, name: 'x' },
    { id: 'u2', name: 'Kept', type: 'pie', cp: 'red', inds: [{ k: 'rsi' }, 7, { k: 'nosuch' }] }, { id: 'u2', name: 'again' }];
  const context = await newWindowContext(s);
  await context.addInitScript((list) => {
    if (!localStorage.getItem('qzt_tpls')) localStorage.setItem('qzt_tpls', JSON.stringify(list));
  }, junk);
  const open = () => heldWindow(context, s.url, T);
  const a = await open();
  await templateMenu(a);
  assert.deepEqual((await menuRows(a)).map((r) => r[0]), ['b1', 'b2', 'b3', 'b1-2', 'u2', 'u2-2']);
  await a.click('#menu .tpln[data-tid="u2"]');
  assert.deepEqual(await kinds(a), ['rsi']);
  const b = await open();
  await templateMenu(b);
  await b.keyboard.press('Escape');
  await saveAs(a, 'From A');
  await sees(b, 'qzt_tpls', (v) => v?.length === 4);
  await saveAs(b, 'From B');
  await sees(a, 'qzt_tpls', (v) => v?.length === 5);
  assert.deepEqual((await storedTpls(a)).list.slice(0, 3).map((tp) => [tp.id, tp.name]),
    [['b1-2', 'fake built-in'], ['u2', 'Kept'], ['u2-2', 'again']]);
  assert.deepEqual((await storedTpls(a)).list.map((tp) => tp.name), ['fake built-in', 'Kept', 'again', 'From A', 'From B']);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('two stored templates under one id are both listed and applied, and a save stores both', async () => {
  const list = [{ id: 'u5', name: 'Momentum', cp: null, type: 'candle', inds: [{ k: 'rsi' }] },
    { id: 'u5', name: 'Trend', cp: null, type: 'candle', inds: [{ k: 'macd' }] }];
  const page = await openHeld({ qzlang: 'en', qzt_clean1: 'true', qzt_tpls: JSON.stringify(list) });
  await templateMenu(page);
  assert.deepEqual((await menuRows(page)).slice(3).map((r) => r.slice(0, 2)), [['u5', 'Momentum'], ['u5-2', 'Trend']]);
  await page.click('#menu .tpln[data-tid="u5-2"]');
  assert.deepEqual(await kinds(page), ['macd']);
  await saveAs(page, 'Third');
  assert.deepEqual((await storedTpls(page)).list.map((tp) => [tp.name, tp.inds.map((i) => i.k)]),
    [['Momentum', ['rsi']], ['Trend', ['macd']], ['Third', ['macd']]]);
  assert.deepEqual((await storedTpls(page)).list.slice(0, 2).map((tp) => tp.id), ['u5', 'u5-2']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
