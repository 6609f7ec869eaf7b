// The script editor in real Chromium: the tab and its button, the samples on the chart, saving,
// updating and deleting scripts, the keys, re-renders and languages, and texts that hold markup.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session, settle } from './lib/page.mjs';
import { fillStorage, freeStorage, scrollMenuTo } from './lib/workspace.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const START = Date.UTC(2026, 2, 10, 12, 0, 0);
const clean = { qzt_inds: '[]', qzt_clean1: 'true' };

async function openEditor(storage = {}) {
  const page = await s.openFrozen(START, { ...clean, ...storage });
  await page.click('#scrBtn');
  await page.waitForSelector('#qzSrc');
  return page;
}

const status = (page) => page.evaluate(() => [document.querySelector('#qzOut').textContent,
  document.querySelector('#qzOut').className]);
// The stored scripts as name and text (each entry also carries its id and the revision it was written with).
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem('qzt_scripts') ?? 'null')
  ?.map(({ name, src }) => ({ name, src })) ?? null);
const source = (page) => page.inputValue('#qzSrc');
const scripts = (page) => page.evaluate(() => window.__t.S.inds.filter((i) => i.k === 'script').map((i) => i.def.n));
const toastText = (page) => page.textContent('#toast');

test('the script button opens a collapsed panel on the editor with the first sample checked', async () => {
  const page = await openEditor({ qzt_bOpen: 'false' });
  assert.equal(await page.evaluate(() => document.querySelector('#app').classList.contains('bclosed')), false);
  assert.equal(await page.getAttribute('[data-tab="script"]', 'aria-selected'), 'true');
  assert.equal(await page.getAttribute('[data-tab="pos"]', 'aria-selected'), 'false');
  const first = await page.evaluate(() => window.__t.QZT[0][1]);
  assert.equal(await source(page), first);
  assert.deepEqual(await status(page), ['Xato yoʻq · Ikki EMA · 2 ta chiziq', 'out']);
  assert.equal(await page.textContent('#qzLn'), '1\n2\n3\n4\n5');
  assert.deepEqual(await page.$$eval('#qzTpl option', (o) => o.map((x) => x.value)), ['', 't0', 't1', 't2', 't3', 't4']);
  assert.equal(await page.locator('#qzDel').count(), 0);
  assert.equal(await page.locator('#qzTpl optgroup').count(), 0);
  const area = await page.evaluate(() => {
    const ta = document.querySelector('#qzSrc');
    return [ta.spellcheck, ta.getAttribute('autocomplete'), ta.getAttribute('autocapitalize'), ta.scrollHeight <= ta.clientHeight + 1];
  });
  assert.deepEqual(area, [false, 'off', 'off', true], 'no spell check, no completion, grown to its text');
  assert.deepEqual(page.errors, []);
});

test('each sample goes onto the chart with its lines, pane and levels, and comes back after a reload', async () => {
  const page = await openEditor();
  const want = [['Ikki EMA', 2, false, 0], ['Mening RSI', 1, true, 2], ['Hajm nisbati', 1, true, 1],
    ['Narx kanali', 3, false, 0], ['Mening MACD', 3, true, 1]];
  for (let i = 0; i < want.length; i++) {
    await page.selectOption('#qzTpl', `t${i}`);
    assert.equal((await status(page))[1], 'out');
    await page.click('#qzAdd');
    const got = await page.evaluate(() => {
      const inst = window.__t.S.inds.at(-1);
      const values = Object.values(inst.vals).map((v) => v.filter((x) => Number.isFinite(x)).length);
      return [inst.def.n, inst.series.length, Boolean(inst.pane), inst.lvl.length, Math.min(...values)];
    });
    assert.deepEqual(got.slice(0, 4), want[i], `sample ${i}`);
    assert.ok(got[4] > 100, `sample ${i} has values: ${got[4]}`);
    assert.equal(await toastText(page), `Indikator qoʻshildi: ${want[i][0]}`);
  }
  await page.reload();
  await page.waitForFunction(() => window.__t?.S?.inds?.length === 5);
  // The stored scripts are built once the chart has painted, on the page's timers.
  await settle(page);
  assert.deepEqual(await scripts(page), want.map(([n]) => n));
  assert.deepEqual(page.errors, []);
});

test('save adds, saves again update the same entry, delete removes it; a broken script saves as "QZ Skript"', async () => {
  const page = await openEditor();
  await page.fill('#qzSrc', 'indicator("Mine")\nplot(close)');
  await page.click('#qzSave');
  assert.deepEqual(await stored(page), [{ name: 'Mine', src: 'indicator("Mine")\nplot(close)' }]);
  assert.equal(await toastText(page), 'Skript saqlandi: Mine');
  assert.equal(await page.inputValue('#qzTpl'), 's0');
  assert.equal(await page.locator('#qzDel').count(), 1);
  assert.equal(await page.getAttribute('#qzTpl optgroup', 'label'), 'Saqlangan skriptlar');

  await page.fill('#qzSrc', 'indicator("Mine 2")\nplot(open)');
  await page.click('#qzSave');
  assert.deepEqual(await stored(page), [{ name: 'Mine 2', src: 'indicator("Mine 2")\nplot(open)' }]);

  await page.selectOption('#qzTpl', 't1');
  await page.click('#qzSave');
  assert.deepEqual((await stored(page)).map((r) => r.name), ['Mine 2', 'Mening RSI']);
  assert.equal(await page.inputValue('#qzTpl'), 's1');

  await page.click('#qzNew');
  assert.match(await source(page), /^indicator\("Yangi skript", pane=false\)\n/);
  assert.deepEqual(await status(page), ['Xato yoʻq · Yangi skript · 1 ta chiziq', 'out']);
  await page.fill('#qzSrc', 'indicator("Broken")\nplot(close');
  await page.click('#qzSave');
  assert.deepEqual((await stored(page)).map((r) => r.name), ['Mine 2', 'Mening RSI', 'QZ Skript']);

  await page.click('#qzDel');
  assert.deepEqual((await stored(page)).map((r) => r.name), ['Mine 2', 'Mening RSI']);
  assert.equal(await source(page), await page.evaluate(() => window.__t.QZT[0][1]));
  assert.equal(await page.locator('#qzDel').count(), 0);

  // A saved script picked from the list becomes current; the toolbar shows Delete after the next render.
  for (const left of [['Mening RSI'], []]) {
    await page.selectOption('#qzTpl', 's0');
    assert.equal(await page.locator('#qzDel').count(), 0);
    await page.click('#qzSave');
    await page.click('#qzDel');
    assert.deepEqual((await stored(page)).map((r) => r.name), left);
  }
  assert.equal(await page.locator('#qzTpl optgroup').count(), 0, 'no group once the list is empty');
  assert.deepEqual(page.errors, []);
});

test('5,000 saved scripts are listed in the menu by the rows in view; a far one scrolled to opens, and a save stays on it', async () => {
  const src = (i) => `indicator("S${i}")\nplot(sma(close, ${(i % 50) + 2}))`;
  const list = Array.from({ length: 5000 }, (_, i) => ({ id: i + 1, name: `S${i}`, src: src(i) }));
  const page = await openEditor({ qzt_scripts: JSON.stringify(list) });
  // The picker holds the samples and the choice that lists every saved script, not 5,000 choices.
  assert.deepEqual(await page.$$eval('#qzTpl optgroup option', (o) => o.map((x) => [x.value, x.textContent])),
    [['all', 'Barcha saqlangan skriptlar (5000)…']]);
  await page.selectOption('#qzTpl', 'all');
  await page.waitForSelector('#menu [data-qzpick]');
  assert.equal(await page.inputValue('#qzTpl'), '', 'the picker goes back to what it showed');
  assert.equal(await page.textContent('#menu .mh'), 'Saqlangan skriptlar');
  const far = await scrollMenuTo(page, '[data-qzpick]', 4321, '[data-qzpick="4321"]');
  assert.equal(far.rows, 5000, 'the scroll range holds every script');
  assert.ok(far.drawn < 300, `rows drawn far down: ${far.drawn}`);
  assert.equal(await page.textContent('#menu [data-qzpick="4321"]'), 'S4321');
  await page.click('#menu [data-qzpick="4321"]');
  assert.equal(await page.isHidden('#menu'), true);
  assert.equal(await source(page), src(4321));
  assert.deepEqual(await status(page), ['Xato yoʻq · S4321 · 1 ta chiziq', 'out']);
  assert.deepEqual(await page.$$eval('#qzTpl optgroup option', (o) => o.map((x) => [x.value, x.selected])),
    [['s4321', true], ['all', false]]);

  await page.fill('#qzSrc', 'indicator("Far")\nplot(close)');
  await page.click('#qzSave');
  const after = await stored(page);
  assert.equal(after.length, 5000);
  assert.deepEqual(after[4321], { name: 'Far', src: 'indicator("Far")\nplot(close)' });
  assert.deepEqual(after[4320], { name: 'S4320', src: src(4320) });
  assert.equal(await page.locator('#qzDel').count(), 1);
  assert.equal(await page.inputValue('#qzTpl'), 's4321');
  assert.deepEqual(page.errors, []);
});

test('at 1,000 saved scripts a new one is refused and says why; the one being edited still saves over itself', async () => {
  const list = Array.from({ length: 1000 }, (_, i) => ({ id: i + 1, name: `S${i}`, src: `indicator("S${i}")\nplot(close)` }));
  const page = await openEditor({ qzt_scripts: JSON.stringify(list) });
  await page.click('#qzSave');
  const full = "Koʻpi bilan 1000 ta skript: yangisini saqlashdan oldin birini oʻchiring";
  assert.deepEqual(await status(page), [full, 'out bad']);
  assert.equal(await toastText(page), full);
  assert.equal((await stored(page)).length, 1000);
  await page.selectOption('#qzTpl', 'all');
  await page.click('#menu [data-qzpick="3"]');
  await page.fill('#qzSrc', 'indicator("Three")\nplot(open)');
  await page.click('#qzSave');
  const after = await stored(page);
  assert.equal(after.length, 1000);
  assert.deepEqual(after[3], { name: 'Three', src: 'indicator("Three")\nplot(open)' });
  assert.deepEqual(page.errors, []);
});

test('a script save the full storage refuses says so; after space is freed it is stored', async () => {
  const page = await openEditor();
  await page.fill('#qzSrc', 'indicator("Mine")\nplot(close)');
  assert.equal(await fillStorage(page), true, 'the storage is full');
  await page.click('#qzSave');
  assert.deepEqual(await page.$eval('#toast', (el) => [el.textContent, el.classList.contains('bad')]),
    ["Saqlanmadi: brauzer xotirasi toʻlgan yoki yozishga ruxsat bermadi.", true]);
  assert.equal(await stored(page), null);
  await freeStorage(page);
  await page.click('#qzSave');
  assert.equal(await toastText(page), 'Skript saqlandi: Mine');
  assert.deepEqual(await stored(page), [{ name: 'Mine', src: 'indicator("Mine")\nplot(close)' }]);
  assert.deepEqual(page.errors, []);
});

test("another window's scripts survive a save and a delete here", async () => {
  const page = await openEditor();
  const otherWindow = (list) => page.evaluate((l) => localStorage.setItem('qzt_scripts', JSON.stringify(l)), list);
  await otherWindow([{ name: 'Other', src: 'plot(1)' }]);
  await page.fill('#qzSrc', 'indicator("Mine")\nplot(close)');
  await page.click('#qzSave');
  assert.deepEqual((await stored(page)).map((r) => r.name), ['Other', 'Mine']);
  assert.equal(await page.inputValue('#qzTpl'), 's1');
  await otherWindow([{ name: 'Mine', src: 'indicator("Mine")\nplot(close)' }, { name: 'Third', src: 'plot(3)' }]);
  await page.fill('#qzSrc', 'indicator("Mine")\nplot(high)');
  await page.click('#qzSave');
  assert.deepEqual(await stored(page), [{ name: 'Mine', src: 'indicator("Mine")\nplot(high)' },
    { name: 'Third', src: 'plot(3)' }], 'the entry moved by the other window is the one updated');
  await page.click('#qzDel');
  assert.deepEqual((await stored(page)).map((r) => r.name), ['Third']);
  assert.deepEqual(page.errors, []);
});

test('Ctrl+Enter adds a script that checks and refuses one that does not, naming its line', async () => {
  const page = await openEditor();
  await page.fill('#qzSrc', 'x = sma(close, 5)\nplot(foo)');
  await page.press('#qzSrc', 'Control+Enter');
  assert.deepEqual(await status(page), ['2-qator: Nomaʼlum nom: foo', 'out bad']);
  assert.deepEqual(await scripts(page), []);
  assert.equal(await source(page), 'x = sma(close, 5)\nplot(foo)', 'the key adds no line break');
  await page.fill('#qzSrc', 'indicator("Fast")\nplot(sma(close, 5))');
  await page.press('#qzSrc', 'Control+Enter');
  assert.deepEqual(await scripts(page), ['Fast']);
  assert.deepEqual(await status(page), ['Xato yoʻq · Fast · 1 ta chiziq', 'out']);
  await page.press('#qzSrc', 'Meta+Enter');
  assert.deepEqual(await scripts(page), ['Fast', 'Fast']);
});

test('Tab puts two spaces in place of the selection, or at the caret', async () => {
  const page = await openEditor();
  await page.fill('#qzSrc', 'abcdef');
  await page.evaluate(() => document.querySelector('#qzSrc').setSelectionRange(1, 4));
  await page.press('#qzSrc', 'Tab');
  const after = () => page.evaluate(() => {
    const ta = document.querySelector('#qzSrc');
    return [ta.value, ta.selectionStart, ta.selectionEnd, document.activeElement === ta];
  });
  assert.deepEqual(await after(), ['a  ef', 3, 3, true]);
  await page.press('#qzSrc', 'Shift+Tab');
  assert.deepEqual(await after(), ['a    ef', 5, 5, true]);
  await page.press('#qzSrc', 'Enter');
  await page.press('#qzSrc', 'Enter');
  assert.equal(await page.textContent('#qzLn'), '1\n2\n3');
});

test('the unsaved text survives re-renders and language switches; another tab replaces the editor', async () => {
  const page = await openEditor();
  await page.fill('#qzSrc', 'x = 1\nplot(x)');
  await page.click('[data-tab="script"]');
  await page.evaluate(() => window.__t.market(1));
  assert.equal(await source(page), 'x = 1\nplot(x)');
  await page.evaluate(() => window.__t.setLang('en'));
  assert.equal(await source(page), 'x = 1\nplot(x)');
  assert.equal(await page.textContent('#qzAdd'), 'Add to chart');
  assert.deepEqual(await page.$$eval('.ref h4', (h) => h.map((x) => x.textContent)),
    ['QZ Script', 'Basics', 'Data', 'Functions', 'Operators']);
  await page.click('#qzNew');
  assert.deepEqual(await status(page), ['No errors · Yangi skript · 1 plot(s)', 'out']);
  await page.fill('#qzSrc', 'plot(');
  await page.click('#qzAdd');
  assert.deepEqual(await status(page), ['Line 1: Unexpected token: end of line', 'out bad']);
  await page.evaluate(() => window.__t.setLang('cyr'));
  const examples = await page.$$eval('.ref b', (b) => b.map((x) => x.textContent));
  assert.equal(examples[0], 'indicator("Nom", pane=true)');
  assert.ok(examples.includes('open high low close volume hl2 hlc3 ohlc4 bar_index'));
  assert.ok(examples.includes('+ \u2212 * / % < > <= >= == != and or not'));
  assert.equal(await page.textContent('.ref h4:nth-of-type(2)'), 'Асосий');
  assert.equal(await source(page), 'plot(');
  await page.click('[data-tab="pos"]');
  assert.equal(await page.locator('#qzSrc').count(), 0);
  await page.click('[data-tab="script"]');
  assert.equal(await source(page), await page.evaluate(() => window.__t.QZT[0][1]));
  assert.deepEqual(page.errors, []);
});

test('the status line reads in the language of the moment after each switch', async () => {
  const page = await openEditor({ qzlang: 'ru', qzlv: '2' });
  await page.fill('#qzSrc', 'plot(foo)');
  await page.click('#qzAdd');
  const cases = [
    ['ru', ['Строка 1: Неизвестное имя: foo', 'out bad']],
    ['en', ['Line 1: Unknown name: foo', 'out bad']],
    ['cyr', ['1-қатор: Номаълум ном: foo', 'out bad']],
    ['uz', ['1-qator: Nomaʼlum nom: foo', 'out bad']],
  ];
  for (const [lang, want] of cases) {
    await page.evaluate((code) => window.__t.setLang(code), lang);
    assert.deepEqual(await status(page), want, lang);
  }
  await page.fill('#qzSrc', 'indicator("Mine")\nplot(close)');
  await page.click('#qzAdd');
  await page.evaluate(() => window.__t.setLang('en'));
  assert.deepEqual(await status(page), ['No errors · Mine · 1 plot(s)', 'out'], 'the name as written');
  assert.deepEqual(page.errors, []);
});

test('the picker reads in the language of the moment after each switch and keeps the sample shown', async () => {
  const page = await openEditor({ qzlang: 'ru', qzlv: '2', qzt_scripts: JSON.stringify([{ name: 'Mine', src: 'plot(close)' }]) });
  await page.selectOption('#qzTpl', 't2');
  const picker = () => page.evaluate(() => {
    const sel = document.querySelector('#qzTpl');
    return [sel.options[0].textContent, sel.querySelector('optgroup').label, sel.value,
      sel.querySelector('option[value="s0"]').textContent];
  });
  const cases = [
    ['en', ['Templates…', 'Saved scripts', 't2', 'Mine']],
    ['uz', ['Namunalar…', 'Saqlangan skriptlar', 't2', 'Mine']],
    ['cyr', ['Намуналар…', 'Сақланган скриптлар', 't2', 'Mine']],
    ['ru', ['Шаблоны…', 'Сохранённые скрипты', 't2', 'Mine']],
  ];
  for (const [lang, want] of cases) {
    await page.evaluate((code) => window.__t.setLang(code), lang);
    assert.deepEqual(await picker(), want, lang);
  }
  await page.selectOption('#qzTpl', 's0');
  await page.evaluate(() => window.__t.setLang('en'));
  assert.deepEqual(await picker(), ['Templates…', 'Saved scripts', 's0', 'Mine'], 'the saved script stays chosen');
  assert.deepEqual(page.errors, []);
});

test('a length set below 1 in the settings of a script indicator is stored and stays with that indicator', async () => {
  const page = await openEditor();
  for (const sample of ['t4', 't0']) {
    await page.selectOption('#qzTpl', sample);
    await page.click('#qzAdd');
  }
  const [macd, emas] = await page.evaluate(() => window.__t.S.inds.map((i) => i.id));
  const lastValues = () => page.evaluate(() => window.__t.S.inds.map((i) => i.vals.p0.at(-1)));
  const before = await lastValues();
  await page.click(`[data-iset="${macd}"]`);
  await page.fill('#ip_in0', '0');
  await page.click('#sSave');
  assert.equal(await page.isHidden('#setM'), true, 'the dialog closes');
  const storedInds = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_inds')).map((r) => r.p));
  assert.deepEqual(storedInds, [{ in0: 0, in1: 26, in2: 9 }, { in0: 9, in1: 21 }]);
  assert.equal(await page.textContent(`[data-iid="${macd}"] .nm`), 'Mening MACD 0 26 9');
  assert.deepEqual(await lastValues(), before, 'the failing one keeps its last values');
  await page.click(`[data-iset="${emas}"]`);
  await page.fill('#ip_in0', '3');
  await page.click('#sSave');
  assert.notEqual((await lastValues())[1], before[1], 'the others compute on');
  await page.evaluate(() => window.__t.market(2));
  assert.deepEqual(page.errors, []);
});

test('markup in a script name, a plot title or a text stays text everywhere', async () => {
  const page = await openEditor();
  const src = 'indicator("<img src=x onerror=window.__pwn=1>", pane=true)\n'
    + 'plot(close, "<b id=inj>T</b>", color="red\\" onmouseover=\\"window.__pwn=3")\n'
    + 'plot(open, title="<svg onload=window.__pwn=2>")';
  await page.fill('#qzSrc', src);
  await page.click('#qzAdd');
  await page.click('#qzSave');
  const seen = await page.evaluate(() => ({
    pwn: window.__pwn,
    injected: document.querySelectorAll('#inj, img[src="x"], svg[onload], [onmouseover]').length,
    legend: [...document.querySelectorAll('#plgs .nm')].map((e) => e.textContent),
    option: document.querySelector('#qzTpl option[value="s0"]').textContent,
    colour: window.__t.S.inds.at(-1).c,
  }));
  assert.deepEqual(seen, {
    pwn: undefined, injected: 0, legend: ['<img src=x onerror=window.__pwn=1>'],
    option: '<img src=x onerror=window.__pwn=1>', colour: ['#2BD07B', '#4E8BF5'],
  });
  assert.equal((await status(page))[0], 'Xato yoʻq · <img src=x onerror=window.__pwn=1> · 2 ta chiziq');
  assert.deepEqual(page.errors, []);
});

test('stored script indicators are rebuilt from their text at start; one that no longer compiles is left out', async () => {
  const inds = [
    { k: 'script', src: 'indicator("Kept", pane=true)\nn = input(5)\nplot(sma(close, n))\nhline(1)', p: { in0: 7 }, vis: false },
    { k: 'script', src: 'plot(foo)' },
    { k: 'script' },
    { k: 'sma' },
  ];
  const page = await s.openSettled(START, { qzt_clean1: 'true', qzt_inds: JSON.stringify(inds) });
  const got = await page.evaluate(() => window.__t.S.inds.map((i) => [i.k, i.def?.n ?? null, i.p, i.vis, i.lvl.length]));
  assert.deepEqual(got, [['script', 'Kept', { in0: 7 }, false, 1], ['sma', null, { len: 20 }, true, 0]]);
  const hook = await page.evaluate(() => {
    const { qzParse, qzRun, qzDef, QZT } = window.__t;
    const res = qzRun(qzParse('plot(close)'), window.__t.S.bars);
    return [res.plots[0].v.length === window.__t.S.bars.length, qzDef(QZT[1][1]).n, QZT.length];
  });
  assert.deepEqual(hook, [true, 'Mening RSI', 5]);
  assert.deepEqual(page.errors, []);
});
