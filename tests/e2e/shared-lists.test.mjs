// Two windows of one browser context sharing one store, as the program's windows do: the same
// layout edited in both, saves of layouts, templates and scripts made at the same moment, and a
// window opened on one instrument.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { fillStorage, freeStorage, heldWindow, newWindowContext, openHeld, sees } from './lib/workspace.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

const stored = (page, key) => page.evaluate((k) => JSON.parse(localStorage.getItem(k)), key);

// A horizontal line at `price` drawn through the drawing room, as the tool makes it.
const drawLine = (page, price) => page.evaluate((p) => window.__t.newDraw('hline', [{ t: window.__t.S.bars.at(-1).time, p }]).id, price);
const prices = (list) => list.map((d) => d.pts[0].p).sort((x, y) => x - y);
const shownPrices = (page) => page.evaluate(() => window.__t.S.draw.map((d) => d.pts[0].p)).then((p) => p.sort((x, y) => x - y));

// One layout with no drawings and an empty account to start from, in place of the sample workspace of a first start.
const START = {
  qzt_layouts: JSON.stringify([{ id: 1, name: 'Nomsiz', sym: 'XAUUSD', tf: '1h', draw: [], inds: [] }]),
  qzt_clean1: 'true',
  qzt_st1: JSON.stringify({ v: 1, bal: 15000, ds: 15000, pos: [], ord: [], hist: [], al: [] }),
};

async function twoWindows(urls = [s.url, s.url], start = START) {
  const context = await newWindowContext(s);
  await context.addInitScript((entries) => {
    for (const [k, v] of Object.entries(entries)) if (localStorage.getItem(k) === null) localStorage.setItem(k, v);
  }, start);
  const a = await heldWindow(context, urls[0], T);
  const b = await heldWindow(context, urls[1], T);
  return { context, a, b };
}

test('two windows drawing on one layout keep both drawings, in the store and on both charts, after a restart too', async () => {
  const { context, a, b } = await twoWindows();
  await drawLine(a, 2300);
  await drawLine(b, 2400);
  await b.evaluate(() => window.__t.addInd('rsi'));
  // Both marked changed before either has seen the other's write: the ids of both new lines clash.
  await a.evaluate(() => window.__t.saveLay(true));
  await b.evaluate(() => window.__t.saveLay(true));
  await sees(a, 'qzt_layouts', (v) => v?.[0]?.draw?.length === 2);
  const lay = (await stored(a, 'qzt_layouts'))[0];
  assert.deepEqual(prices(lay.draw), [2300, 2400]);
  assert.equal(new Set(lay.draw.map((d) => d.id)).size, 2, 'two drawings under two ids');
  assert.ok(lay.inds.some((i) => i.k === 'rsi'), 'the indicator of the other window is kept');
  await a.waitForFunction(() => window.__t.S.draw.length === 2 && window.__t.S.inds.some((i) => i.k === 'rsi'));
  assert.deepEqual(await shownPrices(a), [2300, 2400], 'the first window shows the second one\'s line');
  assert.deepEqual(await shownPrices(b), [2300, 2400], 'the second window took the first one\'s line at its save');
  // The first window saves again: what it shows holds the other's work, so nothing is erased.
  await drawLine(a, 2350);
  await a.evaluate(() => window.__t.saveLay(true));
  await sees(b, 'qzt_layouts', (v) => v?.[0]?.draw?.length === 3);
  await b.waitForFunction(() => window.__t.S.draw.length === 3);
  await a.close();
  await b.close();
  const again = await heldWindow(context, s.url, T);
  assert.deepEqual(await shownPrices(again), [2300, 2350, 2400]);
  assert.ok(await again.evaluate(() => window.__t.S.inds.some((i) => i.k === 'rsi')));
  assert.equal(await again.evaluate(() => window.__t.layDirty()), false);
  assert.deepEqual([...a.errors, ...b.errors, ...again.errors], []);
  await context.close();
});

// One window's saves, each as a press of its control: a new layout, a template, a script. The
// menu rows are pressed where the menu holds them.
const SAVES = ([who, n]) => {
  const press = (data) => {
    const el = document.createElement('button');
    Object.assign(el.dataset, data);
    document.querySelector('#menu').append(el);
    el.click();
    el.remove();
  };
  for (let i = 1; i <= n; i++) {
    press({ lay: 'new' });
    press({ cm: 'tplsave' });
    document.querySelector('#tplName').value = `${who} template ${i}`;
    document.querySelector('#gOk').click();
    document.querySelector('#qzNew').click();
    document.querySelector('#qzSrc').value = `indicator("${who} script ${i}")\nplot(close)`;
    document.querySelector('#qzSave').click();
  }
};

test('saves of layouts, templates and scripts made in two windows at the same moment all land', async () => {
  const { context, a, b } = await twoWindows();
  for (const page of [a, b]) {
    await page.click('#scrBtn');
    await page.waitForSelector('#qzSrc');
  }
  const n = 5;
  await Promise.all([a.evaluate(SAVES, ['A', n]), b.evaluate(SAVES, ['B', n])]);
  const names = (who, what) => Array.from({ length: n }, (_, i) => `${who} ${what} ${i + 1}`);
  const want = (what) => [...names('A', what), ...names('B', what)].sort();
  for (const page of [a, b]) {
    await sees(page, 'qzt_layouts', (v) => v?.length === 1 + 2 * 5);
    await sees(page, 'qzt_tpls', (v) => v?.length === 2 * 5);
    await sees(page, 'qzt_scripts', (v) => v?.length === 2 * 5);
  }
  const lays = await stored(a, 'qzt_layouts');
  assert.equal(new Set(lays.map((l) => l.id)).size, 11, 'every new layout under an id of its own');
  assert.deepEqual((await stored(a, 'qzt_tpls')).map((tp) => tp.name).sort(), want('template'));
  assert.deepEqual((await stored(a, 'qzt_scripts')).map((r) => r.name).sort(), want('script'));
  // Each window lists them all once the storage event of the last write has reached it.
  for (const page of [a, b]) await page.waitForFunction(() => window.__t.LAYS().length === 11 && !window.__t.layDirty());
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('a quiet window reads its stored layouts no more once they hold its save, and writes its layout again whole once another window removed them', async () => {
  const { context, a, b } = await twoWindows();
  await a.evaluate(() => {
    window.__layoutReads = 0;
    const get = Storage.prototype.getItem;
    Storage.prototype.getItem = function getItem(key) {
      if (key === 'qzt_layouts') window.__layoutReads++;
      return get.call(this, key);
    };
  });
  await drawLine(a, 2300);
  await a.evaluate(() => window.__t.saveLay(true));
  // The automatic save finds the store holding that save once, and then leaves it alone.
  await a.clock.runFor(4000);
  const reads = await a.evaluate(() => window.__layoutReads);
  await a.clock.runFor(12000);
  assert.equal(await a.evaluate(() => window.__layoutReads), reads, 'three quiet autosave turns read nothing');
  // Another window removes the stored list: the next automatic save writes it again.
  await b.evaluate(() => localStorage.removeItem('qzt_layouts'));
  await sees(a, 'qzt_layouts', (v) => v === null);
  await a.clock.runFor(4000);
  await sees(a, 'qzt_layouts', (v) => v?.length === 1);
  const [back] = await stored(a, 'qzt_layouts');
  assert.deepEqual([back.id, back.sym, back.tf, prices(back.draw ?? [])], [1, 'XAUUSD', '1h', [2300]],
    'the layout with its instrument, timeframe and drawing, not the first start\'s empty one');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('a window that started on its layout read alone shows and keeps what another window saved to it before the list was read', async () => {
  const hline = (id, p) => ({ id, sym: 'XAUUSD', type: 'hline', pts: [{ t: Math.floor(T / 1000) - 3600, p }], st: {} });
  const draw = Array.from({ length: 200 }, (_, i) => hline(i + 1, 2000 + i));
  const lays = [{ id: 1, name: 'Nomsiz', sym: 'XAUUSD', tf: '1h', draw: [], inds: [] }];
  for (let id = 2; id <= 20; id++) lays.push({ id, name: `L${id}`, draw, inds: [] });
  const { context, a, b } = await twoWindows(undefined, { ...START, qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  await drawLine(b, 2400);
  await b.evaluate(() => window.__t.saveLay(true));
  await a.waitForFunction(() => window.__t.S.draw.length === 1);
  assert.deepEqual(await shownPrices(a), [2400], 'the other window\'s line is shown');
  await drawLine(a, 2300);
  await a.evaluate(() => window.__t.saveLay(true));
  await sees(b, 'qzt_layouts', (v) => v?.[0]?.draw?.length === 2);
  const now = await stored(b, 'qzt_layouts');
  assert.deepEqual(prices(now[0].draw), [2300, 2400]);
  assert.equal(now.length, 20, 'every other layout is kept');
  await a.close();
  await b.close();
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

// A write of another window, stored and then brought in by its storage event, as that window made
// it before it had seen this window's latest write.
const storageEvent = (page, list, key = 'qzt_layouts') => page.evaluate(([k, text]) => {
  localStorage.setItem(k, text);
  window.dispatchEvent(new StorageEvent('storage', { key: k, newValue: text }));
}, [key, JSON.stringify(list)]);

test('a window whose new layout both windows renumber at once stays on its own layout', async () => {
  const page = await openHeld(s, T, START);
  await drawLine(page, 2300);
  await page.evaluate(() => window.__t.saveLay(true));
  await page.evaluate(() => {
    const el = document.createElement('button');
    el.dataset.lay = 'new';
    document.querySelector('#menu').append(el);
    el.click();
    el.remove();
  });
  const [first, mine] = await stored(page, 'qzt_layouts');
  assert.equal(mine.id, 2);
  // The other window added its own layout 2 before it saw this one, so this one moves to 3 ...
  const theirs = { id: 2, uid: 'other.1', name: 'Nomsiz 2', sym: 'EURUSD', tf: '1h', draw: [], inds: [], rev: 1, by: 'other' };
  await storageEvent(page, [first, theirs]);
  assert.equal(await page.evaluate(() => window.__t.layCur()), 3);
  // ... while the other one, on seeing this window's first write, moved its own to 3 and wrote that.
  await storageEvent(page, [first, mine, { ...theirs, id: 3, rev: 2 }]);
  const ids = (list) => list.map((l) => [l.id, l.uid]);
  const now = await stored(page, 'qzt_layouts');
  assert.deepEqual(await page.evaluate(() => window.__t.LAYS().map((l) => [l.id, l.uid])), ids(now));
  const cur = await page.evaluate(() => window.__t.layCur());
  assert.equal(now.find((l) => l.id === cur)?.uid, mine.uid, 'the current layout is still this window\'s own');
  assert.equal(new Set(now.map((l) => l.uid)).size, now.length, 'each layout stored once');
  assert.deepEqual(await page.evaluate(() => [window.__t.S.sym, window.__t.S.draw.length, window.__t.layDirty()]),
    ['XAUUSD', 0, false], 'the chart shows this window\'s new layout, and nothing waits to be saved');
  // A save now lands on this window's layout and leaves the other window's alone.
  await drawLine(page, 2400);
  await page.evaluate(() => window.__t.saveLay(true));
  const after = await stored(page, 'qzt_layouts');
  assert.deepEqual(after.find((l) => l.uid === 'other.1').draw, []);
  assert.equal(after.find((l) => l.uid === mine.uid).draw.length, 1);

  // The other window renames its own layout, then deletes this window's and adds one under its id:
  // this window keeps its layout, under an id of its own.
  await storageEvent(page, after.map((l) => (l.uid === 'other.1' ? { ...l, name: 'Theirs', rev: l.rev + 1, by: 'other' } : l)));
  const kept = after.find((l) => l.uid === mine.uid);
  const taker = { id: kept.id, uid: 'other.2', name: 'Taker', sym: 'EURUSD', tf: '1h', draw: [], inds: [], rev: 1, by: 'other' };
  await storageEvent(page, [...(await stored(page, 'qzt_layouts')).filter((l) => l.uid !== mine.uid), taker]);
  const shown = await page.evaluate(() => ({ cur: window.__t.layCur(), lays: window.__t.LAYS().map((l) => [l.id, l.uid]),
    draws: window.__t.S.draw.length }));
  assert.notEqual(shown.cur, kept.id);
  assert.deepEqual(shown.lays.filter(([id]) => id === kept.id || id === shown.cur).sort(),
    [[kept.id, 'other.2'], [shown.cur, mine.uid]].sort());
  assert.equal(shown.draws, 1, 'the chart still shows this window\'s layout');
  await page.evaluate(() => window.__t.saveLay(true));
  const last = await stored(page, 'qzt_layouts');
  assert.equal(new Set(last.map((l) => l.id)).size, last.length, 'no two layouts under one id');
  assert.equal(last.find((l) => l.id === shown.cur)?.uid, mine.uid);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a window opened on one instrument adds its drawings and leaves the layout\'s instrument and drawings alone', async () => {
  const { context, a, b } = await twoWindows([s.url, `${s.url}#s=EURUSD`]);
  assert.deepEqual(await b.evaluate(() => window.__t.S.sym), 'EURUSD');
  await drawLine(a, 2300);
  await a.evaluate(() => window.__t.saveLay(true));
  await b.waitForFunction(() => window.__t.S.draw.length === 1);
  const euro = await b.evaluate(() => window.__t.S.bars.at(-1).close);
  await drawLine(b, euro);
  await b.evaluate(() => window.__t.saveLay(true));
  await sees(a, 'qzt_layouts', (v) => v?.[0]?.draw?.length === 2);
  const lay = (await stored(a, 'qzt_layouts'))[0];
  assert.equal(lay.sym, 'XAUUSD', 'the layout keeps the main window\'s instrument');
  assert.deepEqual(lay.draw.map((d) => d.sym).sort(), ['EURUSD', 'XAUUSD']);
  assert.equal(await a.evaluate(() => window.__t.S.sym), 'XAUUSD');
  await a.waitForFunction(() => window.__t.S.draw.length === 2);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

const centreOf = (page, sel) => page.$eval(`#ov ${sel}`, (el) => {
  const r = el.getBoundingClientRect();
  return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
});
const lineAt = (page, price) => page.evaluate((p) => window.__t.S.draw.find((d) => d.pts[0].p === p) ?? null, price);

// Both windows' first new line takes the same id; the first save moves the other window's one to a new id.
// Their prices lie about the last close, so both are on the chart.
async function clashingLines() {
  const windows = await twoWindows();
  const close = Math.round(await windows.b.evaluate(() => window.__t.S.bars.at(-1).close));
  const [theirs, mine] = [close - 5, close + 5];
  await drawLine(windows.b, mine);
  await drawLine(windows.a, theirs);
  return { ...windows, theirs, mine };
}
const saveAndSeen = async (a, b) => {
  await a.evaluate(() => window.__t.saveLay(true));
  await b.waitForFunction(() => window.__t.S.draw.length === 2);
};

test('a new line that another window\'s save gives a new id stays selected and edited in its style dialog, and only it is deleted', async () => {
  const { context, a, b, theirs, mine } = await clashingLines();
  await b.evaluate(() => window.__t.openDSet(window.__t.S.draw[0]));
  await saveAndSeen(a, b);
  const own = await lineAt(b, mine);
  assert.notEqual(own.id, (await lineAt(b, theirs)).id, 'the two lines under two ids');
  assert.equal(await b.evaluate(() => window.__t.S.sel), own.id, 'the selection follows the line to its new id');
  await b.selectOption('#sLs', 'dot');
  await b.click('#sSave');
  assert.equal((await lineAt(b, mine)).st.ls, 'dot', 'the dialog saves onto the line it was opened on');
  assert.notEqual((await lineAt(b, theirs)).st.ls, 'dot', 'the other window\'s line keeps its style');
  await b.keyboard.press('Delete');
  assert.deepEqual(await shownPrices(b), [theirs], 'Delete removes the selected line, not the other window\'s');
  await b.evaluate(() => window.__t.saveLay(true));
  await sees(a, 'qzt_layouts', (v) => v?.[0]?.draw?.length === 1);
  assert.deepEqual(prices((await stored(a, 'qzt_layouts'))[0].draw), [theirs]);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('a drag of a new line across another window\'s save that gives it a new id moves that line to the end', async () => {
  const { context, a, b, theirs, mine } = await clashingLines();
  await b.bringToFront();
  await b.clock.runFor(50);
  const from = await centreOf(b, '[data-sel]');
  await b.mouse.move(from.x + 40, from.y);
  await b.mouse.down();
  await b.mouse.move(from.x + 40, from.y - 30, { steps: 3 });
  await saveAndSeen(a, b);
  await b.mouse.move(from.x + 40, from.y - 80, { steps: 3 });
  await b.mouse.up();
  const shown = await shownPrices(b);
  assert.equal(shown[0], theirs, 'the other window\'s line stays where it was');
  assert.ok(shown[1] > mine, `the dragged line went up: ${shown}`);
  await b.evaluate(() => window.__t.saveLay(true));
  assert.deepEqual(prices((await stored(b, 'qzt_layouts'))[0].draw), shown);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('an undo or a redo in one window takes back its own step and keeps what another window added and deleted meanwhile', async () => {
  const { context, a, b } = await twoWindows();
  await drawLine(b, 4001);
  await drawLine(b, 4002);
  await b.evaluate(() => window.__t.saveLay(true));
  await a.waitForFunction(() => window.__t.S.draw.length === 2);
  // The other window deletes the first line and draws one of its own, under an id the first window used.
  await a.evaluate(() => {
    const { S } = window.__t;
    S.draw = S.draw.filter((d) => d.pts[0].p !== 4001);
  });
  await drawLine(a, 4000);
  await a.evaluate(() => window.__t.saveLay(true));
  await b.waitForFunction(() => window.__t.S.draw.length === 2 && window.__t.S.draw.some((d) => d.pts[0].p === 4000));
  const steps = [['undo', [4000]], ['undo', [4000]], ['redo', [4000]], ['redo', [4000, 4002]], ['undo', [4000]]];
  for (const [act, want] of steps) {
    await b.evaluate((name) => window.__t[name](), act);
    assert.deepEqual(await shownPrices(b), want, `after ${act}`);
    assert.equal(new Set(await b.evaluate(() => window.__t.S.draw.map((d) => d.id))).size, want.length, 'one id each');
  }
  await b.evaluate(() => window.__t.saveLay(true));
  await sees(a, 'qzt_layouts', (v) => v?.[0]?.draw?.length === 1);
  assert.deepEqual(prices((await stored(a, 'qzt_layouts'))[0].draw), [4000], 'the other window\'s line stays stored');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

// A menu button with those data attributes, pressed where the menu holds it.
const pressInMenu = (page, data) => page.evaluate((d) => {
  const el = document.createElement('button');
  Object.assign(el.dataset, d);
  document.querySelector('#menu').append(el);
  el.click();
  el.remove();
}, data);
// A star of the timeframe menu or of a tool flyout.
const star = (page, attr, value) => pressInMenu(page, { [attr]: value });

// Waits until the window sees `item` in the stored list under `key`: the windows of one context may
// run in separate processes, whose stores agree a moment after a write.
const holds = (page, key, item) => page.waitForFunction(([k, x]) => JSON.parse(localStorage.getItem(k))?.includes(x), [key, item]);

test('favourite timeframes and tools starred and unstarred in two windows are all kept', async () => {
  // [stored key, star attribute, starred in the first window, starred in the second, then unstarred in the first]
  const rows = [['qzt_fav', 'star', '30m', '2h', '1m'], ['qzt_favT', 'tstar', 'ell', 'tri', 'arrow']];
  const { context, a, b } = await twoWindows();
  for (const [key, attr, first, second, off] of rows) {
    await star(a, attr, first);
    await holds(b, key, first);
    await star(b, attr, second);
    await holds(a, key, second);
    await star(a, attr, off);
    const list = await stored(a, key);
    assert.ok(list.includes(first) && list.includes(second), `${key}: both windows' stars are kept: ${list}`);
    assert.ok(!list.includes(off), `${key}: the star taken off stays off: ${list}`);
    assert.equal(new Set(list).size, list.length, `${key}: each once`);
  }
  const again = await heldWindow(context, s.url, T);
  assert.deepEqual(await again.evaluate(() => [window.__t.S.fav.includes('30m'), window.__t.S.favT.includes('ell')]), [true, true]);
  assert.deepEqual([...a.errors, ...b.errors, ...again.errors], []);
  await context.close();
});

test('a star given with the storage full says it was not saved, and the next star stores both', async () => {
  // [stored key, star attribute, starred while full, starred once space is free]
  const rows = [['qzt_fav', 'star', '30m', '2h'], ['qzt_favT', 'tstar', 'ell', 'tri']];
  const { context, a } = await twoWindows([s.url, s.url], { ...START, qzlang: 'en' });
  const toast = () => a.$eval('#toast', (el) => [el.textContent, el.classList.contains('bad')]);
  for (const [key, attr, whileFull, after] of rows) {
    assert.equal(await fillStorage(a), true, 'the storage is full');
    await star(a, attr, whileFull);
    assert.deepEqual(await toast(), ["Not saved: the browser's storage is full or refused the write.", true], key);
    await freeStorage(a);
    await a.evaluate(() => { document.querySelector('#toast').textContent = ''; });
    await star(a, attr, after);
    assert.equal((await toast())[0], '', `${key}: a star stored says nothing`);
    const list = await stored(a, key);
    assert.ok(list.includes(whileFull) && list.includes(after), `${key}: the window's stars are stored: ${list}`);
  }
  assert.deepEqual(a.errors, []);
  await context.close();
});

test('a window opened on one instrument keeps its own timeframe and chart type and leaves the main window\'s alone', async () => {
  const { context, a, b } = await twoWindows([s.url, `${s.url}#s=EURUSD`]);
  const view = (page) => page.evaluate(() => [window.__t.S.sym, window.__t.S.tf, window.__t.S.type]);
  const mainAtStart = await view(a);
  // Each window picks its own view, then draws and saves; the other one takes the line in and keeps its view.
  const pick = [[b, a, '5m', 'line', mainAtStart], [a, b, '4h', 'bar', ['EURUSD', '5m', 'line']]];
  for (const [page, other, tf, type, kept] of pick) {
    await page.evaluate((code) => window.__t.setTF(code), tf);
    await page.click('#typeBtn');
    await page.click(`#menu [data-type="${type}"]`);
    const lines = await page.evaluate(() => window.__t.S.draw.length);
    await drawLine(page, await page.evaluate(() => Math.round(window.__t.S.bars.at(-1).close)));
    await page.evaluate(() => window.__t.saveLay(true));
    await other.waitForFunction((n) => window.__t.S.draw.length === n + 1, lines);
    assert.deepEqual(await view(other), kept, `the other window keeps its view after a save at ${tf}`);
  }
  assert.deepEqual(await view(a), ['XAUUSD', '4h', 'bar']);
  const lay = (await stored(a, 'qzt_layouts'))[0];
  assert.deepEqual([lay.sym, lay.tf, lay.type], ['XAUUSD', '4h', 'bar'], 'the layout holds the main window\'s view');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('the undo step of a move pressed before another window\'s save keeps that window\'s line', async () => {
  const { context, a, b } = await twoWindows();
  const close = Math.round(await b.evaluate(() => window.__t.S.bars.at(-1).close));
  await drawLine(b, close + 5);
  await b.evaluate(() => window.__t.saveLay(true));
  await a.waitForFunction(() => window.__t.S.draw.length === 1);
  await b.bringToFront();
  await b.clock.runFor(50);
  const from = await centreOf(b, '[data-sel]');
  await b.mouse.move(from.x + 40, from.y);
  await b.mouse.down();
  // The other window draws and saves while the press is held, before the move begins.
  await drawLine(a, close - 5);
  await saveAndSeen(a, b);
  await b.mouse.move(from.x + 40, from.y - 60, { steps: 3 });
  await b.mouse.up();
  await b.evaluate(() => window.__t.undo());
  assert.deepEqual(await shownPrices(b), [close - 5, close + 5], 'the move is undone and the other window\'s line stays');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('undoing a delete of a line that another window changed meanwhile brings that line back once, as changed', async () => {
  const page = await openHeld(s, T, START);
  const close = Math.round(await page.evaluate(() => window.__t.S.bars.at(-1).close));
  await drawLine(page, close);
  await page.evaluate(() => window.__t.saveLay(true));
  const [before] = await stored(page, 'qzt_layouts');
  await page.keyboard.press('Delete');
  await page.evaluate(() => window.__t.saveLay(true));
  // The other window moved the line before it saw the delete, so its line outlives it.
  const moved = { ...before.draw[0], pts: [{ ...before.draw[0].pts[0], p: close + 7 }] };
  await storageEvent(page, [{ ...before, draw: [moved], rev: before.rev + 5, by: 'other' }]);
  assert.deepEqual(await shownPrices(page), [close + 7]);
  await page.evaluate(() => window.__t.undo());
  assert.deepEqual(await shownPrices(page), [close + 7], 'the line once, as the other window left it');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// One save of each shared list through its own controls, in a window already started.
const SAVE_ONE = {
  qzt_layouts: () => window.__t.saveLay(true),
  qzt_tpls: () => {
    const el = document.createElement('button');
    el.dataset.cm = 'tplsave';
    document.querySelector('#menu').append(el);
    el.click();
    el.remove();
    document.querySelector('#tplName').value = 'Kept';
    document.querySelector('#gOk').click();
  },
  qzt_scripts: () => {
    document.querySelector('#scrBtn').click();
    document.querySelector('#qzSrc').value = 'indicator("Kept")\nplot(close)';
    document.querySelector('#qzSave').click();
  },
};
const journal = (page) => page.evaluate(() => window.__t.LOG.filter((l) => l.bad).map((l) => l.m));

test('a stored list that cannot be read at all is kept under a key of its own, the trader is told, and the next save writes the list anew', async () => {
  // [stored list, its damaged text, the message]
  const cases = [
    ['qzt_layouts', '[{"id":1,"name":"Mine","draw":[', 'Stored layouts could not be read'],
    ['qzt_layouts', '{"id":1,"name":"Mine"}', 'Stored layouts could not be read'],
    ['qzt_tpls', '[{"id":"u1","name":"Mine","cp":{', 'Stored templates could not be read'],
    ['qzt_scripts', '"plot(close)"', 'Stored scripts could not be read'],
  ];
  for (const [key, text, message] of cases) {
    const page = await openHeld(s, T, { ...START, qzlang: 'en', [key]: text });
    const copy = `qzt_unread_${key.slice(4)}`;
    await page.evaluate(SAVE_ONE[key]);
    const want = `${message}; their text is kept under the key ${copy} and goes into a settings export`;
    assert.deepEqual((await journal(page)).filter((m) => m.startsWith('Stored')), [want], `${key} ${text}`);
    assert.equal(await page.evaluate((k) => localStorage.getItem(k), copy), text, 'the damaged text is kept as it was');
    const list = await stored(page, key);
    assert.ok(Array.isArray(list) && list.length >= 1, `${key}: the save wrote a list: ${JSON.stringify(list)}`);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('a stored list damaged while the storage is full is not written over: the save says so, and the next one keeps the text first', async () => {
  const page = await openHeld(s, T, { ...START, qzlang: 'en' });
  const damaged = '[{"id":1,"name":"Theirs","draw":[{"id":';
  await page.evaluate((text) => localStorage.setItem('qzt_layouts', text), damaged);
  assert.equal(await fillStorage(page), true, 'the storage is full');
  await page.evaluate((text) => window.dispatchEvent(new StorageEvent('storage', { key: 'qzt_layouts', newValue: text })), damaged);
  assert.deepEqual((await journal(page)).filter((m) => m.startsWith('Stored')),
    ['Stored layouts could not be read; their text is kept under the key qzt_layouts and goes into a settings export']);
  await drawLine(page, 2300);
  await page.evaluate(() => window.__t.saveLay());
  assert.equal(await page.$eval('#toast', (el) => el.textContent), "Not saved: the browser's storage is full or refused the write.");
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_layouts')), damaged, 'the damaged text stays where it was');
  assert.equal(await page.evaluate(() => window.__t.layDirty()), true);
  await freeStorage(page);
  await page.evaluate(() => window.__t.saveLay());
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_unread_layouts')), damaged);
  assert.deepEqual(prices((await stored(page, 'qzt_layouts'))[0].draw), [2300], 'the window\'s layout is stored');
  // Damaged again, with room to spare: kept beside the first copy, and the window's list written back at once.
  const again = '{"layouts":';
  await page.evaluate((text) => {
    localStorage.setItem('qzt_layouts', text);
    window.dispatchEvent(new StorageEvent('storage', { key: 'qzt_layouts', newValue: text }));
  }, again);
  assert.deepEqual(await page.evaluate(() => [localStorage.getItem('qzt_unread_layouts'), localStorage.getItem('qzt_unread_layouts.2')]),
    [damaged, again]);
  assert.deepEqual(prices((await stored(page, 'qzt_layouts'))[0].draw), [2300]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// A value nested `n` lists deep, deeper than any stored list is read.
const nested = (n) => Array.from({ length: n }).reduce((v) => [v], 0);
const MINE = { id: 1, name: 'Mine', sym: 'XAUUSD', tf: '1h', draw: [], inds: [] };
const partlyRead = (what, key) => `Stored ${what} could not be read whole; their original text is kept under the key qzt_unread_${key} and goes into a settings export`;
const unreadCopies = (page, key) => page.evaluate((k) => [1, 2].map((n) => localStorage.getItem(`qzt_unread_${k}${n > 1 ? `.${n}` : ''}`)), key);

test('a stored list read apart from the entries, items and name tails it drops is kept whole under a key of its own before its first save writes over it', async () => {
  const myTpl = { id: 'u1', name: 'Mine', cp: null, type: 'candle', inds: [] };
  // [stored list, its text with one good entry and one dropped at the read or read in part]
  const cases = [
    ['qzt_layouts', JSON.stringify([MINE, { name: 'No id' }])],
    ['qzt_layouts', JSON.stringify([MINE, { id: 2, name: 'Deep', note: nested(20) }])],
    ['qzt_layouts', JSON.stringify([MINE, { id: 2, name: 'Two', draw: [{ id: 1, t: 'hline', deep: nested(20) }] }])],
    ['qzt_layouts', JSON.stringify([MINE, { id: 2, name: 'L'.repeat(100) }])],
    ['qzt_layouts', JSON.stringify([MINE, { id: 2, name: 'Two', inds: [{ k: 'rsi' }, 5, { p: {} }] }])],
    ['qzt_layouts', JSON.stringify([MINE, { id: 2, name: 'Two', sym: 'NOSUCH', tf: '1h' }])],
    ['qzt_tpls', JSON.stringify([myTpl, { id: 'u2', name: '' }])],
    ['qzt_tpls', JSON.stringify([myTpl, { id: 'u2', name: 'T'.repeat(60) }])],
    ['qzt_tpls', JSON.stringify([myTpl, { id: 'u2', name: 'Two', inds: [{ k: 'rsi' }, 7] }])],
    ['qzt_tpls', JSON.stringify([myTpl, { id: 'u2', name: 'Two', cp: null, type: 'nosuch', inds: [] }])],
    ['qzt_scripts', JSON.stringify([{ id: 1, name: 'Mine', src: 'indicator("Mine")\nplot(close)' }, { id: 2, name: 'No text' }])],
    ['qzt_scripts', JSON.stringify([{ id: 1, name: 'Mine', src: 'indicator("Mine")\nplot(close)' }, { id: 2, name: 'S'.repeat(90), src: 'plot(close)' }])],
  ];
  const WHAT = { qzt_layouts: 'layouts', qzt_tpls: 'templates', qzt_scripts: 'scripts' };
  for (const [key, text] of cases) {
    const list = key.slice(4);
    const page = await openHeld(s, T, { ...START, qzlang: 'en', qzt_curLay: '1', [key]: text });
    if (key === 'qzt_layouts') await drawLine(page, 2300);
    await page.evaluate(SAVE_ONE[key]);
    const label = `${key} ${text.slice(0, 80)}`;
    assert.deepEqual(await unreadCopies(page, list), [text, null], `${label}: the text as it was stored is kept, once`);
    assert.deepEqual((await journal(page)).filter((m) => m.includes('read whole')), [partlyRead(WHAT[key], list)], label);
    const saved = await stored(page, key);
    const mine = saved.find((r) => r.name === 'Mine');
    assert.ok(mine, `${label}: the good entry is saved: ${JSON.stringify(saved)}`);
    if (key === 'qzt_layouts') assert.deepEqual(prices(mine.draw), [2300], 'with the change the save made');
    else assert.ok(saved.some((r) => r.name === 'Kept'), `${label}: with the entry the save added`);
    // The next save writes over the window's own text: nothing more to keep.
    await page.evaluate(SAVE_ONE[key]);
    assert.deepEqual(await unreadCopies(page, list), [text, null]);
    assert.deepEqual(page.errors, []);
    await page.context().close();
  }
});

test('a stored list read apart from a dropped entry is not written over while the storage refuses its copy, and a text kept once is not kept again', async () => {
  const text = JSON.stringify([MINE, { name: 'No id' }]);
  const page = await openHeld(s, T, { ...START, qzlang: 'en', qzt_curLay: '1', qzt_layouts: text });
  await drawLine(page, 2300);
  assert.equal(await fillStorage(page), true, 'the storage is full');
  await page.evaluate(() => window.__t.saveLay());
  assert.equal(await page.$eval('#toast', (el) => el.textContent), "Not saved: the browser's storage is full or refused the write.");
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_layouts')), text, 'the stored text stays where it was');
  assert.equal(await page.evaluate(() => window.__t.layDirty()), true);
  await freeStorage(page);
  await page.evaluate(() => window.__t.saveLay());
  assert.deepEqual(await unreadCopies(page, 'layouts'), [text, null]);
  assert.deepEqual(prices((await stored(page, 'qzt_layouts'))[0].draw), [2300], 'the window\'s layout is stored');
  // Another window writes that very text again: the window writes its layout back, and the copy kept already stands for it.
  await page.evaluate((t) => {
    localStorage.setItem('qzt_layouts', t);
    window.dispatchEvent(new StorageEvent('storage', { key: 'qzt_layouts', newValue: t }));
  }, text);
  assert.deepEqual(prices((await stored(page, 'qzt_layouts'))[0].draw), [2300]);
  assert.deepEqual(await unreadCopies(page, 'layouts'), [text, null]);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

// The template menu of the chart's context menu, opened as the trader opens it.
async function templateMenu(page) {
  await page.click('#cw', { button: 'right', position: { x: 300, y: 200 } });
  await page.click('#menu [data-cm="tpl"]');
  await page.waitForSelector('#menu .tplrow');
}

test('a row of an open layout or template menu never reaches the entry another window put under its id meanwhile', async () => {
  const lays = [{ id: 1, name: 'Nomsiz', sym: 'XAUUSD', tf: '1h', draw: [], inds: [] }, { id: 2, name: 'Old', draw: [], inds: [] }];
  // A template under the id a template saved at the held clock's time takes.
  const old = { id: `u${T}`, name: 'Old', cp: null, type: 'candle', inds: [] };
  const { context, a, b } = await twoWindows(undefined,
    { ...START, qzt_layouts: JSON.stringify(lays), qzt_curLay: '1', qzt_tpls: JSON.stringify([old]) });
  // The first window's menu lists "Old" as layout 2; the second deletes it and makes a new layout, which takes id 2.
  await a.click('#layBtn');
  await b.click('#layBtn');
  await b.click('#menu [data-laydel="2"]');
  await b.click('#menu [data-lay="new"]');
  const theirs = (await stored(b, 'qzt_layouts'))[1];
  assert.deepEqual([theirs.id, theirs.name], [2, 'Nomsiz 2']);
  await a.waitForFunction((uid) => window.__t.LAYS()[1]?.uid === uid, theirs.uid);
  await a.click('#menu [data-laydel="2"]');
  assert.deepEqual((await stored(a, 'qzt_layouts')).map((l) => l.uid ?? l.id), [1, theirs.uid],
    'the delete mark of "Old" leaves the other window\'s new layout alone');

  // The same with a template: "Old" deleted there and another saved there under its id.
  // The window's own listener comes after the list's: once it has heard a write, the list has taken it in.
  await a.evaluate(() => window.addEventListener('storage', (e) => { if (e.key === 'qzt_tpls') window.__tplsHeard = e.newValue; }));
  await templateMenu(a);
  await templateMenu(b);
  await b.click(`#menu [data-cm="tpld"][data-tid="${old.id}"]`);
  await b.click('#menu [data-cm="tplsave"]');
  await b.fill('#tplName', 'New');
  await b.click('#gOk');
  const [made] = await stored(b, 'qzt_tpls');
  assert.deepEqual([made.id, made.name], [old.id, 'New'], 'the new template took the id the deleted one had');
  await a.waitForFunction((uid) => window.__tplsHeard?.includes(uid), made.uid);
  await a.click(`#menu [data-cm="tpld"][data-tid="${old.id}"]`);
  assert.deepEqual((await stored(a, 'qzt_tpls')).map((tp) => tp.name), ['New'],
    'the delete mark of "Old" leaves the other window\'s new template alone');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('a layout listed in the open menu, and the script being edited, that another window\'s write renumbers are still the ones loaded and saved', async () => {
  const page = await openHeld(s, T, START);
  await pressInMenu(page, { lay: 'new' });
  await pressInMenu(page, { layload: '1' });
  const [first, mine] = await stored(page, 'qzt_layouts');
  assert.deepEqual([mine.id, await page.evaluate(() => window.__t.layCur())], [2, 1]);
  await page.click('#layBtn');
  // The other window added its own layout 2 before it saw this one: this window's moves to 3.
  const theirs = { id: 2, uid: 'other.1', name: 'Theirs', sym: 'EURUSD', tf: '1h', draw: [], inds: [], rev: 1, by: 'other' };
  await storageEvent(page, [first, theirs]);
  assert.equal(await page.evaluate((uid) => window.__t.LAYS().find((l) => l.uid === uid).id, mine.uid), 3);
  await page.click('#menu [data-layload="2"]');
  const cur = await page.evaluate(() => window.__t.layCur());
  assert.equal((await stored(page, 'qzt_layouts')).find((l) => l.id === cur)?.uid, mine.uid, 'the row loads the layout it showed');

  await page.click('#scrBtn');
  await page.fill('#qzSrc', 'indicator("Mine")\nplot(close)');
  await page.click('#qzSave');
  const [script] = await stored(page, 'qzt_scripts');
  const other = { id: script.id, uid: 'other.2', name: 'Theirs', src: 'indicator("Theirs")\nplot(open)', rev: 1, by: 'other' };
  await storageEvent(page, [other], 'qzt_scripts');
  await page.fill('#qzSrc', 'indicator("Mine")\nplot(high)');
  await page.click('#qzSave');
  const scripts = await stored(page, 'qzt_scripts');
  assert.deepEqual(scripts.map((r) => [r.uid, r.src]).sort(), [[script.uid, 'indicator("Mine")\nplot(high)'], [other.uid, other.src]].sort(),
    'the save lands on this window\'s script and leaves the other one\'s as it wrote it');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('a default template set in one window is the one the other window\'s new chart tab takes and its menu stars', async () => {
  const { context, a, b } = await twoWindows();
  await templateMenu(a);
  await a.click('#menu [data-cm="tpls"][data-tid="b2"]');
  await sees(b, 'qzt_tplDef', (v) => v === 'b2');
  await b.clock.runFor(50);
  await b.click('#ctAdd');
  assert.deepEqual(await b.evaluate(() => window.__t.S.inds.map((i) => i.k)), ['ema', 'ema', 'vol']);
  await templateMenu(b);
  assert.deepEqual(await b.$$eval('#menu [data-cm="tpls"].on', (els) => els.map((el) => el.dataset.tid)), ['b2']);
  // The second window takes the star off: the first one's new tab takes nothing.
  await b.click('#menu [data-cm="tpls"][data-tid="b2"]');
  await sees(a, 'qzt_tplDef', (v) => v === null);
  await templateMenu(a);
  assert.deepEqual(await a.$$eval('#menu [data-cm="tpls"].on', (els) => els.length), 0);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('a template star the full storage refuses says so, and the stored default stays as it was', async () => {
  const page = await openHeld(s, T, { ...START, qzlang: 'en' });
  await templateMenu(page);
  assert.equal(await fillStorage(page), true, 'the storage is full');
  await page.click('#menu [data-cm="tpls"][data-tid="b2"]');
  assert.equal(await page.$eval('#toast', (el) => el.textContent), "Not saved: the browser's storage is full or refused the write.");
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_tplDef')), null);
  assert.equal(await page.$$eval('#menu [data-cm="tpls"].on', (els) => els.length), 0, 'the menu stars nothing');
  await freeStorage(page);
  await page.click('#menu [data-cm="tpls"][data-tid="b2"]');
  assert.equal(await page.evaluate(() => localStorage.getItem('qzt_tplDef')), '"b2"');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('drawings one layout holds unshown stay once, unchanged, through both windows\' saves of it', async () => {
  const t = Math.floor(T / 1000) - 3600;
  const later = { id: 7, sym: 'XAUUSD', type: 'laser', pts: [{ t, p: 2300 }], st: {}, uid: 'later.1' };
  const far = { id: 8, sym: 'XAUUSD', type: 'hline', pts: [{ t, p: -1 }] };
  const { context, a, b } = await twoWindows([s.url, s.url], { ...START,
    qzt_layouts: JSON.stringify([{ id: 1, name: 'Nomsiz', sym: 'XAUUSD', tf: '1h', draw: [later, far], inds: [] }]) });
  await drawLine(a, 2300);
  await a.evaluate(() => window.__t.saveLay(true));
  await sees(b, 'qzt_layouts', (v) => v[0].draw.length === 3);
  await drawLine(b, 2400);
  await b.evaluate(() => window.__t.saveLay(true));
  await sees(a, 'qzt_layouts', (v) => v[0].draw.length === 4);
  await drawLine(a, 2350);
  await a.evaluate(() => window.__t.saveLay(true));
  const lay = (await stored(a, 'qzt_layouts'))[0];
  assert.deepEqual(lay.draw.filter((d) => d.id === 7 || d.id === 8), [later, far]);
  assert.deepEqual(prices(lay.draw.filter((d) => d.type === 'hline' && d.id !== 8)), [2300, 2350, 2400]);
  assert.deepEqual(await shownPrices(a), [2300, 2350, 2400]);
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});

test('over 5,000 stored layouts, another window\'s save of one layout between two saves here survives both, as do the untouched ones', async () => {
  const lays = Array.from({ length: 5000 }, (_, i) => ({ id: i + 1, name: `L${i + 1}`, sym: 'XAUUSD', tf: '1h', draw: [],
    inds: [{ k: 'vol' }], saved: T - i * 60000 }));
  const { context, a, b } = await twoWindows([s.url, s.url], { ...START, qzt_layouts: JSON.stringify(lays), qzt_curLay: '1' });
  await drawLine(a, 2300);
  await a.evaluate(() => window.__t.saveLay(true));
  // The other window moves to layout 2, draws on it and saves it, once before and once after this window's next save.
  await b.click('#layBtn');
  await b.click('#menu [data-layload="2"]');
  await drawLine(b, 2400);
  await b.evaluate(() => window.__t.saveLay(true));
  await drawLine(a, 2350);
  await a.evaluate(() => window.__t.saveLay(true));
  await drawLine(b, 2450);
  await b.evaluate(() => window.__t.saveLay(true));
  await sees(a, 'qzt_layouts', (v) => v[1].draw.length === 2);
  await drawLine(a, 2375);
  await a.evaluate(() => window.__t.saveLay(true));
  const list = await stored(a, 'qzt_layouts');
  assert.equal(list.length, 5000);
  assert.deepEqual(prices(list[0].draw), [2300, 2350, 2375]);
  assert.deepEqual(prices(list[1].draw), [2400, 2450], 'the other window\'s saves of its layout are kept');
  assert.deepEqual([list[0].rev, list[1].rev], [3, 2], 'the saves of a layout stamp it anew');
  const untouched = list.slice(2).filter((l, i) => l.name !== `L${i + 3}` || l.draw.length || l.saved !== lays[i + 2].saved
    || l.inds.length !== 1 || l.rev !== undefined);
  assert.deepEqual(untouched, [], 'the other layouts are written back as they were stored');
  assert.deepEqual(await a.evaluate(() => window.__t.LAYS()[1].draw.map((d) => d.pts[0].p).sort()), [2400, 2450],
    'this window\'s own list holds the other window\'s layout as saved');
  assert.deepEqual([...a.errors, ...b.errors], []);
  await context.close();
});
