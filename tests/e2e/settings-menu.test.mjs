// The settings menu in Chromium: its rows and switches, the test-account code dialog, the
// shortcut list, the account switches, and the trash menu of the tool strip.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
const CODE = 'PELKA372R';
let s;
before(async () => { s = await session(); });
after(() => s.close());

// Texts as written in the source: the Uzbek display turns "'" into its own marks.
const plain = (v) => {
  if (typeof v === 'string') return v.replace(/[\u02BB\u02BC]/g, "'");
  if (Array.isArray(v)) return v.map(plain);
  return v && typeof v === 'object' ? Object.fromEntries(Object.entries(v).map(([k, x]) => [k, plain(x)])) : v;
};

/** The open menu's rows: [text, switch state or "", aria-current]. */
const menuRows = async (page) => plain(await page.$$eval('#menu > *', (els) => els.map((el) => {
  if (el.tagName === 'HR') return ['—'];
  const tg = el.querySelector('.tg');
  return [el.textContent.trim(), tg ? String(tg.classList.contains('on')) : '', el.getAttribute('aria-current') ?? ''];
})));

const LANG_ROWS = [['Oʻzbekcha (lotin)', '', 'true'], ['Özbekça (yangi lotin)', '', 'false'],
  ['Ўзбекча (кирилл)', '', 'false'], ['Русский', '', 'false'], ['English', '', 'false']];

test('the settings menu: its rows in order, under the button, with the switches\' states', async () => {
  const page = await s.openSettled(T);
  await page.click('#setBtn');
  const btn = await page.$eval('#setBtn', (b) => b.getBoundingClientRect().toJSON());
  const box = await page.$eval('#menu', (m) => m.getBoundingClientRect().toJSON());
  assert.equal(Math.round(box.top), Math.round(btn.bottom + 6));
  assert.equal(Math.round(box.left), Math.round(Math.min(btn.right - 260, 1440 - box.width - 8)));
  assert.deepEqual(await menuRows(page), [
    ["Qorong'i mavzu", 'true', ''], ['Asboblar paneli', 'true', ''], ['Sevimli asboblar paneli', 'true', ''], ['—'],
    ['Til', '', ''], ...plain(LANG_ROWS), ['—'], ['Namuna hisobni tiklash', '', ''], ['Sinov kodi', '', ''],
    ['Namuna: dam olish kunlari ham savdo', 'false', ''], ['—'], ['Tez tugmalarCtrl + /', '', '']]);

  // Each switch flips its state, is stored, and leaves the menu open showing the new state.
  // [row, its place, read the state, the state wanted, the switch shown]
  const cases = [
    ['theme', 0, () => [document.body.classList.contains('light'), localStorage.getItem('qzt_light')], [true, 'true'], 'false'],
    ['tools', 1, () => [document.querySelector('#app').classList.contains('notools'), localStorage.getItem('qzt_showTools')],
      [true, 'false'], 'false'],
    ['fbar', 2, () => [document.querySelector('#fbar').hidden, JSON.parse(localStorage.getItem('qzt_fbar')).on], [true, false],
      'false'],
    ['wkdemo', 13, () => [window.__t.ACC.weekendDemo, localStorage.getItem('qzt_wkDemo')], [true, '1'], 'true'],
  ];
  for (const [name, at, read, want, shown] of cases) {
    await page.click(`#menu [data-setx="${name}"]`);
    assert.deepEqual(await page.evaluate(read), want, name);
    assert.equal(await page.$eval('#menu', (m) => m.hidden), false, `${name}: the menu stays open`);
    assert.equal((await menuRows(page))[at][1], shown, `${name}: the switch shows its new state`);
  }
  await page.click('#menu [data-setx="wkdemo"]');
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_wkDemo')), '0');

  await page.click('#menu [data-l="en"]');
  assert.deepEqual(await page.evaluate(() => [document.querySelector('#menu').hidden, document.documentElement.lang]), [true, 'en']);
  await page.click('#setBtn');
  const en = await menuRows(page);
  assert.deepEqual(en[0], ['Dark theme', 'false', '']);
  assert.deepEqual(en.slice(5, 10).map((r) => [r[0], r[2]]), plain([['Oʻzbekcha (lotin)', 'false'], ['Özbekça (yangi lotin)', 'false'],
    ['Ўзбекча (кирилл)', 'false'], ['Русский', 'false'], ['English', 'true']]), 'language names are never translated');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the tool column switch gives the chart the column\'s width and back', async () => {
  const page = await s.openSettled(T);
  const width = () => page.$eval('#chart', (el) => el.getBoundingClientRect().width);
  const before = await width();
  await page.click('#setBtn');
  await page.click('#menu [data-setx="tools"]');
  await page.clock.runFor(100);
  assert.equal(await page.$eval('.tools', (el) => getComputedStyle(el).display), 'none');
  assert.equal(Math.round(await width()), Math.round(before + 49));
  await page.click('#menu [data-setx="tools"]');
  await page.clock.runFor(100);
  assert.equal(Math.round(await width()), Math.round(before));
  await page.context().close();
});

test('the test account shows its own reset and the way out', async () => {
  const page = await s.openSettled(T, { qzt_sinov: '1' });
  await page.click('#setBtn');
  const texts = (await menuRows(page)).map((r) => r[0]);
  assert.deepEqual(texts.slice(11, 13), ['Sinov hisobini tiklash', 'Sinov hisobidan chiqish']);
  assert.ok(!texts.includes('Sinov kodi'));
  await Promise.all([page.waitForEvent('load'), page.click('#menu [data-setx="sinovoff"]')]);
  assert.deepEqual(await page.evaluate(() => [window.__t.ACC.kind, localStorage.getItem('qzt_sinov')]), ['reward', null]);
  await page.context().close();
});

test('the code dialog: a wrong code says so and changes nothing; the right one starts the test account', async () => {
  // The address carries "sinov=0": the entered code must win over it after the reload.
  const page = await s.open({ clock: T, query: '?sinov=0', hash: '#x' });
  await page.waitForFunction(() => window.__t);
  await page.click('#setBtn');
  await page.click('#menu [data-setx="sinov"]');
  const dlg = await page.evaluate(() => ({
    menu: document.querySelector('#menu').hidden, gen: document.querySelector('#genM').hidden,
    title: document.querySelector('#gTitle').textContent, text: document.querySelector('#gBody p').textContent,
    input: ['autocomplete', 'autocapitalize', 'spellcheck'].map((a) => document.querySelector('#sinovIn').getAttribute(a)),
    ok: document.querySelector('#sinovOk').textContent,
  }));
  assert.deepEqual(plain(dlg), { menu: true, gen: false, title: 'Sinov kodi', text: 'Ichki sinov uchun $100 000 lik hisob. Kodni kiriting.',
    input: ['off', 'characters', 'false'], ok: 'Kirish' });
  await page.waitForFunction(() => document.activeElement?.id === 'sinovIn');
  await page.keyboard.type('WRONG');
  await page.click('#sinovOk');
  assert.equal(plain(await page.textContent('#sinovMsg')), "Kod noto'g'ri");
  await page.keyboard.press('Enter');
  assert.deepEqual(await page.evaluate(() => [document.querySelector('#genM').hidden, localStorage.getItem('qzt_sinov'),
    window.__t.ACC.kind]), [false, null, 'reward'], 'the dialog stays, the account is unchanged');

  await page.fill('#sinovIn', `  ${CODE.toLowerCase()} `);
  await Promise.all([page.waitForEvent('load'), page.press('#sinovIn', 'Enter')]);
  await page.waitForFunction(() => window.__t);
  assert.deepEqual(await page.evaluate(() => [window.__t.ACC.kind, window.__t.ACC.balance, localStorage.getItem('qzt_sinov'),
    location.search, location.hash]), ['eval', 100000, '1', '', '#x']);
  assert.ok(await page.evaluate(() => localStorage.getItem('qzt_st1') !== null), 'the sample account was saved first');
  await page.context().close();
});

test('the shortcut list opens from the menu and with Ctrl+/, in its order', async () => {
  const page = await s.openSettled(T);
  const list = async () => plain(await page.$$eval('#gBody .kb > *', (els) => els.map((e) => e.textContent)));
  await page.click('#setBtn');
  await page.click('#menu [data-setx="keys"]');
  const rows = await list();
  assert.equal(rows.length, 34);
  assert.deepEqual(rows.slice(0, 6), ['Instrument qidirish', 'A–Z', 'Indikatorlar', '/', 'Bekor qilish', 'Ctrl+Z']);
  assert.deepEqual(rows.slice(-6), ['Simulyator: keyingi sham', 'Shift+→', 'Simulyator: ijro / pauza', 'Shift+↓',
    'Tez tugmalar', 'Ctrl+/']);
  assert.deepEqual(plain(await page.evaluate(() => [document.querySelector('#menu').hidden, document.querySelector('#gTitle').textContent,
    document.querySelector('#gFoot').innerHTML])), [true, 'Tez tugmalar', '']);
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#genM', (m) => m.hidden), true);
  await page.evaluate(() => window.__t.setLang('ru'));
  await page.keyboard.press('Control+/');
  assert.equal(await page.$eval('#genM', (m) => m.hidden), false);
  assert.deepEqual((await list()).slice(0, 2), ['Поиск инструмента', 'A–Z'], 'actions translated, keys as they are');
  await page.context().close();
});

const DRAW = (id, sym) => ({ id, sym, type: 'hline', pts: [{ t: T / 1000, p: 1 }], st: { c: '#D1B062', w: 1, ls: 'solid' } });

test('the trash menu: drawings of the instrument shown (undoable), the indicators (not undoable), or both', async () => {
  const page = await s.openSettled(T, { qzt_wid: '"tree"' });
  await page.evaluate((draws) => {
    window.__t.setSym('EURUSD');
    window.__t.S.draw = draws;
    window.__t.addInd('ema');
    window.__t.addInd('rsi');
  }, [DRAW(1, 'EURUSD'), DRAW(2, 'XAUUSD'), DRAW(3, 'EURUSD'), DRAW(4, 'XAUUSD')]);
  const btn = await page.$eval('#clearBtn', (b) => b.getBoundingClientRect().toJSON());
  await page.click('#clearBtn');
  const box = await page.$eval('#menu', (m) => m.getBoundingClientRect().toJSON());
  assert.equal(Math.round(box.left), Math.round(btn.right + 6));
  assert.equal(Math.round(box.top), Math.round(Math.min(btn.top - 60, 900 - box.height - 8)));
  assert.deepEqual(plain(await page.$$eval('#menu button', (bs) => bs.map((b) => [b.dataset.trash, b.textContent]))),
    [['draw', "Chizmalarni o'chirish"], ['ind', "Indikatorlarni o'chirish"], ['all', "Chizma va indikatorlarni o'chirish"]]);
  await page.click('#menu [data-trash="draw"]');
  const state = () => page.evaluate(() => ({ draw: window.__t.S.draw.map((d) => d.id), inds: window.__t.S.inds.length,
    sel: window.__t.S.sel, dirty: window.__t.layDirty(), log: window.__t.LOG[0].m, menu: document.querySelector('#menu').hidden,
    tree: document.querySelector('#widBody').textContent.includes("Chizma yo"), }));
  assert.deepEqual(plain(await state()), { draw: [2, 4], inds: 2, sel: null, dirty: true, log: "Chizmalar o'chirildi: EURUSD",
    menu: true, tree: true });
  await page.evaluate(() => window.__t.undo());
  assert.deepEqual((await state()).draw, [1, 2, 3, 4], 'undo brings the drawings back');

  await page.click('#clearBtn');
  await page.click('#menu [data-trash="ind"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.inds.length, window.__t.S.draw.length]), [0, 4]);
  await page.evaluate(() => window.__t.undo());
  assert.equal(await page.evaluate(() => window.__t.S.inds.length), 0, 'removing indicators cannot be undone');

  await page.evaluate(() => window.__t.addInd('ema'));
  await page.click('#clearBtn');
  await page.click('#menu [data-trash="all"]');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.inds.length, window.__t.S.draw.map((d) => d.id)]), [0, [2, 4]]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the reset row removes only the saved state of the account in use and starts it afresh', async () => {
  const saved = (bal) => JSON.stringify({ v: 1, bal, ds: bal, pos: [], ord: [], hist: [], al: [] });
  // [stored flags, key of the account in use, key of the other account]
  const cases = [[{}, 'qzt_st1', 'qzt_st1s'], [{ qzt_sinov: '1' }, 'qzt_st1s', 'qzt_st1']];
  for (const [flags, mine, other] of cases) {
    const page = await s.openSettled(T, { ...flags, [mine]: saved(12345), [other]: saved(23456) });
    assert.equal(await page.evaluate(() => window.__t.ACC.balance), 12345, `${mine} in use`);
    await page.click('#setBtn');
    await Promise.all([page.waitForEvent('load'), page.click('#menu [data-setx="reset"]')]);
    await page.waitForFunction(() => window.__t);
    assert.notEqual(await page.evaluate(() => window.__t.ACC.balance), 12345, `${mine} starts afresh`);
    assert.equal(JSON.parse(await page.evaluate((k) => localStorage.getItem(k), other)).bal, 23456, `${other} kept`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});
