// The tool catalogue: forty tools in eleven groups, each with its icon in the sprite and its name
// in the dictionary; the level tables; the built-in styles and the hints.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { TR } from '../../../page/core/dict/index.js';
import { DRAWN } from '../../../page/icons/drawn.mjs';
import { FILL, LIGHT } from '../../../page/icons/sprite.mjs';
import {
  EMO, FIBR, GFAN, LV, TG, TOOLS, baseStyle, dash, groupTools, hintOf, remembered,
} from '../../../page/draw/catalogue.js';

const SPRITE = new Set([...Object.keys(DRAWN), ...LIGHT.map((n) => `i-${n}`), ...FILL.map((n) => `f-${n}`)]);
const defaults = { textColour: '#F7F4EC', emo: '🔥' };

test('forty tools in eleven groups, each with its icon and its translated name', () => {
  assert.equal(Object.keys(TOOLS).length, 40);
  assert.deepEqual(Object.keys(TG), ['lines', 'fib', 'pat', 'gann', 'proj', 'shapes', 'text', 'icons', 'measure',
    'zoom', 'alert']);
  for (const [id, tool] of Object.entries(TOOLS)) {
    assert.ok(Object.hasOwn(TG, tool.g), `${id}: group`);
    assert.ok(SPRITE.has(tool.ic), `${id}: icon ${tool.ic}`);
    assert.ok(TR.has(tool.n), `${id}: name "${tool.n}" translated`);
  }
  for (const name of Object.values(TG)) assert.ok(TR.has(name), `group "${name}" translated`);
  assert.deepEqual(groupTools('shapes'), ['brush', 'rect', 'ell', 'tri']);
  assert.equal(EMO.length, 24);
});

test('level tables hold their values, colours and on flags, copied fresh', () => {
  assert.deepEqual(FIBR.map(([v]) => v), [0, 0.236, 0.382, 0.5, 0.618, 0.786, 1, 1.618, 2.618, 3.618, 4.236]);
  assert.deepEqual(FIBR.filter(([, , on]) => !on).map(([v]) => v), [3.618, 4.236]);
  assert.equal(GFAN[6][0], 1 / 3);
  assert.deepEqual(TOOLS.fibc.lv.map(([v]) => v), [0, 0.236, 0.382, 0.5, 0.618, 0.786, 1, 1.618]);
  const a = LV(FIBR);
  const b = LV(FIBR);
  a[0].on = false;
  assert.equal(b[0].on, true, 'each call gives fresh records');
  assert.deepEqual(a[9], { v: 3.618, c: '#B57CF2', on: false });
});

test('built-in styles and their exceptions by tool', () => {
  const cases = [
    ['trend', { c: '#D1B062', w: 2, lx: false, rx: false, fs: 14 }],
    ['ray', { rx: true, lx: false }],
    ['ext', { rx: true, lx: true }],
    ['text', { c: '#F7F4EC' }],
    ['xabcd', { c: '#4E8BF5', w: 2 }],
    ['fibsp', { c: '#4E8BF5', w: 1 }],
    ['gsq', { c: '#2EC4C4', w: 1 }],
    ['gbox', { c: '#D1B062', w: 1 }],
    ['emoji', { fs: 28, emo: '🔥' }],
  ];
  for (const [id, want] of cases) {
    const st = baseStyle(id, defaults);
    for (const [k, v] of Object.entries(want)) assert.equal(st[k], v, `${id}.${k}`);
  }
  assert.equal(baseStyle('fibr', defaults).lv.length, 11);
  assert.equal('lv' in baseStyle('trend', defaults), false);
  assert.equal('emo' in baseStyle('rect', defaults), false);
});

test('line style attributes, hints and the tools a group remembers', () => {
  assert.equal(dash('dash'), 'stroke-dasharray="7 5"');
  assert.equal(dash('dot'), 'stroke-dasharray="1.5 3.5" stroke-linecap="round"');
  assert.equal(dash('solid'), '');
  assert.equal(dash('"><script>'), '');
  const hints = [['cursor', null], ['alert', ['Signal narxini tanlash uchun grafikka bosing']],
    ['rpick', ['Simulyatsiya boshlanadigan shamni tanlang']], ['brush', ['Bosib turgan holda chizing']],
    ['hline', ['Nuqtani tanlash uchun grafikka bosing']], ['trend', ['Ikkita nuqtani bosing']],
    ['chan', ['Uchta nuqtani bosing']], ['path', ['Nuqtalarni bosing. Tugatish uchun ikki marta bosing yoki Enter']],
    ['xabcd', ['{0} ta nuqtani bosing', 5]], ['hs', ['{0} ta nuqtani bosing', 7]]];
  for (const [tool, want] of hints) assert.deepEqual(hintOf(tool), want, tool);
  for (const [hint] of hints.map(([tool]) => hintOf(tool)).filter(Boolean)) assert.ok(TR.has(hint), hint);
  assert.deepEqual(['text', 'alert', 'zoom', 'measure', 'trend', 'emoji', 'nope'].map(remembered),
    [false, false, false, false, true, true, false]);
});

test('the catalogue module reads no page state', () => {
  const src = readFileSync(new URL('../../../page/draw/catalogue.js', import.meta.url), 'utf8');
  assert.doesNotMatch(src, /\b(document|window|localStorage|S\.)\b/);
});
