// Inputs past their bounds in real Chromium: scripts refused with their line in the status line
// and never added or stored, a text past the size bound kept out of the editor, stored scripts,
// texts, names and anchors past their bounds dropped or cut when read, each in two languages.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { frames } from './lib/draw.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const START = Date.UTC(2026, 2, 10, 12, 0, 0);
const clean = { qzt_inds: '[]', qzt_clean1: 'true' };
const T0 = START / 1000 - 20 * 3600;
const MB = 1 << 20;

const lines = (n, row) => Array.from({ length: n }, (_, i) => row(i)).join('\n');
const PLOTS_33 = lines(33, () => 'plot(close)');
// Each line takes 399 steps a bar, 239,400 on the chart's 600 bars: the 34th passes the budget.
const HEAVY = `${lines(50, (i) => `x${i} = close${'+close'.repeat(99)}`)}\nplot(x0)`;
// By language: the 33 plots, the heavy run, and the size past the bound at a line.
const MESSAGES = {
  uz: ['33-qator: plot() juda koʻp: koʻpi bilan 32 ta', '34-qator: Skript juda koʻp hisob talab qiladi',
    (n) => `${n}-qator: Skript juda uzun: koʻpi bilan 64 KB`],
  en: ['Line 33: Too many plot(): at most 32', 'Line 34: The script needs too much computation',
    (n) => `Line ${n}: The script is too long: at most 64 KB`],
};
// By language: the refusal of a script indicator past the chart's count.
const FULL = { uz: 'Grafikda koʻpi bilan 6 ta skript indikatori', en: 'At most 6 script indicators on a chart' };

const layout = (more) => JSON.stringify([{ id: 1, name: 'Nomsiz', sym: 'XAUUSD', tf: '1h', type: 'candle', ...more }]);
const journal = (page) => page.evaluate(() => window.__t.LOG.map((l) => l.m));
const status = (page) => page.evaluate(() => [document.querySelector('#qzOut').textContent,
  document.querySelector('#qzOut').className]);
const scripts = (page) => page.evaluate(() => window.__t.S.inds.filter((i) => i.k === 'script').length);

async function openEditor(storage = {}) {
  const page = await s.openFrozen(START, { ...clean, ...storage });
  await page.click('#scrBtn');
  await page.waitForSelector('#qzSrc');
  return page;
}

// A paste of `text` into the editor as the browser sends it; answers whether the page refused it.
const paste = (page, sel, text) => page.evaluate(([selector, data]) => {
  const el = document.querySelector(selector);
  el.focus();
  el.setSelectionRange(el.value.length, el.value.length);
  const dt = new DataTransfer();
  dt.setData('text/plain', data);
  const e = new ClipboardEvent('paste', { clipboardData: dt, bubbles: true, cancelable: true });
  el.dispatchEvent(e);
  return e.defaultPrevented;
}, [sel, text]);

for (const lang of ['uz', 'en']) {
  const [tooManyPlots, tooHeavy, tooLong] = MESSAGES[lang];

  test(`${lang}: a script past a bound is refused with its line, neither added nor stored`, async () => {
    const page = await openEditor({ qzlang: lang });
    for (const [src, message] of [[PLOTS_33, tooManyPlots], [HEAVY, tooHeavy]]) {
      await page.fill('#qzSrc', src);
      await page.click('#qzAdd');
      assert.deepEqual(await status(page), [message, 'out bad']);
      await page.click('#qzSave');
      assert.deepEqual(await status(page), [message, 'out bad'], 'the save says why');
      assert.equal(await page.evaluate(() => localStorage.getItem('qzt_scripts')), null, 'nothing stored');
      assert.equal(await page.inputValue('#qzSrc'), src, 'the text stays for mending');
    }
    assert.equal(await scripts(page), 0);
    // A script with an ordinary error is still saved, as before.
    await page.fill('#qzSrc', 'plot(');
    await page.click('#qzSave');
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_scripts')).length), 1);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test(`${lang}: a megabyte pasted or picked never reaches the editor; a paste within the bound does`, async () => {
    const big = `plot(close)\n//${'x'.repeat(MB)}`;
    const page = await openEditor({ qzlang: lang, qzt_scripts: JSON.stringify([{ name: 'Big', src: big }]) });
    const before = await page.inputValue('#qzSrc');
    // Pasted at the end of the sample's fifth line, the text would pass the bound there.
    assert.equal(await paste(page, '#qzSrc', 'x'.repeat(MB)), true);
    assert.deepEqual(await status(page), [tooLong(5), 'out bad']);
    assert.equal(await page.inputValue('#qzSrc'), before);
    await page.selectOption('#qzTpl', 's0');
    assert.deepEqual(await status(page), [tooLong(2), 'out bad']);
    assert.equal(await page.inputValue('#qzSrc'), before, 'the saved text too long stays out');
    await page.click('#qzSave');
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_scripts')));
    assert.deepEqual(saved.map((r) => r.src.length), [big.length, before.length], 'the big one was not made current');
    // A long paste within the bound goes in at once, with its line numbers.
    const block = `\n${lines(200, (i) => `// ${String(i).padStart(40, '-')}`)}`;
    assert.equal(await paste(page, '#qzSrc', block), true);
    assert.equal(await page.inputValue('#qzSrc'), before + block);
    const numbers = await page.textContent('#qzLn');
    assert.equal(numbers, lines(205, (i) => String(i + 1)));
    assert.equal(await paste(page, '#qzSrc', '\nplot(open)'), false, 'a short paste is the browser\'s own');
    await page.fill('#qzSrc', 'a\nb');
    assert.equal(await page.textContent('#qzLn'), '1\n2', 'the numbers of lines gone are cut');
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });

  test(`${lang}: a stored script indicator past a bound is dropped at start with one journal line`, async () => {
    const inds = [{ k: 'script', src: PLOTS_33 }, { k: 'ema' }, { k: 'script', src: 'indicator("Kept")\nplot(close)' }];
    const page = await s.openSettled(START, { ...clean, qzlang: lang, qzt_inds: JSON.stringify(inds) });
    const kinds = await page.evaluate(() => window.__t.S.inds.map((i) => i.def?.n ?? i.k));
    assert.deepEqual(kinds, ['ema', 'Kept']);
    const dropped = lang === 'uz' ? 'Skript indikatori tashlab ketildi: ' : 'Script indicator dropped: ';
    assert.deepEqual((await journal(page)).filter((m) => m.startsWith(dropped)), [dropped + tooManyPlots]);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

for (const lang of ['uz', 'en']) {
  // Each script is recomputed over the whole history at every tick: their count is bounded too.
  test(`${lang}: a chart takes at most 6 script indicators, added or stored, and says so`, async () => {
    const named = (i) => ({ k: 'script', src: `indicator("S${i}")\nplot(close)` });
    const stored = [named(1), { k: 'ema' }, ...[2, 3, 4, 5, 6, 7, 8].map(named)];
    const page = await openEditor({ qzlang: lang, qzt_inds: JSON.stringify(stored) });
    // Stored scripts are built one a task after the first paint.
    await page.clock.runFor(100);
    const kinds = () => page.evaluate(() => window.__t.S.inds.map((i) => i.def?.n ?? i.k));
    assert.deepEqual(await kinds(), ['S1', 'ema', 'S2', 'S3', 'S4', 'S5', 'S6']);
    const dropped = lang === 'uz' ? 'Skript indikatori tashlab ketildi: ' : 'Script indicator dropped: ';
    assert.deepEqual((await journal(page)).filter((m) => m.startsWith(dropped)), [dropped + FULL[lang], dropped + FULL[lang]]);
    await page.click('#qzAdd');
    assert.deepEqual(await status(page), [FULL[lang], 'out bad']);
    assert.equal(await scripts(page), 6, 'the seventh was not added');
    assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_inds')).filter((r) => r.k === 'script').length), 6);
    // With one removed, the editor's script goes on.
    await page.evaluate(() => window.__t.removeInd(window.__t.S.inds.at(-1).id));
    await page.click('#qzAdd');
    assert.equal(await page.evaluate(() => document.querySelector('#qzOut').className), 'out');
    assert.equal(await scripts(page), 6);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

test('titles of a script\'s plots and inputs are kept to 64 characters; its settings open with them', async () => {
  // Spaces and dashes are what a translation template would take longest over.
  const long = '— '.repeat(3000);
  const page = await openEditor({ qzlang: 'en' });
  await page.fill('#qzSrc', `indicator("T", pane=true)\nx = input(14, "${long}")\nplot(sma(close, x), "${long}")`);
  await page.click('#qzAdd');
  assert.equal(await scripts(page), 1);
  await page.click('[data-wid="tree"]');
  const id = await page.evaluate(() => window.__t.S.inds.at(-1).id);
  await page.click(`[data-iset="${id}"]`);
  await page.waitForSelector('#setM:not([hidden])');
  const names = await page.$$eval('#sBody :is(.srow, .sline) > span:first-child', (els) => els.map((e) => e.textContent));
  assert.deepEqual(names, [long.slice(0, 64), long.slice(0, 64)]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a stored text of 50,000 lines is cut when read, with its journal line, and drawn as 50 lines', async () => {
  const long = lines(50_000, (i) => `q${i}`);
  const draw = [{ id: 1, sym: 'XAUUSD', type: 'text', pts: [{ t: T0, p: 4012 }], st: { txt: long } },
    { id: 2, sym: 'XAUUSD', type: 'text', pts: [{ t: T0, p: 4020 }], st: { txt: 'w'.repeat(5000) } }];
  const page = await s.openFrozen(START, { ...clean, qzlang: 'en', qzt_layouts: layout({ draw }), qzt_curLay: '1' });
  await frames(page);
  const got = await page.evaluate(() => window.__t.S.draw.map((d) => d.st.txt));
  assert.deepEqual(got.map((txt) => [txt.length, txt.split('\n').length]), [[lines(50, (i) => `q${i}`).length, 50], [2000, 1]]);
  const cut = (await journal(page)).filter((m) => m.startsWith('Drawing text shortened'));
  assert.deepEqual(cut, ['Drawing text shortened: #2', 'Drawing text shortened: #1']);
  assert.equal(await page.$$eval('#ov text', (els) => els.filter((e) => /^q\d+$/.test(e.textContent)).length), 50);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

for (const [lang, told] of [['en', 'A text holds at most 2000 characters and 50 lines'],
  ['uz', 'Matn koʻpi bilan 2000 belgi va 50 qatordan iborat boʻladi']]) {
  test(`${lang}: the style dialog keeps a text to 2,000 characters and 50 lines, typed or pasted, and says so`, async () => {
    const page = await s.openFrozen(START, { ...clean, qzlang: lang });
    await page.evaluate((t0) => {
      const { S, readDraws, openDSet } = window.__t;
      S.draw = readDraws([{ id: 1, sym: 'XAUUSD', type: 'text', pts: [{ t: t0, p: 4012 }], st: { txt: 'a' } }]).draws;
      openDSet(S.draw[0]);
    }, T0);
    assert.equal(await page.getAttribute('#sTxt', 'maxlength'), '2000');
    assert.equal(await paste(page, '#sTxt', `${'b'.repeat(MB)}`), true);
    assert.equal((await page.inputValue('#sTxt')).length, 2000);
    assert.equal(await page.textContent('#toast'), told);
    await page.fill('#sTxt', lines(50, () => 'c'));
    await page.$eval('#toast', (el) => { el.textContent = ''; });
    await page.press('#sTxt', 'Control+End');
    await page.press('#sTxt', 'Enter');
    assert.equal((await page.inputValue('#sTxt')).split('\n').length, 50, 'a line past the last is taken back');
    assert.equal(await page.textContent('#toast'), told);
    await page.click('#sSave');
    const txt = await page.evaluate(() => window.__t.S.draw[0].st.txt);
    assert.equal(txt, lines(50, () => 'c'));
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

test('names of layouts and scripts are cut to 64 characters when read and when typed', async () => {
  const name = 'N'.repeat(100_000);
  const page = await openEditor({
    qzt_layouts: layout({ name }), qzt_curLay: '1',
    qzt_scripts: JSON.stringify([{ name, src: 'plot(close)' }]),
  });
  assert.match(await page.textContent('#layName'), /^N{64}( •)?$/);
  assert.equal(await page.textContent('#qzTpl optgroup option'), 'N'.repeat(64));
  // Typed: the script's own name, and a layout's name in the prompt.
  await page.fill('#qzSrc', `indicator("${'S'.repeat(200)}")\nplot(close)`);
  await page.click('#qzSave');
  const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_scripts')).map((r) => r.name));
  assert.deepEqual(saved, ['N'.repeat(64), 'S'.repeat(64)]);
  await page.click('#layBtn');
  await page.click('#menu [data-lay="rename"]');
  assert.equal(await page.getAttribute('#gName', 'maxlength'), '64');
  await page.evaluate(() => { document.querySelector('#gName').value = 'R'.repeat(300); });
  await page.click('#gOk');
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_layouts'))[0].name);
  assert.equal(stored, 'R'.repeat(64));
  assert.match(await page.textContent('#layName'), /^R{64}( •)?$/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a drawing stored at 1e308 is not shown, with the reader\'s journal line, and nothing draws "Infinity"', async () => {
  const draw = [
    { id: 1, sym: 'XAUUSD', type: 'hline', pts: [{ t: T0, p: 1e308 }] },
    { id: 2, sym: 'XAUUSD', type: 'trend', pts: [{ t: T0, p: 4012 }, { t: T0 + 7200, p: -1e308 }] },
    { id: 3, sym: 'XAUUSD', type: 'rect', pts: [{ t: T0, p: 4012 }, { t: T0 + 7200, p: 4012 * 1001 }] },
    { id: 4, sym: 'XAUUSD', type: 'hline', pts: [{ t: T0, p: 4012 }] },
  ];
  const page = await s.openFrozen(START, { ...clean, qzt_layouts: layout({ draw }), qzt_curLay: '1' });
  await frames(page);
  assert.deepEqual(await page.evaluate(() => window.__t.S.draw.map((d) => d.id)), [4]);
  const unshown = (await journal(page)).filter((m) => m.startsWith('Chizma koʻrsatilmadi'));
  assert.deepEqual(unshown.reverse(), [1, 2, 3].map((i) => `Chizma koʻrsatilmadi: #${i} (pts)`));
  // A drawing put in place past the reader has no pixel position and draws nothing.
  await page.evaluate((t0) => {
    window.__t.S.draw.push({ id: 9, sym: 'XAUUSD', type: 'trend', pts: [{ t: t0, p: 1e308 }, { t: t0, p: 4012 }], st: {} });
    window.__t.S.ver++;
  }, T0);
  await frames(page);
  assert.doesNotMatch(await page.innerHTML('#ov'), /Infinity|NaN/);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A saved account with `al` for its alerts.
const account = (al) => JSON.stringify({ v: 1, bal: 15820, ds: 15820, dk: null, br: null, nid: 900000, pos: [], ord: [],
  hist: [], al });
const storedAlerts = (n) => Array.from({ length: n }, (_, i) => ({ id: 800000 + i, sym: i % 2 ? 'EURUSD' : 'XAUUSD',
  price: i % 2 ? 1.2 : 4100 + i, above: true, hit: i % 3 === 0 }));

for (const [lang, full, cut] of [['en', 'At most 1000 alerts', '200 saved alerts dropped: At most 1000 alerts'],
  ['uz', 'Koʻpi bilan 1000 ta signal', 'Saqlangan 200 ta signal tashlab ketildi: Koʻpi bilan 1000 ta signal']]) {
  test(`${lang}: an account keeps at most 1,000 alerts, stored or set, and says so`, async () => {
    const page = await s.openSettled(START, { ...clean, qzlang: lang, qzt_st1: account(storedAlerts(1200)) });
    const ids = () => page.evaluate(() => window.__t.ALERTS.map((a) => a.id));
    assert.deepEqual(await ids(), storedAlerts(1000).map((a) => a.id), 'the first ones set are kept');
    assert.deepEqual((await journal(page)).filter((m) => m === cut), [cut]);
    // From the alert dialog and from the chart's menu: refused before anything is set.
    await page.click('#alBtn');
    await page.click('#gOk');
    assert.equal(await page.textContent('#toast'), full);
    await page.$eval('#toast', (el) => { el.textContent = ''; });
    const box = await page.$eval('#cw', (el) => { const r = el.getBoundingClientRect(); return { x: r.x + 200, y: r.y + 200 }; });
    await page.mouse.click(box.x, box.y, { button: 'right' });
    await page.click('#menu [data-qa]');
    assert.equal(await page.textContent('#toast'), full);
    assert.equal((await ids()).length, 1000);
    await page.clock.runFor(2500);
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_st1')).al.length);
    assert.equal(saved, 1000);
    // One deleted makes room for one.
    await page.evaluate(() => document.querySelector('[data-tab="alerts"]').click());
    await page.click('#tbl [data-delal="800000"]');
    await page.click('#alBtn');
    await page.click('#gOk');
    assert.equal((await ids()).length, 1000);
    assert.notEqual(await page.textContent('#toast'), full);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

const storedDraws = (n) => Array.from({ length: n }, (_, i) => ({ id: 800000 + i, sym: 'XAUUSD', type: 'hline',
  pts: [{ t: T0, p: 4000 + i / 10 }] }));
// Widgets with a long list: the storage, the list's delete buttons, and the records' ids as the page holds them.
const LONG_LISTS = [
  ['alerts', { qzt_st1: account(storedAlerts(1000)) }, 'data-delal', () => window.__t.ALERTS.map((a) => a.id)],
  ['tree', { qzt_layouts: layout({ draw: storedDraws(1000) }), qzt_curLay: '1' }, 'data-dremove',
    () => window.__t.S.draw.map((d) => d.id)],
];

for (const [wid, storage, del, held] of LONG_LISTS) {
  test(`the ${wid} widget draws the rows in view of a long list, and scrolling brings the others`, async () => {
    const page = await s.openSettled(START, { ...clean, qzlang: 'en', ...storage });
    await page.click(`[data-wid="${wid}"]`);
    await page.clock.runFor(50);
    const drawn = () => page.$$eval(`#widBody [${del}]`, (els, a) => els.map((b) => Number(b.getAttribute(a))), del);
    const first = await drawn();
    assert.ok(first.length > 0 && first.length < 150, `${first.length} rows drawn`);
    assert.equal(first[0], 800000);
    await page.$eval('#widBody', (b) => { b.scrollTop = b.scrollHeight; });
    await page.waitForFunction((sel) => document.querySelector(sel), `#widBody [${del}="800999"]`);
    const last = await drawn();
    assert.ok(last.length < 150 && !last.includes(800000), 'the rows out of view are left out');
    // The last row sits at the end of the scroll range, as it would with every row drawn.
    const gap = await page.$eval('#widBody', (b, sel) => b.getBoundingClientRect().bottom
      - b.querySelector(sel).closest('.wrow2').getBoundingClientRect().bottom, `[${del}="800999"]`);
    assert.ok(Math.abs(gap) < 2, `the last row ends ${gap} px from the view's end`);
    await page.click(`#widBody [${del}="800999"]`);
    assert.equal((await page.evaluate(held)).length, 999);
    await page.evaluate(() => window.__t.setLang('ru'));
    assert.ok((await drawn()).length < 150);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  });
}

test('a layout keeps at most 1,000 drawings, stored or drawn, and says so', async () => {
  const page = await s.openSettled(START, { ...clean, qzlang: 'en', qzt_layouts: layout({ draw: storedDraws(1005) }),
    qzt_curLay: '1' });
  const ids = () => page.evaluate(() => window.__t.S.draw.map((d) => d.id));
  assert.deepEqual(await ids(), storedDraws(1000).map((d) => d.id), 'the first ones are kept');
  const cut = '5 drawings dropped: At most 1000 drawings in a layout';
  assert.deepEqual((await journal(page)).filter((m) => m === cut), [cut]);
  const toast = () => page.$eval('#toast', (el) => (el.classList.contains('show') ? el.textContent : ''));
  const box = await page.$eval('#cw', (el) => { const r = el.getBoundingClientRect(); return { x: r.x + 200, y: r.y + 200 }; });
  await page.mouse.click(box.x, box.y, { button: 'right' });
  await page.click('#menu [data-qh]');
  assert.equal(await toast(), 'At most 1000 drawings in a layout');
  assert.equal(await page.evaluate(() => window.__t.newDraw('hline', [{ t: window.__t.S.bars.at(-1).time, p: 4000 }])), null);
  // A copy of the selected one, from the drawing's bar.
  await page.evaluate(() => { window.__t.S.sel = 800000; window.__t.S.ver++; });
  await page.clock.runFor(50);
  await page.$eval('#toast', (el) => el.classList.remove('show'));
  await page.click('#dbar [data-dclone]');
  assert.equal(await toast(), 'At most 1000 drawings in a layout');
  assert.equal((await ids()).length, 1000);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
