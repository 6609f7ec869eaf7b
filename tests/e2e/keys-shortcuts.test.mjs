// The keyboard in Chromium: shortcuts taken outside fields and left to the field inside them,
// Escape resetting tools, selection and dialogs, and the keys that open the picker and the
// indicator dialog.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
let s;
before(async () => { s = await session(); });
after(() => s.close());

async function openHeld() {
  const page = await s.open({ held: T });
  // Keys that reach the window's bubbling phase, the ones no page listener stopped (modifiers aside).
  await page.evaluate(() => {
    window.__keysSeen = [];
    const MODIFIERS = ['Control', 'Shift', 'Meta', 'Alt'];
    window.addEventListener('keydown', (e) => { if (!MODIFIERS.includes(e.key)) window.__keysSeen.push(e.key); });
  });
  return page;
}

const seen = (page) => page.evaluate(() => window.__keysSeen.splice(0));
const hidden = (page, sel) => page.$eval(sel, (el) => el.hidden);

test('Ctrl shortcuts are taken outside a field and left to the field inside one', async () => {
  const page = await openHeld();
  for (const combo of ['Control+z', 'Control+y', 'Control+Shift+Z', 'Control+/', 'Meta+z']) {
    await page.focus('body');
    await page.keyboard.press(combo);
    assert.deepEqual(await seen(page), [], `${combo} outside a field`);
    if (combo !== 'Control+/') continue;
    assert.equal(await page.$eval('#genM', (m) => m.hidden), false, 'Ctrl+/ opens the shortcut list');
    await page.keyboard.press('Escape');
    await seen(page);
  }
  await page.click('#wq');
  await page.keyboard.type('eur');
  await seen(page);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await seen(page), ['z'], 'Ctrl+Z in a field goes on');
  assert.notEqual(await page.$eval('#wq', (el) => el.value), 'eur', 'and undoes the typing');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('Escape outside a field closes dialogs and the menu and clears the ruler and the selection', async () => {
  const page = await openHeld();
  await page.evaluate(() => {
    const { S } = window.__t;
    S.sel = 3;
    S.measure = { sym: 'XAUUSD', p1: { t: 1, p: 1 }, p2: { t: 2, p: 2 } };
    document.querySelector('#genM').hidden = false;
    document.querySelector('#menu').hidden = false;
  });
  const ver = await page.evaluate(() => window.__t.S.ver);
  await page.focus('body');
  await page.keyboard.press('Escape');
  const after = await page.evaluate(() => ({ sel: window.__t.S.sel, measure: window.__t.S.measure, ver: window.__t.S.ver,
    gen: document.querySelector('#genM').hidden, menu: document.querySelector('#menu').hidden }));
  assert.deepEqual([after.sel, after.measure, after.gen, after.menu], [null, null, true, true]);
  assert.ok(after.ver > ver, 'the overlay is redrawn');
  await page.context().close();
});

test('Escape in a field leaves the field and hides the dialogs, but keeps the selection', async () => {
  const page = await openHeld();
  await page.click('#indBtn');
  await page.clock.runFor(25);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'iq');
  await page.evaluate(() => { window.__t.S.sel = 3; });
  await page.keyboard.press('Escape');
  const after = await page.evaluate(() => ({ focus: document.activeElement.id, sel: window.__t.S.sel }));
  assert.equal(await hidden(page, '#indM'), true);
  assert.deepEqual([after.focus, after.sel], ['', 3]);
  await page.context().close();
});

test('a letter or digit opens the picker only while no dialog is open; "/" opens the indicator dialog', async () => {
  const page = await openHeld();
  await page.$eval('#setM', (m) => { m.hidden = false; });
  await page.focus('body');
  await page.keyboard.press('5');
  assert.equal(await hidden(page, '#picker'), true, 'a dialog is open');
  await page.$eval('#setM', (m) => { m.hidden = true; });

  await page.keyboard.press('5');
  await page.clock.runFor(25);
  assert.equal(await hidden(page, '#picker'), false);
  assert.equal(await page.$eval('#pq', (el) => el.value), '5');
  await page.keyboard.press('Escape');

  await page.focus('body');
  await page.keyboard.press('/');
  await page.clock.runFor(25);
  assert.equal(await hidden(page, '#indM'), false);
  assert.equal(await page.$eval('#iq', (el) => el.value), '', 'the key is not typed into the search');
  await page.keyboard.press('/');
  assert.equal(await page.$eval('#iq', (el) => el.value), '/', 'inside the search it is just a character');
  await page.context().close();
});

test('the replay keys act only while a replay runs', async () => {
  const page = await openHeld();
  await page.focus('body');
  await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.press('Shift+ArrowDown');
  assert.deepEqual(await seen(page), ['ArrowRight', 'ArrowDown'], 'no replay: the keys go on');
  await page.evaluate(() => { window.__t.S.rp = { full: [], idx: 0, play: false }; });
  await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.press('Shift+ArrowDown');
  assert.deepEqual(await seen(page), [], 'a replay takes them');
  await page.context().close();
});

// A trend line drawn through the last bars, selected, as the drawing shortcuts find it.
const selectedTrend = (page) => page.evaluate(() => {
  const { S, newDraw, tOfLg } = window.__t;
  return newDraw('trend', [{ t: tOfLg(S.bars.length - 30), p: S.bars.at(-30).close },
    { t: tOfLg(S.bars.length - 5), p: S.bars.at(-5).close }]).id;
});

// The trend lines left and the selection.
const trendsLeft = (page) => page.evaluate(() => [window.__t.S.draw.filter((d) => d.type === 'trend').length, window.__t.S.sel]);

// Each shortcut of the drawing and dialog rows, pressed where its condition holds: [keys, set-up
// returning the focus target or nothing, the visible effect to read, what it must read].
const SHORTCUTS = [
  ...[['Alt+h', 'hline'], ['Alt+v', 'vline'], ['Alt+f', 'fibr'], ['Alt+r', 'rect'], ['Alt+Shift+T', 'trend']]
    .map(([keys, tool]) => [keys, null, (p) => p.evaluate(() => window.__t.S.tool), tool]),
  ['Alt+c', (p) => p.evaluate(() => window.__t.setTool('rect')), (p) => p.evaluate(() => window.__t.S.tool), 'cursor'],
  ...['Backspace', 'Delete'].map((keys) => [keys, selectedTrend, trendsLeft, [0, null]]),
  ['Enter', async (p) => {
    await p.click('[data-mod="pos"]');
    return '#modM input';
  }, (p) => p.$eval('#modM', (m) => m.hidden), true],
  ['Enter', async (p) => {
    const id = await selectedTrend(p);
    await p.evaluate((d) => window.__t.openDSet(window.__t.S.draw.find((x) => x.id === d)), id);
    return '#setM input';
  }, (p) => p.$eval('#setM', (m) => m.hidden), true],
];

test('each drawing and dialog shortcut does what its row says where its condition holds', async () => {
  for (const [keys, setUp, read, want] of SHORTCUTS) {
    const page = await openHeld();
    await page.clock.runFor(50);
    const focus = setUp ? await setUp(page) : null;
    await page.clock.runFor(50);
    if (typeof focus === 'string') await page.focus(focus);
    else await page.focus('body');
    await page.keyboard.press(keys);
    await page.clock.runFor(50);
    assert.deepEqual(await read(page), want, keys);
    assert.deepEqual(page.errors, [], keys);
    await page.context().close();
  }
});

test('Enter or Escape ends a path of more than two anchors with the anchors so far', async () => {
  for (const keys of ['Enter', 'Escape']) {
    const page = await openHeld();
    await page.clock.runFor(50);
    await page.evaluate(() => window.__t.setTool('path'));
    const box = await page.$eval('#cw', (el) => el.getBoundingClientRect().toJSON());
    for (const [x, y] of [[200, 200], [300, 260], [400, 180]]) {
      await page.mouse.click(box.x + x, box.y + y);
      await page.clock.runFor(400);
    }
    await page.keyboard.press(keys);
    const st = await page.evaluate(() => ({ tmp: window.__t.S.tmp ?? null,
      paths: window.__t.S.draw.filter((d) => d.type === 'path').map((d) => d.pts.length) }));
    assert.deepEqual(st, { tmp: null, paths: [3] }, keys);
    assert.deepEqual(page.errors, [], keys);
    await page.context().close();
  }
});
