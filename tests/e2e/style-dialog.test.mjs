// The style dialog in Chromium: its rows per tool and per indicator, the clamps of the text size,
// the parameters and the level values, Escape and the close button dropping the working copy,
// "Saqlash" applying it and remembering the tool's style, "Standart" restoring the defaults.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { frames, openChart } from './lib/draw.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

const open = () => openChart(s, T);

/** Puts one drawing of the type on the chart from a stored record and opens its dialog. */
function drawAndOpen(page, type, st = {}) {
  return page.evaluate(([ty, style]) => {
    const { S, readDraws, openDSet, tOfLg, TOOLS } = window.__t;
    const n = S.bars.length;
    const p = Math.round(S.bars.at(-20).close);
    const np = { text: 1, hline: 1, long: 3, fibe: 3, chan: 3 }[ty] ?? 2;
    const pts = [40, 30, 20].slice(0, np).map((b, i) => ({ t: tOfLg(n - b), p: p + [0, 10, 4][i] }));
    S.draw = readDraws([{ id: 1, sym: S.sym, type: ty, pts, st: style }]).draws;
    S.ver++;
    openDSet(S.draw[0]);
  }, [type, st]);
}

const drawing = (page) => page.evaluate(() => JSON.parse(JSON.stringify(window.__t.S.draw[0])));
const present = (page, sels) => page.evaluate((list) => list.map((q) => Boolean(document.querySelector(`#sBody ${q}`))), sels);

test('each tool gets its own rows', async () => {
  const page = await open();
  const SELS = ['[data-swk="c"]', '[data-wk="w"]', '#sLs', '#sLx', '#sFill', '#sTxt', '#sFs', '#sLbl', '#sBg', '.lvls'];
  const cases = [
    ['hline', 'Gorizontal chiziq', ['[data-swk="c"]', '[data-wk="w"]', '#sLs']],
    ['trend', "Trend chizig'i", ['[data-swk="c"]', '[data-wk="w"]', '#sLs', '#sLx']],
    ['rect', "To'rtburchak", ['[data-swk="c"]', '[data-wk="w"]', '#sLs', '#sFill']],
    ['chan', 'Parallel kanal', ['[data-swk="c"]', '[data-wk="w"]', '#sLs', '#sLx', '#sFill']],
    ['text', 'Matn', ['[data-swk="c"]', '[data-wk="w"]', '#sTxt', '#sFs']],
    ['fibr', 'Fibonachchi tuzatish darajalari', ['[data-wk="w"]', '#sLs', '#sLx', '#sLbl', '#sBg', '.lvls']],
    ['fiba', 'Fibonachchi yoylari', ['[data-wk="w"]', '#sLs', '#sLbl', '.lvls']],
    ['fibsp', 'Fibonachchi spirali', ['[data-swk="c"]', '[data-wk="w"]', '#sLs']],
    ['gfan', 'Gann veeri', ['[data-wk="w"]', '#sLs', '#sLbl', '.lvls']],
    ['long', 'Uzun pozitsiya', []],
  ];
  for (const [type, title, want] of cases) {
    await drawAndOpen(page, type);
    const got = await present(page, SELS);
    assert.deepEqual(SELS.filter((_, i) => got[i]), want, type);
    const shown = await page.evaluate(() => ({ title: document.querySelector('#sTitle').textContent,
      levels: document.querySelectorAll('#sBody [data-lv]').length, open: !document.querySelector('#setM').hidden }));
    assert.equal(shown.title, title.replace(/'/g, '\u02bb'), type);
    assert.ok(shown.open);
    if (type === 'fibr') assert.equal(shown.levels, 11, 'every stored level, on or off');
    await page.keyboard.press('Escape');
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the text size is clamped into 8 to 64 and an empty one is 14; the text is kept as typed', async () => {
  const page = await open();
  for (const [typed, want] of [['100', 64], ['3', 8], ['', 14], ['0', 14], ['22', 22]]) {
    await drawAndOpen(page, 'text', { txt: 'a<b>' });
    const focused = await page.evaluate(() => {
      const el = document.activeElement;
      return [el.id, el.value, el.selectionStart, el.selectionEnd];
    });
    assert.deepEqual(focused, ['sTxt', 'a<b>', 0, 4], 'the text area takes the focus with its text selected');
    await page.fill('#sFs', typed);
    await page.fill('#sTxt', '<i>x</i>');
    await page.click('#sSave');
    const d = await drawing(page);
    assert.deepEqual([d.st.fs, d.st.txt], [want, '<i>x</i>'], `typed "${typed}"`);
    assert.equal(await page.$eval('#setM', (m) => m.hidden), true);
  }
  await frames(page);
  assert.equal(await page.$$eval('#ov i', (els) => els.length), 0, 'the text is shown as text');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a colour or width changed and then abandoned with Escape or the close button changes nothing', async () => {
  const page = await open();
  for (const how of ['escape', 'escape anywhere', 'close', 'backdrop']) {
    await drawAndOpen(page, 'hline', { c: '#D1B062', w: 2 });
    await page.click('#sBody [data-swk="c"]');
    await page.click('#menu [data-pc="#2BD07B"]');
    assert.equal(await page.evaluate(() => window.__t.S.draw[0].st.c), '#D1B062', 'the choice is not applied at once');
    await page.selectOption('#sBody [data-wk="w"]', '4');
    if (how === 'escape') await page.press('#sLs', 'Escape');
    if (how === 'escape anywhere') {
      await page.evaluate(() => document.activeElement?.blur());
      await page.keyboard.press('Escape');
    }
    if (how === 'close') await page.click('#setM [data-act="closeS"]');
    if (how === 'backdrop') await page.mouse.click(3, 3);
    assert.equal(await page.$eval('#setM', (m) => m.hidden), true, how);
    // A later save reaches nothing: the copy is gone.
    await page.evaluate(() => document.getElementById('sSave').click());
    const d = await drawing(page);
    assert.deepEqual([d.st.c, d.st.w], ['#D1B062', 2], how);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('"Saqlash" applies colour, width, line style and levels, and the next drawing of the tool starts with them', async () => {
  const page = await open();
  await drawAndOpen(page, 'fibr');
  await page.click('#sBody [data-swk="lv1"]');
  await page.click('#menu [data-pc="#2BD07B"]');
  await page.selectOption('#sBody [data-wk="w"]', '3');
  await page.selectOption('#sLs', 'dash');
  await page.uncheck('#sBody [data-lon="3"]');
  await page.fill('#sBody [data-lv="4"]', '0.65');
  await page.fill('#sBody [data-lv="5"]', '');
  await page.press('#sBody [data-lv="5"]', 'Enter');
  const d = await drawing(page);
  assert.deepEqual([d.st.w, d.st.ls, d.st.lv[1].c, d.st.lv[3].on], [3, 'dash', '#2BD07B', false]);
  assert.deepEqual(d.st.lv.slice(2, 6).map((l) => l.v), [0.382, 0.5, 0.65, 0.786], 'an emptied value keeps its own');
  await frames(page);
  const shown = await page.evaluate(() => ({
    bands: document.querySelectorAll('#ov rect[fill-opacity="0.07"]').length,
    labels: [...document.querySelectorAll('#ov text')].map((e) => e.textContent).filter((x) => /^0\.\d+ \(/.test(x)),
  }));
  assert.equal(shown.bands, 7, 'the bands either side of the level switched off merge into one');
  assert.ok(!shown.labels.some((x) => x.startsWith('0.5 (')), shown.labels.join(' | '));
  assert.ok(shown.labels.some((x) => x.startsWith('0.65 (')), shown.labels.join(' | '));
  const next = await page.evaluate(() => {
    const { newDraw, S } = window.__t;
    newDraw('fibr', [{ t: S.bars.at(-30).time, p: 1 }, { t: S.bars.at(-10).time, p: 2 }]);
    return S.draw.at(-1).st;
  });
  assert.deepEqual([next.w, next.ls, next.lv[3].on, next.lv[4].v], [3, 'dash', false, 0.65]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('"Standart" restores the built-in style at once, keeps the text and forgets the remembered style', async () => {
  const page = await open();
  await drawAndOpen(page, 'text', { txt: 'Salom', c: '#2BD07B', fs: 30 });
  await page.click('#sSave');
  assert.equal((await page.evaluate(() => JSON.parse(localStorage.getItem('qzt_st_text')))).c, '#2BD07B');
  await page.evaluate(() => window.__t.openDSet(window.__t.S.draw[0]));
  await page.fill('#sFs', '40');
  await page.click('#sReset');
  const after = await page.evaluate(() => ({ st: window.__t.S.draw[0].st, stored: localStorage.getItem('qzt_st_text'),
    open: !document.querySelector('#setM').hidden, fs: document.querySelector('#sFs').value }));
  assert.deepEqual([after.st.txt, after.st.fs, after.stored, after.open, after.fs], ['Salom', 14, 'null', true, '14']);
  assert.notEqual(after.st.c, '#2BD07B');
  const next = await page.evaluate(() => {
    const { newDraw, S } = window.__t;
    newDraw('text', [{ t: S.bars.at(-30).time, p: 1 }]);
    document.querySelector('#setM').hidden = true;
    return S.draw.at(-1).st;
  });
  assert.deepEqual([next.c, next.fs], [after.st.c, 14], 'the next text starts with the built-in style');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

/** Adds an indicator and opens its dialog from the legend's settings button. */
async function indicator(page, kind) {
  const id = await page.evaluate((k) => window.__t.addInd(k).id, kind);
  await page.click(`[data-iid="${id}"] [data-iset="${id}"]`);
  return id;
}

const instance = (page, id) => page.evaluate((i) => {
  const inst = window.__t.S.inds.find((x) => x.id === i);
  return { p: inst.p, c: inst.c, w: inst.w };
}, id);

test('indicator parameters are whole when their default is, clamped to their bounds; untouched widths stay', async () => {
  const page = await open();
  const sma = await indicator(page, 'sma');
  const rows = await page.evaluate(() => ({ ids: [...document.querySelectorAll('#sBody input')].map((e) => e.id),
    swatches: document.querySelectorAll('#sBody [data-swk]').length, widths: document.querySelectorAll('#sBody [data-wk]').length,
    shown: document.querySelector('#sBody [data-wk="iw0"]').value }));
  assert.deepEqual(rows, { ids: ['ip_len'], swatches: 1, widths: 1, shown: '1' });
  for (const [typed, want] of [['20.6', 21], ['9999', 500], ['', 500], ['-3', 1], ['0.4', 1]]) {
    if (typed !== '20.6') await page.click(`[data-iid="${sma}"] [data-iset="${sma}"]`);
    await page.fill('#ip_len', typed);
    await page.click('#sSave');
    const got = await instance(page, sma);
    assert.deepEqual([got.p.len, got.w[0]], [want, 1.5], `typed "${typed}"`);
  }
  await page.click(`[data-iid="${sma}"] [data-iset="${sma}"]`);
  await page.selectOption('#sBody [data-wk="iw0"]', '1');
  await page.click('#sSave');
  assert.equal((await instance(page, sma)).w[0], 1, 'a width the trader chose is saved');
  const bb = await indicator(page, 'bb');
  await page.fill('#ip_mult', '2.4');
  await page.click('#sBody [data-swk="ic1"]');
  await page.click('#menu [data-pc="#2BD07B"]');
  await page.click('#sSave');
  const got = await instance(page, bb);
  assert.deepEqual([got.p.mult, got.c[1]], [2, '#2BD07B'], 'a parameter with a default of 2 is whole');
  const vol = await indicator(page, 'vol');
  assert.deepEqual(await page.evaluate(() => [...document.querySelectorAll('#sBody [data-swk]')].map((e) => e.dataset.swk)),
    ['ic1'], 'the volume bars get no colour row');
  assert.ok(vol > 0);
  await page.click('#setM [data-act="closeS"]');
  await indicator(page, 'macd');
  const macd = await page.evaluate(() => ({ ids: [...document.querySelectorAll('#sBody input')].map((e) => e.id),
    swatches: [...document.querySelectorAll('#sBody [data-swk]')].map((e) => e.dataset.swk),
    widths: [...document.querySelectorAll('#sBody [data-wk]')].map((e) => e.dataset.wk),
    title: document.querySelector('#sTitle').textContent }));
  assert.deepEqual(macd, { ids: ['ip_fast', 'ip_slow', 'ip_sig'], swatches: ['ic0', 'ic1', 'ic2'], widths: ['iw1', 'iw2'],
    title: 'MACD' }, 'the histogram has a colour but no width');
  await page.click('#setM [data-act="closeS"]');
  await page.click(`[data-iid="${bb}"] [data-iset="${bb}"]`);
  await page.click('#sReset');
  const reset = await instance(page, bb);
  assert.deepEqual([reset.p, reset.c[1], reset.w], [{ len: 20, mult: 2 }, '#F2A541', [1.5, 1.5, 1.5]]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// Each checkbox of a drawing's dialog: [tool, box, style field].
const BOXES = [['trend', 'sLx', 'lx'], ['trend', 'sRx', 'rx'], ['rect', 'sFill', 'fill'], ['chan', 'sFill', 'fill'],
  ['fibr', 'sLbl', 'lbl'], ['fibr', 'sBg', 'bg'], ['fibr', 'sRev', 'rev'], ['fibe', 'sRev', 'rev']];

test('each checkbox of a drawing\'s dialog flips its own style field on "Saqlash" and no other', async () => {
  const page = await open();
  for (const [type, box, key] of BOXES) {
    await drawAndOpen(page, type);
    const before = (await drawing(page)).st;
    await page.click(`#sBody #${box}`);
    await page.click('#sSave');
    assert.equal(await page.isHidden('#setM'), true);
    const after = (await drawing(page)).st;
    assert.equal(after[key], !before[key], `${type} ${box}`);
    for (const [, , other] of BOXES) if (other !== key) assert.equal(after[other], before[other], `${type} ${box} leaves ${other}`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the palette\'s free colour field paints the swatch as it changes, closes the popup, and "Saqlash" keeps the colour', async () => {
  const page = await open();
  await drawAndOpen(page, 'trend');
  await page.click('#sBody [data-swk="c"]');
  await page.fill('#menu [data-pcc]', '#123456');
  assert.equal(await page.$eval('#sBody [data-swk="c"]', (el) => el.style.background), 'rgb(18, 52, 86)');
  assert.equal(await page.isHidden('#menu'), true, 'the change closes the popup');
  await page.click('#sSave');
  assert.equal((await drawing(page)).st.c, '#123456');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('every parameter field of every indicator kind takes a typed value on "Saqlash"', async () => {
  const page = await open();
  const kinds = await page.evaluate(() => Object.keys(window.__t.IND).filter((k) => window.__t.IND[k].p.length));
  assert.ok(kinds.length >= 15, kinds.join());
  for (const kind of kinds) {
    const id = await indicator(page, kind);
    const fields = await page.$$eval('#sBody input[id^="ip_"]', (els) => els.map((el) => ({ key: el.id.slice(3),
      value: Number(el.value), max: Number(el.max), step: Number(el.step) })));
    const want = {};
    for (const f of fields) {
      const up = f.value + (f.step < 1 ? 0.1 : 1);
      want[f.key] = Number((up > f.max ? f.value - (f.step < 1 ? 0.1 : 1) : up).toFixed(3));
      await page.fill(`#ip_${f.key}`, String(want[f.key]));
    }
    await page.click('#sSave');
    const got = await instance(page, id);
    for (const [key, v] of Object.entries(want)) assert.ok(Math.abs(got.p[key] - v) < 1e-9, `${kind}.${key}: ${got.p[key]} for ${v}`);
  }
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
