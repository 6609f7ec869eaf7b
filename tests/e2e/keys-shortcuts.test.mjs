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
