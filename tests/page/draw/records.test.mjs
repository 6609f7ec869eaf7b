// Reading drawings from a stored layout or an imported file: a bad drawing is dropped with its
// fault named, the others load with their styles checked field by field.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DRAWS_MAX, TEXT_LINES, TEXT_MAX, cutText, drawCounter, drawingFault, mergedIds, readDraws, readStyle } from '../../../page/draw/records.js';

const defaults = { textColour: '#F7F4EC', emo: '🚀' };
const good = (more = {}) => ({ id: 7, sym: 'XAUUSD', type: 'trend', pts: [{ t: 100, p: 2000 }, { t: 200, p: 2010 }],
  st: { c: '#2BD07B', w: 3, ls: 'dash' }, ...more });

test('a drawing that cannot be read is named by its fault', () => {
  const cases = [
    ['not an object', 'x', 'not an object'],
    ['unknown tool', good({ type: 'laser' }), 'type'],
    ['a tool that leaves no drawing', good({ type: 'measure' }), 'type'],
    ['unknown instrument', good({ sym: 'ZZZ' }), 'sym'],
    ['a price that is no number', good({ pts: [{ t: 1, p: '2000' }, { t: 2, p: 2000 }] }), 'pts'],
    ['an endless time', good({ pts: [{ t: Infinity, p: 2000 }, { t: 2, p: 2000 }] }), 'pts'],
    ['too few points', good({ pts: [{ t: 1, p: 2000 }] }), 'pts'],
    ['a brush of one sample', good({ type: 'brush', pts: [{ t: 1, p: 2000 }] }), 'pts'],
    ['a colour that is markup', good({ st: { c: '"><script>alert(1)</script>' } }), 'st.c'],
    ['an unknown line style', good({ st: { ls: 'wavy' } }), 'st.ls'],
    ['a level with a bad colour', good({ type: 'fibr', st: { lv: [{ v: 0.5, c: 'red', on: true }] } }), 'st.lv'],
  ];
  for (const [name, d, fault] of cases) assert.equal(drawingFault(d), fault, name);
  assert.equal(drawingFault(good()), null);
});

test('a list with bad drawings loads the good ones in order and reports each bad one', () => {
  const list = [good({ id: 1 }), good({ id: 2, type: 'laser' }), good({ id: 3, st: { c: 'javascript:x' } }),
    good({ id: 4, type: 'long', pts: [{ t: 1, p: 2001 }, { t: 9, p: 2003 }, { t: 9, p: 2000 }, { t: 9, p: 2009 }] })];
  const { draws, bad } = readDraws(list, defaults);
  assert.deepEqual(draws.map((d) => d.id), [1, 4]);
  assert.deepEqual(bad, [[1, 'type'], [2, 'st.c']]);
  assert.equal(draws[1].pts.length, 3, 'a long tool keeps its three points');
  assert.deepEqual(readDraws('not a list', defaults), { draws: [], bad: [], refused: [], cut: [], over: 0 });
});

test('a list past the bound keeps its first good drawings up to it and counts the others', () => {
  const list = [good({ id: 1, type: 'laser' }), ...Array.from({ length: DRAWS_MAX + 3 }, (_, i) => good({ id: i + 2 }))];
  const { draws, bad, over } = readDraws(list, defaults);
  assert.equal(draws.length, DRAWS_MAX);
  assert.deepEqual([draws[0].id, draws.at(-1).id, over, bad.length], [2, DRAWS_MAX + 1, 3, 1]);
  assert.equal(readDraws(list.slice(0, DRAWS_MAX + 1), defaults).over, 0, 'a bad one does not count');
});

test('read drawings are fresh copies with their style checked field by field', () => {
  const src = good({ st: { c: '#2BD07B', w: 'wide', fill: 'yes', txt: 42, extra: '<b>' }, hidden: 'yes' });
  const { draws: [d] } = readDraws([src], defaults);
  assert.equal(d.st.c, '#2BD07B');
  assert.equal(d.st.w, 2, 'a width that is no number takes the default');
  assert.equal(d.st.fill, true);
  assert.equal(d.st.txt, '');
  assert.equal('extra' in d.st, false);
  assert.equal('hidden' in d, false);
  d.pts[0].p = 1;
  assert.equal(src.pts[0].p, 2000);
});

test('repeated ids get new ones above all others', () => {
  const { draws } = readDraws([good({ id: 5 }), good({ id: 5 }), good({ id: 2 })], defaults);
  assert.deepEqual(draws.map((d) => d.id), [5, 6, 2]);
});

test('every drawing keeps an id of its own: repeated and bad ids are renumbered above the good ones', () => {
  const cases = [
    // stored ids, as JSON text → ids read, in the stored order
    ['[3, 1, 2]', [3, 1, 2]],
    ['[5, 5, 2]', [5, 6, 2]],
    ['[9007199254740992]', [1]],
    // Both read as 2^53: two drawings, not one.
    ['[9007199254740992, 9007199254740993, 4]', [5, 6, 4]],
    ['["7", 3]', [4, 3]],
    ['[-1, 1.5, 0, null, 2]', [3, 4, 5, 6, 2]],
    ['[1e300, 7, 7]', [8, 7, 9]],
    ['[1000000000000000, 1000000000000001, 1]', [1e15, 2, 1]],
  ];
  for (const [text, want] of cases) {
    const list = JSON.parse(text).map((id) => good({ id }));
    const { draws, bad } = readDraws(list, defaults);
    assert.deepEqual([draws.map((d) => d.id), bad], [want, []], text);
    const next = drawCounter(1, draws);
    assert.ok(Number.isSafeInteger(next) && next > Math.max(...want), `${text}: counter ${next}`);
  }
  const noId = good();
  delete noId.id;
  assert.deepEqual(readDraws([noId, good({ id: 1 })], defaults).draws.map((d) => d.id), [2, 1], 'a drawing without an id');
});

test('the id counter never goes back and never stumbles on a long list', () => {
  assert.equal(drawCounter(1, []), 1);
  assert.equal(drawCounter(40, [{ id: 3 }]), 40);
  assert.equal(drawCounter(2, [{ id: 3 }, { id: 9 }]), 10);
  const many = Array.from({ length: 300000 }, (_, i) => ({ id: i + 1 }));
  assert.equal(drawCounter(1, many), 300001);
});

test('emoji outside the set and levels of a remembered style', () => {
  assert.equal(readStyle('emoji', { emo: '<img src=x>' }, defaults).emo, '🚀');
  assert.equal(readStyle('emoji', { emo: '🔥' }, defaults).emo, '🔥');
  const lv = readStyle('fibr', { lv: [{ v: 3.618, c: '#B57CF2', on: true }] }, defaults).lv;
  assert.deepEqual(lv, [{ v: 3.618, c: '#B57CF2', on: true }]);
  assert.equal(readStyle('fibr', null, defaults).lv.find((l) => l.v === 3.618).on, false);
  assert.equal(readStyle('trend', { c: 'red' }, defaults).c, '#D1B062', 'a damaged remembered colour keeps the default');
});

test('an anchor is read like a trading price: finite and within 1,000 times the reference price either way', () => {
  const ref = 4012.5;
  const at = (p) => drawingFault(good({ type: 'hline', pts: [{ t: 100, p }] }));
  const cases = [[1e308, 'pts'], [-1e308, 'pts'], [NaN, 'pts'], [0, 'pts'], [-5, 'pts'], [ref * 1000.5, 'pts'],
    [ref / 1000.5, 'pts'], [ref * 1000, null], [ref / 1000, null], [ref, null]];
  for (const [p, fault] of cases) assert.equal(at(p), fault, String(p));
  assert.equal(drawingFault(good({ sym: 'EURUSD', pts: [{ t: 1, p: 1.1 }, { t: 2, p: 4012 }] })), 'pts',
    'each instrument by its own reference price');
});

test('a text is kept to 2,000 characters and 50 lines, and a stored one past them is cut when read', () => {
  const rows = (n, row = (i) => `r${i}`) => Array.from({ length: n }, (_, i) => row(i)).join('\n');
  const cases = [
    ['short', 'ab\ncd', 'ab\ncd'],
    ['exactly the bounds', rows(TEXT_LINES, () => 'x'.repeat(39)), rows(TEXT_LINES, () => 'x'.repeat(39))],
    ['too many lines', rows(50_000), rows(TEXT_LINES)],
    ['too many lines with CR LF', rows(60).replaceAll('\n', '\r\n'), rows(TEXT_LINES).replaceAll('\n', '\r\n')],
    ['too many characters', 'w'.repeat(10_000), 'w'.repeat(TEXT_MAX)],
    ['both', rows(3000, () => 'abc'), rows(TEXT_LINES, () => 'abc')],
    ['not a text', undefined, ''],
  ];
  for (const [label, text, want] of cases) assert.equal(cutText(text), want, label);
  const list = [good({ type: 'text', pts: [{ t: 1, p: 4000 }], st: { txt: rows(51) } }),
    good({ type: 'text', pts: [{ t: 1, p: 4000 }], st: { txt: 'fine' } })];
  const read = readDraws(list, defaults);
  assert.deepEqual([read.draws.map((d) => d.st.txt), read.cut], [[rows(TEXT_LINES), 'fine'], [0]]);
});

test('each drawing is followed to the id it carries after a merge, or to none once it is gone', () => {
  const line = (id, p, extra = {}) => ({ id, sym: 'EURUSD', type: 'hline', pts: [{ t: 100, p }], st: {}, ...extra });
  const cases = [
    // [what, before, after, [id before, id now]...]
    ['a new line moved aside by the other window\'s line under its id', [line(1, 1.1)], [line(1, 1.2, { uid: 'b.1' }), line(2, 1.1)], [[1, 2]]],
    ['a line with a uid, renumbered and moved by the other window', [line(3, 1.1, { uid: 'a.1' })], [line(3, 1.3, { uid: 'b.1' }), line(7, 1.4, { uid: 'a.1' })], [[3, 7]]],
    ['a line with a uid the other window deleted', [line(3, 1.1, { uid: 'a.1' })], [line(3, 1.1, { uid: 'b.1' })], [[3, null]]],
    ['a line without a uid that the other window moved keeps its id', [line(4, 1.1)], [line(4, 1.5)], [[4, 4]]],
    ['two lines at one place: each its own, the one under its id first', [line(5, 1.1), line(6, 1.1)], [line(2, 1.1), line(5, 1.1)], [[5, 5], [6, 2]]],
    ['a line that is not there maps to nothing', [line(1, 1.1)], [line(1, 1.1)], [[9, undefined]]],
  ];
  for (const [what, was, now, want] of cases) {
    const ids = mergedIds(was, now);
    for (const [from, to] of want) assert.equal(ids.get(from), to, what);
  }
});
