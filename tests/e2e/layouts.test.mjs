// Layouts and the drawing history in Chromium: undo and redo over 100 steps, the layout menu's
// save, rename, copy, new, load and delete, the automatic and the leaving save, stored layouts
// read with their checks, and two windows saving in turn.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { clickAt, frames } from './lib/draw.mjs';
import { fillStorage, freeStorage, heldWindow, newWindowContext, scrollMenuTo, sees, openHeld as openWorkspace } from './lib/workspace.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

const hline = (id, p = 2300) => ({ id, sym: 'XAUUSD', type: 'hline', pts: [{ t: Math.floor(T / 1000) - 3600, p }], st: {} });

const openHeld = (storage, opts) => openWorkspace(s, T, storage, opts);

// Removes drawings through the object tree's remove mark, one click each, as a trader would.
const removeByTree = (page, ids) => page.evaluate((list) => {
  for (const id of list) {
    const b = document.createElement('button');
    b.dataset.dremove = String(id);
    document.body.append(b);
    b.click();
    b.remove();
  }
}, ids);

const clickN = (page, sel, n) => page.evaluate(([q, count]) => {
  for (let i = 0; i < count; i++) document.querySelector(q).click();
}, [sel, n]);

const history = (page) => page.evaluate(() => ({
  draws: window.__t.S.draw.length, undo: window.__t.S.undo.length, redo: window.__t.S.redo.length,
  undoOff: document.querySelector('#undoBtn').disabled, redoOff: document.querySelector('#redoBtn').disabled,
}));

const stored = (page) => page.evaluate(() => ({
  list: JSON.parse(localStorage.getItem('qzt_layouts')), cur: JSON.parse(localStorage.getItem('qzt_curLay')),
}));

const layName = (page) => page.$eval('#layName', (el) => el.textContent);
const toastText = (page) => page.$eval('#toast', (el) => (el.classList.contains('show') ? el.textContent : ''));

async function menuAct(page, sel) {
  await page.click('#layBtn');
  await page.click(`#menu ${sel}`);
}

// The prompt takes the focus a moment after it opens.
async function waitPrompt(page) {
  await page.clock.runFor(20);
  await page.waitForFunction(() => document.activeElement?.id === 'gName');
}

async function answerName(page, name) {
  await waitPrompt(page);
  await page.fill('#gName', name);
  await page.keyboard.press('Enter');
}

test('100 undo steps are kept, redo follows them and a new change empties it', async () => {
  const draw = Array.from({ length: 102 }, (_, i) => hline(i + 1, 2300 + i));
  const page = await openHeld({ qzt_layouts: JSON.stringify([{ id: 1, name: 'Nomsiz', draw }]) });
  assert.deepEqual(await history(page), { draws: 102, undo: 0, redo: 0, undoOff: true, redoOff: true });
  await removeByTree(page, draw.slice(0, 101).map((d) => d.id));
  assert.deepEqual(await history(page), { draws: 1, undo: 100, redo: 0, undoOff: false, redoOff: true });
  await clickN(page, '#undoBtn', 101);
  assert.deepEqual(await history(page), { draws: 101, undo: 0, redo: 100, undoOff: true, redoOff: false },
    'the oldest step has gone: 100 undos bring back 100 drawings');
  await page.focus('body');
  await page.keyboard.press('Control+y');
  await page.keyboard.press('Control+Shift+Z');
  assert.deepEqual(await history(page), { draws: 99, undo: 2, redo: 98, undoOff: false, redoOff: false });
  await page.keyboard.press('Control+z');
  assert.equal((await history(page)).draws, 100);
  const kept = await page.evaluate(() => window.__t.S.draw[0].id);
  await page.evaluate((id) => { window.__t.S.sel = id; }, kept);
  await page.click('#undoBtn');
  assert.equal(await page.evaluate(() => window.__t.S.sel), null, 'undo clears the selection though the drawing survives');
  await removeByTree(page, [kept]);
  const after = await history(page);
  assert.deepEqual([after.redo, after.redoOff], [0, true], 'a new change empties the redo stack');
  assert.equal(await layName(page), 'Nomsiz •', 'a drawing change marks the layout at once');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('drawings made by the drawing room and deleted with the Delete key are undone and redone', async () => {
  const page = await openHeld();
  const ids = () => page.evaluate(() => window.__t.S.draw.map((d) => d.id));
  const start = await ids();
  const made = await page.evaluate(() => {
    const { S, newDraw } = window.__t;
    const last = S.bars[S.bars.length - 1];
    return newDraw('trend', [{ t: S.bars[S.bars.length - 20].time, p: last.close }, { t: last.time, p: last.close + 5 }]).id;
  });
  assert.deepEqual(await ids(), [...start, made]);
  await page.focus('body');
  await page.keyboard.press('Delete');
  assert.deepEqual(await ids(), start, 'Delete removes the selected new drawing');
  await page.keyboard.press('Control+z');
  assert.deepEqual(await ids(), [...start, made]);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await ids(), start);
  await page.keyboard.press('Control+y');
  await page.keyboard.press('Control+y');
  assert.deepEqual(await ids(), start);
  assert.deepEqual(await history(page), { draws: start.length, undo: 2, redo: 0, undoOff: false, redoOff: true });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the layout menu saves, copies, creates, renames, loads and deletes layouts', async () => {
  const page = await openHeld({ qzlang: 'en', qzt_layouts: JSON.stringify([{ id: 1, name: 'Nomsiz', draw: [hline(1)] }]) });
  await page.click('#layBtn');
  assert.equal(await page.$$eval('#menu [data-layload]', (b) => b.length), 0, 'one layout: no list');
  await page.click('#menu [data-lay="save"]');
  assert.equal(await toastText(page), 'Layout saved: Untitled', 'the name the terminal gave, in the language shown');
  assert.equal((await stored(page)).list[0].draw.length, 1);

  await menuAct(page, '[data-lay="copy"]');
  await waitPrompt(page);
  assert.equal(await page.$eval('#gName', (el) => el.value), 'Untitled 2');
  await page.click('#gOk');
  assert.equal(await page.$eval('#genM', (el) => el.hidden), true);
  let st = await stored(page);
  assert.deepEqual([st.list.map((l) => [l.id, l.name]), st.cur], [[[1, 'Nomsiz'], [2, 'Untitled 2']], 2]);
  assert.equal(st.list[1].draw.length, 1, 'the copy takes the chart as it stands');

  await page.evaluate(() => window.__t.S.draw.push({ id: 50, sym: 'XAUUSD', type: 'hline', pts: [{ t: 1, p: 2400 }], st: {} }));
  await menuAct(page, '[data-lay="new"]');
  st = await stored(page);
  // A new layout's name is stored as the terminal's own, so it reads in any language.
  assert.deepEqual(st.list.map((l) => [l.id, l.name]), [[1, 'Nomsiz'], [2, 'Untitled 2'], [3, 'Nomsiz 3']]);
  assert.equal(st.cur, 3);
  assert.deepEqual(await page.evaluate(() => [window.__t.S.draw.length, window.__t.S.inds.map((i) => i.k)]),
    [0, ['vol', 'ema']], 'a new layout has no drawings, a volume and an EMA');
  assert.equal(await layName(page), 'Untitled 3');

  for (const blank of ['', '   ']) {
    await menuAct(page, '[data-lay="rename"]');
    await answerName(page, blank);
    assert.equal(await page.$eval('#genM', (el) => el.hidden), true, `"${blank}" closes the prompt`);
    assert.equal(await layName(page), 'Untitled 3', `"${blank}" changes nothing`);
  }
  await menuAct(page, '[data-lay="rename"]');
  await answerName(page, 'Gold <b>');
  assert.equal(await layName(page), 'Gold <b>');
  assert.equal(await toastText(page), 'Layout saved: Gold <b>');
  await page.evaluate(() => { document.querySelector('#toast').className = 'toast'; });
  // The closed prompt's field keeps the focus until the browser's next frame; the key must not land in it.
  await page.evaluate(() => document.activeElement?.blur());
  await page.keyboard.press('Control+s');
  assert.equal(await toastText(page), 'Layout saved: Gold <b>', 'Ctrl+S saves with the toast');

  await page.click('#layBtn');
  const rows = await page.$$eval('#menu [data-layload]', (bs) => bs.map((b) => [b.dataset.layload,
    b.getAttribute('aria-current'), Boolean(b.querySelector('[data-laydel]')), b.querySelector('span').textContent]));
  assert.deepEqual(rows, [['1', null, true, 'Untitled'], ['2', null, true, 'Untitled 2'], ['3', 'true', false, 'Gold <b>']],
    'the current layout carries no delete mark');
  await page.click('#menu [data-layload="1"]');
  assert.equal(await toastText(page), 'Layout opened: Untitled');
  assert.deepEqual(await page.evaluate(() => window.__t.S.draw.map((d) => d.id)), [1]);
  assert.deepEqual(await history(page), { draws: 1, undo: 0, redo: 0, undoOff: true, redoOff: true });

  await page.click('#layBtn');
  await page.click('#menu [data-laydel="2"]');
  assert.equal(await page.$eval('#menu', (el) => el.hidden), false, 'the menu opens again');
  assert.deepEqual(await page.$$eval('#menu [data-layload]', (bs) => bs.map((b) => b.dataset.layload)), ['1', '3']);
  assert.deepEqual((await stored(page)).list.map((l) => l.id), [1, 3]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('loading a layout saved without indicators with undo steps pending empties both stacks', async () => {
  const lays = [{ id: 1, name: 'A', draw: [hline(1), hline(2)], inds: [{ k: 'rsi' }] }, { id: 2, name: 'B' }];
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays) });
  await removeByTree(page, [1]);
  await page.click('#undoBtn');
  assert.deepEqual(await history(page), { draws: 2, undo: 0, redo: 1, undoOff: true, redoOff: false });
  await removeByTree(page, [2]);
  await page.click('#layBtn');
  await page.click('#menu [data-layload="2"]');
  assert.deepEqual(await history(page), { draws: 0, undo: 0, redo: 0, undoOff: true, redoOff: true });
  assert.deepEqual(await page.evaluate(() => window.__t.S.inds.map((i) => i.k)), ['vol', 'ema']);
  const st = await stored(page);
  assert.deepEqual(st.list[0].draw.map((d) => d.id), [1], 'the changed layout was saved before it was left');
  assert.equal(st.cur, 2);
  await page.context().close();
});

test('a layout of another instrument and timeframe loads its indicators computed on its own bars, stored once', async () => {
  const lays = [{ id: 1, name: 'A', draw: [hline(1)] },
    { id: 2, name: 'B', sym: 'EURUSD', tf: '15m', inds: [{ k: 'sma' }, { k: 'ichi' }, { k: 'macd' }, { k: 'nope' }] }];
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  await page.evaluate(() => {
    window.__writes = 0;
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function (key, value) {
      if (key === 'qzt_inds') window.__writes += 1;
      return set.call(this, key, value);
    };
  });
  await page.click('#layBtn');
  await page.click('#menu [data-layload="2"]');
  const got = await page.evaluate(() => {
    const { S, IND } = window.__t;
    const fresh = (inst) => Object.entries(IND[inst.k].f(S.bars, inst.p)).every(([key, list]) => list.length === S.bars.length
      && list.every((v, i) => (v == null ? inst.vals[key][i] == null : Math.abs(v - inst.vals[key][i]) < 1e-9)));
    const last = (inst) => inst.series[0].dataByIndex(100000, -1)?.time >= S.bars.at(-1).time;
    return { sym: S.sym, tf: S.tf, inds: S.inds.map((inst) => [inst.k, fresh(inst), last(inst)]), writes: window.__writes,
      stored: JSON.parse(localStorage.getItem('qzt_inds')).map((r) => r.k) };
  });
  assert.deepEqual(got, { sym: 'EURUSD', tf: '15m', inds: [['sma', true, true], ['ichi', true, true], ['macd', true, true]],
    writes: 1, stored: ['sma', 'ichi', 'macd'] });
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a marked layout is stored within 4 s without a toast, and a drawing made just before leaving survives', async () => {
  const page = await openHeld();
  assert.equal(await layName(page), 'Nomsiz');
  await page.evaluate(() => window.__t.addInd('rsi'));
  assert.equal(await layName(page), 'Nomsiz •');
  assert.equal((await stored(page)).list, null);
  await page.clock.runFor(4000);
  const st = await stored(page);
  assert.ok(st.list[0].inds.some((i) => i.k === 'rsi'));
  assert.equal(await layName(page), 'Nomsiz');
  assert.equal(await toastText(page), '', 'the automatic save shows no toast');

  const src = await page.evaluate(() => window.__t.QZT[0][1]);
  await page.evaluate((text) => {
    const { S, addInd, qzDef } = window.__t;
    addInd('script', null, null, null, qzDef(text));
    S.draw.push({ id: 77, sym: 'XAUUSD', type: 'hline', pts: [{ t: 1, p: 2400 }], st: {} });
    document.querySelector('#undoBtn').disabled = false;
  }, src);
  await page.reload();
  await page.waitForFunction(() => window.__t && document.querySelector('#layName').textContent !== '');
  const back = await page.evaluate(() => ({ draw: window.__t.S.draw.map((d) => d.id), inds: window.__t.S.inds.map((i) => i.k) }));
  assert.ok(back.draw.includes(77), JSON.stringify(back.draw));
  assert.ok(back.inds.includes('rsi') && back.inds.includes('script'), JSON.stringify(back.inds));
  assert.equal(await layName(page), 'Nomsiz', 'a restored layout starts unmarked');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('once the automatic save is stored, the layouts are not written again while nothing changes', async () => {
  const page = await openHeld();
  await page.evaluate(() => {
    window.__layoutWrites = 0;
    const set = Storage.prototype.setItem;
    Storage.prototype.setItem = function setItem(key, value) {
      if (key === 'qzt_layouts') window.__layoutWrites++;
      return set.call(this, key, value);
    };
    window.__t.addInd('rsi');
  });
  await page.clock.runFor(4000);
  assert.equal(await page.evaluate(() => window.__layoutWrites), 1, 'the marked layout is stored once');
  await page.clock.runFor(12000);
  assert.equal(await page.evaluate(() => window.__layoutWrites), 1, 'three quiet autosave turns write nothing');
  await page.evaluate(() => window.__t.addInd('macd'));
  await page.clock.runFor(4000);
  assert.equal(await page.evaluate(() => window.__layoutWrites), 2, 'the next change is stored');
  assert.ok((await stored(page)).list[0].inds.some((i) => i.k === 'macd'));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('each save stores every drawing as the chart holds it after edits in place, and keeps its own copies', async () => {
  const page = await openHeld({ qzt_layouts: JSON.stringify([{ id: 1, name: 'A', draw: [hline(1), hline(2, 2310), hline(3, 2320)] }]) });
  const saves = await page.evaluate(() => {
    const { S, saveLay, LAYS } = window.__t;
    // [case, the edit of the chart's drawings in place]
    const edits = [
      ['nothing changed', () => {}],
      ['one price moved', () => { S.draw[1].pts[0].p = 2315; }],
      ['the same price moved again', () => { S.draw[1].pts[0].p = 2316; }],
      ['a colour of another drawing', () => { S.draw[2].st.c = '#2BD07B'; }],
      ['a drawing hidden', () => { S.draw[0].hidden = true; }],
      ['a drawing added', () => { S.draw.push({ ...structuredClone(S.draw[0]), id: 9, uid: undefined, hidden: undefined }); }],
      ['a drawing removed', () => { S.draw.splice(1, 1); }],
    ];
    const plain = (list) => JSON.parse(JSON.stringify(list));
    return edits.map(([name, edit]) => {
      edit();
      const taken = saveLay(true);
      return { name, taken, stored: plain(JSON.parse(localStorage.getItem('qzt_layouts'))[0].draw), shown: plain(S.draw),
        shared: LAYS()[0].draw.filter((c) => S.draw.includes(c)).length };
    });
  });
  for (const { name, taken, stored, shown, shared } of saves) {
    assert.deepEqual(stored, shown, name);
    assert.deepEqual([taken, shared], [true, 0], name);
  }
  assert.deepEqual(saves.at(-1).shown.map((d) => d.id), [1, 3, 9]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a save the full storage refuses says so and keeps the mark; the next save after space is freed stores it', async () => {
  const lays = [{ id: 1, name: 'A', draw: [hline(1)] }, { id: 2, name: 'B' }];
  const page = await openHeld({ qzlang: 'en', qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  await page.evaluate((d) => { window.__t.S.draw.push(d); window.__t.addInd('rsi'); }, hline(9, 2400));
  assert.equal(await fillStorage(page), true, 'the storage is full');
  const refused = async (what) => {
    assert.deepEqual(await page.$eval('#toast', (el) => [el.textContent, el.classList.contains('bad')]),
      ["Not saved: the browser's storage is full or refused the write.", true], what);
    assert.equal(await layName(page), 'A •', `${what}: the layout stays marked`);
    assert.deepEqual((await stored(page)).list[0].draw.map((d) => d.id), [1], `${what}: the store is as it was`);
  };
  await page.clock.runFor(4000);
  await refused('the first automatic save that fails');
  await page.evaluate(() => { document.querySelector('#toast').textContent = ''; });
  await page.clock.runFor(4000);
  assert.equal(await page.$eval('#toast', (el) => el.textContent), '', 'the next ones fail quietly');
  assert.equal(await layName(page), 'A •');
  await menuAct(page, '[data-lay="save"]');
  await refused('the menu save');
  await menuAct(page, '[data-layload="2"]');
  await refused('a load that would leave the changes behind');
  assert.deepEqual(await page.evaluate(() => [window.__t.layCur(), window.__t.S.draw.map((d) => d.id)]), [1, [1, 9]],
    'the chart stays on its layout with its changes');

  await freeStorage(page);
  await page.clock.runFor(4000);
  assert.deepEqual((await stored(page)).list[0].draw.map((d) => d.id), [1, 9], 'the automatic save tries again');
  assert.equal(await layName(page), 'A');
  await menuAct(page, '[data-lay="save"]');
  assert.equal(await toastText(page), 'Layout saved: A');

  // A change that marked nothing, saved by hand into a full storage, is marked for the next save.
  await page.evaluate((d) => window.__t.S.draw.push(d), hline(10, 2410));
  assert.equal(await fillStorage(page), true);
  await page.focus('body');
  await page.keyboard.press('Control+s');
  assert.equal(await layName(page), 'A •');
  await freeStorage(page);
  await page.clock.runFor(4000);
  assert.deepEqual((await stored(page)).list[0].draw.map((d) => d.id), [1, 9, 10]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('stored layouts are checked when read: bad entries go, bad fields are ignored, a repeated id takes a free one', async () => {
  const lays = [null, { id: 'x', name: 'bad' },
    { id: 3, name: 'Good', sym: 'NOPE', tf: '9x', type: 'pie', draw: [hline(4), 'junk', { id: 'q' }],
      inds: [{ k: 'macd' }, 5, { k: 'nosuch' }, { k: 'script', src: 'this is not a script(' }] },
    { id: 3, name: 'again' }, { id: 4, name: 'Other' }];
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '99' });
  const got = await page.evaluate(() => ({ sym: window.__t.S.sym, tf: window.__t.S.tf, type: window.__t.S.type,
    draw: window.__t.S.draw.map((d) => d.id), inds: window.__t.S.inds.map((i) => i.k) }));
  assert.deepEqual(got, { sym: 'XAUUSD', tf: '1h', type: 'candle', draw: [4], inds: ['macd'] });
  assert.equal(await layName(page), 'Good', 'an unknown current id falls back to the first layout');
  await page.click('#layBtn');
  assert.deepEqual(await page.$$eval('#menu [data-layload]', (bs) => bs.map((b) => b.dataset.layload)), ['3', '5', '4']);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a stored id past the exact integers is renumbered: a new layout never takes the place of another', async () => {
  const text = `[{"id":9007199254740992,"name":"A","draw":${JSON.stringify([hline(1)])}},{"id":9007199254740993,"name":"B"}]`;
  const page = await openHeld({ qzlang: 'en', qzt_clean1: 'true', qzt_layouts: text, qzt_curLay: '9007199254740992' });
  assert.equal(await layName(page), 'A');
  await menuAct(page, '[data-lay="new"]');
  const st = await stored(page);
  assert.deepEqual(st.list.map((l) => [l.id, l.name, l.draw?.length ?? 0]), [[1, 'A', 1], [2, 'B', 0], [3, 'Nomsiz 3', 0]]);
  assert.equal(st.cur, 3);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('stored drawings with ids past the exact integers or of text keep their own ids: a new line deleted takes neither', async () => {
  const draw = `[${JSON.stringify(hline(0, 2300)).replace('"id":0', '"id":9007199254740992')},${JSON.stringify(hline('7', 2310))}]`;
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: `[{"id":1,"name":"A","draw":${draw}}]`, qzt_curLay: '1' });
  const lines = () => page.evaluate(() => window.__t.S.draw.map((d) => [d.id, d.pts[0].p]));
  const before = await lines();
  assert.deepEqual(before.map(([, p]) => p), [2300, 2310], 'both stored drawings are read');
  await page.evaluate(() => window.__t.setTool('hline'));
  await frames(page);
  await clickAt(page, [[300, 200]]);
  const made = await page.evaluate(() => window.__t.S.draw.at(-1).id);
  const ids = [...before.map(([id]) => id), made];
  assert.ok(ids.every(Number.isSafeInteger) && new Set(ids).size === 3, `ids ${ids}`);
  await page.focus('body');
  await page.keyboard.press('Delete');
  assert.deepEqual(await lines(), before, 'Delete took the new line and kept both stored ones');
  await page.evaluate(() => window.__t.saveLay(true));
  assert.deepEqual((await stored(page)).list[0].draw.map((d) => [d.id, d.pts[0].p]), before);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('two windows of one store saving layouts in turn lose none of them', async () => {
  const context = await newWindowContext(s);
  const open = () => heldWindow(context, s.url, T);
  const a = await open();
  const b = await open();
  await menuAct(a, '[data-lay="copy"]');
  await answerName(a, 'From A');
  await sees(b, 'qzt_layouts', (v) => v?.length === 2);
  await menuAct(b, '[data-lay="new"]');
  await sees(a, 'qzt_layouts', (v) => v?.length === 3);
  await menuAct(a, '[data-lay="rename"]');
  await answerName(a, 'A renamed');
  await sees(b, 'qzt_layouts', (v) => v?.[1]?.name === 'A renamed');
  await b.evaluate(() => window.__t.saveLay(true));
  await sees(a, 'qzt_layouts', (v) => v?.[2]?.saved !== undefined && v[2].draw !== undefined && v[1].name === 'A renamed');
  const st = await stored(a);
  assert.deepEqual(st.list.map((l) => [l.id, l.name]), [[1, 'Nomsiz'], [2, 'A renamed'], [3, 'Nomsiz 3']]);
  await b.click('#layBtn');
  await b.click('#menu [data-laydel="2"]');
  await sees(a, 'qzt_layouts', (v) => v?.length === 2);
  await a.evaluate(() => window.__t.saveLay(true));
  assert.deepEqual((await stored(a)).list.map((l) => l.id), [1, 3, 2],
    'a window keeps its current layout that another deleted');
  await context.close();
});

// The page centre of the first overlay element matching the selector.
const centreOf = (page, sel) => page.$eval(`#ov ${sel}`, (el) => {
  const r = el.getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
});

// A saved layout with one horizontal line at the last close, drawn and selected, the overlay drawn.
async function openWithLine() {
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify([{ id: 1, name: 'A', draw: [] }]),
    qzt_st1: JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [] }) });
  await page.evaluate(() => {
    const { S, newDraw, saveLay } = window.__t;
    newDraw('hline', [{ t: S.bars.at(-1).time, p: S.bars.at(-1).close }]);
    saveLay(true);
  });
  await frames(page);
  return page;
}

const storedLine = async (page) => (await stored(page)).list[0].draw.at(-1).pts[0].p;
const shownLine = (page) => page.evaluate(() => window.__t.S.draw.at(-1).pts[0].p);

test('a move that spans an automatic save is stored as it ends at the release', async () => {
  const page = await openWithLine();
  const from = await centreOf(page, '[data-sel]');
  await page.mouse.move(from.x + 40, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 40, from.y - 30, { steps: 3 });
  await page.clock.runFor(4000);
  assert.equal(await storedLine(page), await shownLine(page), 'the automatic save took the line half-way');
  await page.mouse.move(from.x + 40, from.y - 80, { steps: 3 });
  await page.mouse.up();
  assert.equal(await layName(page), 'A •', 'the release marks the layout changed');
  await page.clock.runFor(4000);
  assert.equal(await storedLine(page), await shownLine(page), 'the end of the move is stored');
  assert.deepEqual((await history(page)).undo, 2, 'the drawing and the move');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a press that moves nothing, on a line or on its handle, records no step, keeps redo and marks nothing', async () => {
  const page = await openWithLine();
  await page.evaluate(() => window.__t.newDraw('hline', [{ t: window.__t.S.bars.at(-1).time, p: window.__t.S.bars.at(-1).close + 40 }]));
  await page.click('#undoBtn');
  await page.evaluate(() => window.__t.saveLay(true));
  await frames(page);
  assert.deepEqual(await history(page), { draws: 1, undo: 1, redo: 1, undoOff: false, redoOff: false });
  const body = await centreOf(page, '[data-sel]');
  await page.mouse.click(body.x + 40, body.y);
  await frames(page);
  assert.equal(await page.evaluate(() => window.__t.S.sel), await page.evaluate(() => window.__t.S.draw[0].id), 'the click selects');
  const handle = await centreOf(page, '[data-h]');
  await page.mouse.click(handle.x, handle.y);
  assert.deepEqual(await history(page), { draws: 1, undo: 1, redo: 1, undoOff: false, redoOff: false });
  assert.equal(await layName(page), 'A', 'nothing is marked changed');
  await page.click('#redoBtn');
  assert.equal((await history(page)).draws, 2, 'redo still brings the line back');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a layout stored with no indicators has none, loaded from the menu or restored at start-up', async () => {
  const lays = [{ id: 1, name: 'A', inds: [{ k: 'rsi' }] }, { id: 2, name: 'B', inds: [] }];
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  const kinds = () => page.evaluate(() => window.__t.S.inds.map((i) => i.k));
  assert.deepEqual(await kinds(), ['rsi']);
  await menuAct(page, '[data-layload="2"]');
  assert.deepEqual(await kinds(), [], 'loaded from the menu');
  await page.reload();
  await page.waitForFunction(() => window.__t && document.querySelector('#layName').textContent !== '');
  assert.deepEqual([await layName(page), await kinds()], ['B', []], 'restored at start-up');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a start with 50 stored layouts reads the current one alone; the menu and a save take in every other', async () => {
  const draw = Array.from({ length: 200 }, (_, i) => hline(i + 1, 2000 + i));
  const lays = Array.from({ length: 50 }, (_, i) => ({ id: i + 1, name: `L${i + 1}`, draw, inds: [] }));
  lays[29] = { id: 30, name: 'Current', draw: [hline(1, 2300)], inds: [{ k: 'rsi' }] };
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '30' });
  assert.deepEqual(await page.evaluate(() => [window.__t.S.draw.map((d) => d.pts[0].p), window.__t.S.inds.map((i) => i.k)]),
    [[2300], ['rsi']]);
  assert.equal(await layName(page), 'Current');
  await page.evaluate((d) => window.__t.S.draw.push(d), hline(2, 2310));
  await page.evaluate(() => window.__t.saveLay(true));
  const st = await stored(page);
  assert.equal(st.list.length, 50);
  assert.deepEqual(st.list[29].draw.map((d) => d.pts[0].p), [2300, 2310]);
  assert.ok(st.list.every((l, i) => i === 29 || l.draw.length === 200), 'every other layout keeps its drawings');
  await page.click('#layBtn');
  assert.equal(await page.$$eval('#menu [data-layload]', (b) => b.length), 50);
  await page.click('#menu [data-layload="7"]');
  assert.equal(await page.evaluate(() => window.__t.S.draw.length), 200, 'another layout is read when it is loaded');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a menu of 5,000 stored layouts draws the rows in view; a far one scrolled to opens, and one deleted there is the one that goes', async () => {
  const lays = Array.from({ length: 5000 }, (_, i) => ({ id: i + 1, name: `L${i + 1}`, sym: 'XAUUSD', tf: '1h', draw: [],
    inds: [], saved: T - i * 60000 }));
  lays[4320] = { ...lays[4320], name: 'Far', sym: 'EURUSD', draw: [hline(1, 2345)] };
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  await page.click('#layBtn');
  const drawn = await page.$$eval('#menu [data-layload]', (b) => b.map((x) => Number(x.dataset.layload)));
  assert.ok(drawn.length < 300, `rows drawn at the top: ${drawn.length}`);
  assert.deepEqual(drawn.slice(0, 3), [1, 2, 3]);
  const far = await scrollMenuTo(page, '[data-layload]', 4320, '[data-layload="4321"]');
  assert.equal(far.rows, 5000, 'the scroll range holds every layout');
  assert.ok(far.drawn < 300, `rows drawn far down: ${far.drawn}`);
  assert.equal(await page.textContent('#menu [data-layload="4321"] span'), 'Far');
  await page.click('#menu [data-layload="4321"]');
  assert.equal(await layName(page), 'Far');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.sym, window.__t.S.draw.map((d) => d.pts[0].p)]), ['EURUSD', [2345]]);
  assert.equal((await stored(page)).cur, 4321);

  await page.click('#layBtn');
  await scrollMenuTo(page, '[data-layload]', 4990, '[data-laydel="4999"]');
  await page.click('#menu [data-laydel="4999"]');
  // The menu stays at the deleted row's place, its neighbours drawn and in view.
  assert.deepEqual(await page.evaluate(() => {
    const m = document.getElementById('menu').getBoundingClientRect();
    return [4998, 4999, 5000].map((id) => {
      const row = document.querySelector(`#menu [data-layload="${id}"]`)?.getBoundingClientRect();
      return Boolean(row && row.top >= m.top && row.bottom <= m.bottom);
    });
  }), [true, false, true]);
  const st = await stored(page);
  assert.equal(st.list.length, 4999);
  assert.deepEqual(st.list.filter((l) => l.id >= 4998).map((l) => l.id), [4998, 5000]);
  assert.equal(st.list[4320].name, 'Far');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('at 1,000 stored layouts a copy or a new layout is refused and says why; a save and a delete still work', async () => {
  const lays = Array.from({ length: 1000 }, (_, i) => ({ id: i + 1, name: `L${i + 1}`, draw: [], inds: [] }));
  const page = await openHeld({ qzt_clean1: 'true', qzlang: 'en', qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  for (const act of ['copy', 'new']) {
    await menuAct(page, `[data-lay="${act}"]`);
    assert.equal(await toastText(page), 'At most 1000 layouts: delete one before saving a new one', act);
    assert.equal(await page.isHidden('#genM'), true, `${act}: no name is asked`);
    assert.equal((await stored(page)).list.length, 1000, act);
    assert.equal(await layName(page), 'L1', act);
  }
  await page.evaluate((d) => window.__t.S.draw.push(d), hline(9, 2345));
  await menuAct(page, '[data-lay="save"]');
  assert.deepEqual((await stored(page)).list[0].draw.map((d) => d.pts[0].p).slice(-1), [2345], 'the current layout saves over itself');
  await page.click('#layBtn');
  await page.click('#menu [data-laydel="2"]');
  await menuAct(page, '[data-lay="new"]');
  const st = await stored(page);
  assert.equal(st.list.length, 1000, 'one deleted makes room for one new');
  assert.equal(await layName(page), 'Untitled 1001');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a long stored list damaged past the current layout starts on that layout, and the read of the whole list reports what it drops', async () => {
  const draw = Array.from({ length: 200 }, (_, i) => hline(i + 1, 2000 + i));
  const lays = Array.from({ length: 50 }, (_, i) => ({ id: i + 1, name: `L${i + 1}`, draw, inds: [] }));
  lays[29] = { id: 30, name: 'Current', draw: [hline(1, 2300)], inds: [{ k: 'rsi' }] };
  const whole = JSON.stringify(lays);
  const fortieth = whole.indexOf('{"id":40,"name"');
  const DROPPED = 'Stored layout could not be read and was dropped: #40';
  const UNREAD = 'Stored layouts could not be read; their text is kept under the key qzt_unread_layouts and goes into a settings export';
  // [the stored text, the journal lines of the whole list's read, the layouts it lists, whether a save follows]
  const cases = [
    [`${whole.slice(0, fortieth)}[1],${whole.slice(whole.indexOf('{"id":41,"name"'))}`, [DROPPED], 49, true],
    [`${whole.slice(0, fortieth)}{"id":40,"name":"cut`, [UNREAD], 2, false],
  ];
  for (const [text, lines, listed, saves] of cases) {
    const page = await openHeld({ qzlang: 'en', qzt_clean1: 'true', qzt_layouts: text, qzt_curLay: '30' });
    const shown = () => page.evaluate(() => [window.__t.S.draw.map((d) => d.pts[0].p), window.__t.S.inds.map((i) => i.k)]);
    const journal = () => page.evaluate(() => window.__t.LOG.map((l) => l.m).filter((m) => m.startsWith('Stored layout')));
    assert.deepEqual(await shown(), [[2300], ['rsi']], text.slice(-30));
    assert.equal(await layName(page), 'Current');
    assert.deepEqual(await journal(), [], 'only the current layout is read at the start');
    await page.click('#layBtn');
    assert.equal(await page.$$eval('#menu [data-layload]', (b) => b.length), listed);
    assert.equal(await page.$$eval('#menu [data-layload="30"]', (b) => b.length), 1, 'the current layout stays listed');
    assert.deepEqual(await journal(), lines);
    assert.deepEqual(await shown(), [[2300], ['rsi']], 'the chart keeps the layout it started with');
    assert.equal(await page.evaluate(() => localStorage.getItem('qzt_layouts')), text, 'reading writes nothing');
    assert.equal(await page.evaluate(() => localStorage.getItem('qzt_unread_layouts')), lines.includes(UNREAD) ? text : null,
      'a list that cannot be read whole is kept beside it before anything writes over it');
    if (saves) {
      // A list read apart from its dropped entry is saved with every other layout whole.
      await page.evaluate(() => window.__t.saveLay(true));
      const st = await stored(page);
      assert.equal(st.list.length, listed);
      assert.deepEqual(st.list.find((l) => l.id === 30).draw.map((d) => d.pts[0].p), [2300]);
      assert.ok(st.list.every((l) => l.id === 30 || l.draw.length === 200), 'every other layout keeps its drawings');
      assert.equal(await page.evaluate(() => localStorage.getItem('qzt_unread_layouts')), text,
        'the text that held the dropped layout is kept whole before the save writes over it');
    }
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

// Drawing records this release cannot show: a tool it does not know, a point out of range.
const laser = { id: 2, sym: 'XAUUSD', type: 'laser', pts: [{ t: Math.floor(T / 1000) - 3600, p: 2300 }], st: { beam: [1, 2] }, uid: 'later.1' };
const farPoint = { id: 3, sym: 'XAUUSD', type: 'hline', pts: [{ t: Math.floor(T / 1000) - 3600, p: 1e308 }], st: {} };
const HELD_LINE = 'Drawings not shown: 2; the layout keeps them unchanged';
const layJournal = (page) => page.evaluate(() => window.__t.LOG.map((l) => l.m).filter((m) => /drawings? (could not|not shown|dropped)/i.test(m)));

test('drawings a layout holds that the chart cannot show are kept unchanged through saves and loads, and the trader is told once per load', async () => {
  // The line after them repeats the id of one: it is the one renumbered.
  const lays = [{ id: 1, name: 'A', draw: [hline(1), laser, farPoint, hline(3, 2310)], inds: [] }, { id: 2, name: 'B', draw: [hline(1, 2400)] }];
  const page = await openHeld({ qzlang: 'en', qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  const shown = () => page.evaluate(() => window.__t.S.draw.map((d) => [d.id, d.pts[0].p]));
  const [first, next] = await shown();
  assert.deepEqual([first, next[1]], [[1, 2300], 2310]);
  assert.ok(![1, 2, 3].includes(next[0]), `the repeated id is given up by the shown line: ${next[0]}`);
  assert.deepEqual(await layJournal(page), [HELD_LINE, 'Drawing not shown: #3 (pts)', 'Drawing not shown: #2 (type)']);
  assert.equal(await toastText(page), HELD_LINE);
  await page.evaluate(() => window.__t.newDraw('hline', [{ t: window.__t.S.bars.at(-1).time, p: 2320 }]));
  await page.evaluate(() => window.__t.saveLay(true));
  const heldOf = (l) => l.draw.filter((d) => d.id === 2 || d.id === 3);
  let a = (await stored(page)).list[0];
  assert.deepEqual(heldOf(a), [laser, farPoint], 'both records are stored as they were');
  assert.deepEqual(a.draw.filter((d) => d.type === 'hline' && d.id !== 3).map((d) => d.pts[0].p), [2300, 2310, 2320]);
  // Away to another layout and back: loaded again, told again, and stored again with them.
  await menuAct(page, '[data-layload="2"]');
  assert.deepEqual(await shown(), [[1, 2400]]);
  await menuAct(page, '[data-layload="1"]');
  assert.deepEqual((await shown()).map(([, p]) => p), [2300, 2310, 2320]);
  assert.deepEqual((await layJournal(page)).filter((m) => m === HELD_LINE), [HELD_LINE, HELD_LINE]);
  await removeByTree(page, [1]);
  await page.evaluate(() => window.__t.saveLay(true));
  a = (await stored(page)).list[0];
  assert.deepEqual(heldOf(a), [laser, farPoint]);
  assert.equal(a.draw.length, 4);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('drawings held unshown take a layout\'s room: past the bound the last go, and a new one is refused', async () => {
  const draw = [...Array.from({ length: 999 }, (_, i) => hline(i + 10, 2300 + i / 10)), laser, farPoint];
  const page = await openHeld({ qzlang: 'en', qzt_clean1: 'true', qzt_layouts: JSON.stringify([{ id: 1, name: 'A', draw, inds: [] }]), qzt_curLay: '1' });
  assert.equal(await page.evaluate(() => window.__t.S.draw.length), 999);
  const lines = await layJournal(page);
  assert.ok(lines.includes('Drawings not shown: 1; the layout keeps them unchanged'), lines.join(' | '));
  assert.ok(lines.includes('1 drawings dropped: At most 1000 drawings in a layout'), lines.join(' | '));
  assert.equal(await page.evaluate(() => window.__t.newDraw('hline', [{ t: window.__t.S.bars.at(-1).time, p: 2320 }])), null);
  await page.evaluate(() => window.__t.saveLay(true));
  const saved = (await stored(page)).list[0].draw;
  assert.equal(saved.length, 1000);
  assert.deepEqual(saved.at(-1), laser);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a drawing list item that is no record at all is kept in the layout\'s stored text, and saves go on', async () => {
  const text = JSON.stringify([{ id: 1, name: 'A', draw: [hline(1), null, 'junk'], inds: [] }, { id: 2, name: 'B', draw: [7] }]);
  const page = await openHeld({ qzlang: 'en', qzt_clean1: 'true', qzt_layouts: text, qzt_curLay: '1' });
  assert.deepEqual(await page.evaluate(() => window.__t.S.draw.map((d) => d.id)), [1]);
  assert.equal(await page.evaluate(() => window.__t.saveLay(true)), true);
  const st = await stored(page);
  assert.deepEqual(st.list.map((l) => l.draw.length), [1, 0]);
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_unread_layouts')), text, 'the text as it was stored is kept whole');
  const lines = await page.evaluate(() => window.__t.LOG.map((l) => l.m));
  for (const line of ['Drawing could not be read and was dropped: #2 (not an object)', 'Drawing could not be read and was dropped: #1 (not an object)']) {
    assert.ok(lines.includes(line), `${line} in ${lines.join(' | ')}`);
  }
  assert.ok(lines.some((m) => m.startsWith('Stored layouts could not be read whole')), lines.join(' | '));
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('two stored layouts under one id are both listed, loaded and saved, each under an id of its own', async () => {
  // The second a copy of the first's record, uid and all, that another writer changed.
  const lays = [{ id: 1, name: 'A', uid: 'w.1', draw: [hline(1)], inds: [] }, { id: 1, name: 'B', uid: 'w.1', draw: [hline(1, 2400)], inds: [] }];
  const page = await openHeld({ qzt_clean1: 'true', qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  assert.equal(await layName(page), 'A');
  await page.click('#layBtn');
  assert.deepEqual(await page.$$eval('#menu [data-layload]', (bs) => bs.map((b) => b.textContent)), ['A', 'B']);
  await page.click('#menu [data-layload="2"]');
  assert.equal(await layName(page), 'B');
  assert.deepEqual(await page.evaluate(() => window.__t.S.draw.map((d) => d.pts[0].p)), [2400]);
  await page.evaluate(() => window.__t.saveLay(true));
  const st = await stored(page);
  assert.deepEqual(st.list.map((l) => [l.id, l.name, l.draw.map((d) => d.pts[0].p)]), [[1, 'A', [2300]], [2, 'B', [2400]]]);
  assert.notEqual(st.list[1].uid, 'w.1', 'the second is merged as itself');
  assert.equal(st.cur, 2);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
