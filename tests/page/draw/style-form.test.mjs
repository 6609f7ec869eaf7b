// The style dialog's reading of typed values and its markup: clamps, whole parameters, level
// values kept when nothing numeric was typed, selected entries and escaped texts.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  decimal, drawRows, fontSize, isLevelTool, levelOf, paramOf, wSel,
} from '../../../page/draw/style-form.js';

test('text sizes are clamped into 8 to 64; empty or zero is 14', () => {
  const cases = [['100', 64], ['3', 8], ['', 14], ['0', 14], ['  22 ', 22], ['-5', 8], ['abc', 14], ['12,5', 12.5]];
  for (const [typed, want] of cases) assert.equal(fontSize(typed), want, `"${typed}"`);
});

test('parameters: whole when the default is 1 or more, clamped, the old value when nothing numeric', () => {
  const len = ['len', 'Davr', 20, 1, 500];
  const step = ['step', 'Qadam', 0.02, 0.001, 1];
  const mult = ['mult', "Standart og'ish", 2, 0.1, 10];
  const cases = [[len, '20.6', 21], [len, '9999', 500], [len, '0', 1], [len, '', 20], [len, 'x', 20],
    [mult, '2.4', 2], [mult, '2.5', 3], [step, '0.0305', 0.0305], [step, '5', 1], [step, '0', 0.001], [len, 'Infinity', 20]];
  for (const [row, typed, want] of cases) assert.equal(paramOf(typed, row, row[2]), want, `${row[0]} "${typed}"`);
});

test('level values take finite numbers only', () => {
  const cases = [['0.65', 0.65], ['0,65', 0.65], ['', 0.5], ['abc', 0.5], ['1e999', 0.5], ['-0.2', -0.2]];
  for (const [typed, want] of cases) assert.equal(levelOf(typed, 0.5), want, `"${typed}"`);
  assert.equal(decimal('NaN'), null);
});

test('a width that matches no entry leaves every entry unselected; texts and colours are escaped', () => {
  assert.equal((wSel('w', 1.5).match(/selected/g) ?? []).length, 0);
  assert.match(wSel('w', 3), /<option value="3" selected>3px/);
  const html = drawRows('text', { txt: '</textarea><script>x</script>', fs: 14, c: '#fff" onclick="x', w: 2 });
  assert.ok(!html.includes('<script>') && !html.includes('" onclick'), html);
  assert.deepEqual(['fibr', 'fibsp', 'gbox', 'gfan', 'gsq', 'trend'].map(isLevelTool), [true, false, true, true, false, false]);
});
