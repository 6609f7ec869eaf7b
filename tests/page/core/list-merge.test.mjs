// The three-way merge of stored lists that several windows write, and reading them within depth.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { STORED_DEPTH_MAX, byKey, copyStored, entryWithId, keyOf, knows, mergeFields, mergeList, readStoredList, sameContent } from '../../../page/core/list-merge.js';

const r = (id, v, extra = {}) => ({ id, v, ...extra });
const fresh = (rec, taken) => ({ ...rec, id: Math.max(...taken) + 1 });

test('a list merged with the version both sides started from keeps every change of either side', () => {
  // [case, base, mine, theirs, the merged list, the ids moved]
  const cases = [
    ['nothing changed', [r(1, 'a')], [r(1, 'a')], [r(1, 'a')], [r(1, 'a')], []],
    ['added here', [r(1, 'a')], [r(1, 'a'), r(2, 'b')], [r(1, 'a')], [r(1, 'a'), r(2, 'b')], []],
    ['added there', [r(1, 'a')], [r(1, 'a')], [r(1, 'a'), r(3, 'c')], [r(1, 'a'), r(3, 'c')], []],
    ['added on both sides under other ids', [], [r(2, 'b')], [r(3, 'c')], [r(3, 'c'), r(2, 'b')], []],
    ['the same record added on both sides', [], [r(2, 'b')], [r(2, 'b')], [r(2, 'b')], []],
    ['two records added under one id: mine takes a new one', [r(1, 'a')], [r(1, 'a'), r(2, 'mine')],
      [r(1, 'a'), r(2, 'theirs')], [r(1, 'a'), r(2, 'theirs'), r(3, 'mine')], [[2, 3]]],
    ['removed here', [r(1, 'a'), r(2, 'b')], [r(1, 'a')], [r(1, 'a'), r(2, 'b')], [r(1, 'a')], []],
    ['removed there', [r(1, 'a'), r(2, 'b')], [r(1, 'a'), r(2, 'b')], [r(1, 'a')], [r(1, 'a')], []],
    ['removed on both sides', [r(1, 'a'), r(2, 'b')], [r(1, 'a')], [r(1, 'a')], [r(1, 'a')], []],
    ['changed here', [r(1, 'a')], [r(1, 'A')], [r(1, 'a')], [r(1, 'A')], []],
    ['changed there', [r(1, 'a')], [r(1, 'a')], [r(1, 'X')], [r(1, 'X')], []],
    ['changed alike on both sides', [r(1, 'a')], [r(1, 'A')], [r(1, 'A')], [r(1, 'A')], []],
    ['changed on both sides: the later write, mine here', [r(1, 'a')], [r(1, 'A')], [r(1, 'X')], [r(1, 'A')], []],
    ['removed here, changed there: the change outlives the delete', [r(1, 'a')], [], [r(1, 'X')], [r(1, 'X')], []],
    ['changed here, removed there: the change outlives the delete', [r(1, 'a')], [r(1, 'A')], [], [r(1, 'A')], []],
    ['a revision alone is no change', [r(1, 'a', { rev: 1 })], [r(1, 'a', { rev: 1 })], [r(1, 'a', { rev: 4, by: 'w' })],
      [r(1, 'a', { rev: 4, by: 'w' })], []],
    ['keys in another order are no change', [{ id: 1, v: 'a', st: { c: 1, w: 2 } }], [{ st: { w: 2, c: 1 }, v: 'a', id: 1 }],
      [{ id: 1, v: 'X', st: { c: 1, w: 2 } }], [{ id: 1, v: 'X', st: { c: 1, w: 2 } }], []],
    ['a field named like a revision inside a record is content', [{ id: 1, st: { rev: false } }], [{ id: 1, st: { rev: true } }],
      [{ id: 1, st: { rev: false }, rev: 2 }], [{ id: 1, st: { rev: true } }], []],
    ['their order, then what was added here', [r(1, 'a'), r(2, 'b')], [r(2, 'b'), r(1, 'a'), r(5, 'e')],
      [r(2, 'b'), r(1, 'a')], [r(2, 'b'), r(1, 'a'), r(5, 'e')], []],
  ];
  for (const [label, base, mine, theirs, want, moved] of cases) {
    const got = mergeList(base, mine, theirs, { fresh });
    assert.deepEqual(got.list, want, label);
    assert.deepEqual([...got.moved], moved, label);
  }
});

test('merged as another window\'s later write, a record changed on both sides takes theirs', () => {
  assert.deepEqual(mergeList([r(1, 'a')], [r(1, 'A')], [r(1, 'X')], { mineWins: false }).list, [r(1, 'X')]);
  assert.deepEqual(mergeList([], null, [r(1, 'a')]).list, [r(1, 'a')], 'a missing list reads as empty');
});

test('a record changed on both sides merges field by field, and its lists entry by entry', () => {
  const base = { id: 1, name: 'L', tf: '1h', draw: [r(1, 'line'), r(2, 'box')], saved: 1 };
  const mine = { id: 1, name: 'L', tf: '4h', draw: [r(1, 'line moved'), r(2, 'box'), r(3, 'mine')], saved: 2, rev: 3 };
  const theirs = { id: 1, name: 'Gold', tf: '1h', draw: [r(1, 'line'), r(3, 'theirs')], saved: 3, rev: 3, by: 'w' };
  const lists = { draw: { fresh } };
  assert.deepEqual(mergeFields(base, mine, theirs, true, lists), {
    id: 1, name: 'Gold', tf: '4h', saved: 2, draw: [r(1, 'line moved'), r(3, 'theirs'), r(4, 'mine')],
  }, 'the box removed there stays removed; two drawings under one id stay two');
  assert.equal(mergeFields(base, mine, theirs, false, lists).saved, 3, 'the later write takes a field changed on both');
  const list = mergeList([base], [mine], [theirs], { both: (b, m, t, mw) => ({ ...mergeFields(b, m, t, mw, lists) }) }).list;
  assert.equal(list[0].name, 'Gold');
  assert.equal(list[0].draw.length, 3);
});

test('two records are merged as one exactly when their uids, else the texts of their ids, are one', () => {
  // Stored ids of every kind a stored text can hold, numbers and texts that read alike among them.
  const ids = [0, -0, 5, 5.5, 1e21, 2 ** 53, NaN, Infinity, '0', '-0', '5', '05', '5.0', ' 5', '+5', '1e+21', '1e21',
    'NaN', 'Infinity', 'null', 'true', '', 'x', 'i5', 'u5', null, undefined, true, [5], [1, 2], '1,2', {}, '[object Object]'];
  const records = [...ids.map((id) => ({ id })), ...['5', 'i5', ''].map((uid) => ({ uid, id: 1 }))];
  const text = (rec) => (typeof rec.uid === 'string' ? `uid ${rec.uid}` : `id ${rec.id}`);
  for (const a of records) {
    const keyed = byKey([a]);
    for (const b of records) {
      const one = text(a) === text(b);
      assert.equal(keyOf(a) === keyOf(b), one, `${text(a)} / ${text(b)}`);
      assert.equal(keyed.has(keyOf(b)), one, `${text(a)} / ${text(b)} in a map`);
    }
  }
});

test('a stored write knows this window\'s write when its revision is higher or is that write', () => {
  const own = { rev: 4 };
  const cases = [[{ rev: 5, by: 'b' }, true], [{ rev: 4, by: 'me' }, true], [{ rev: 4, by: 'b' }, false],
    [{ rev: 3, by: 'b' }, false], [{}, false]];
  for (const [stored, want] of cases) assert.equal(knows(stored, own, 'me'), want, JSON.stringify(stored));
});

test('a stored list is read within the depth its formats need: what is deeper is dropped and reported', () => {
  // Nested so deep that a recursive walk (a clone, a JSON text of it) overflows the stack.
  const deep = `${'['.repeat(20000)}${']'.repeat(20000)}`;
  const dropped = [];
  const text = `[{"id":1},{"id":2,"inds":[{"k":"rsi"},{"k":"ema","p":${deep}}]},{"id":3,"s":"[[[[{{{{"},`
    + `{"id":4,"cp":{"a":${deep}}},${deep}]`;
  assert.deepEqual(readStoredList(text, (...at) => dropped.push(at)),
    [{ id: 1 }, { id: 2, inds: [{ k: 'rsi' }] }, { id: 3, s: '[[[[{{{{' }]);
  assert.deepEqual(dropped, [[1, 'inds', 1], [3], [4]], 'an item of a list goes alone, an entry deep elsewhere goes whole');
  let edge = 1;
  for (let i = 1; i < STORED_DEPTH_MAX; i++) edge = [edge];
  assert.deepEqual(readStoredList(JSON.stringify([edge]), () => assert.fail('dropped')), [edge], 'the deepest allowed is kept');
  for (const bad of [null, 'nope', '{"id":1}', '[1,']) assert.equal(readStoredList(bad, () => {}), null, String(bad));
});

test('a stored list text is cut into its entries without parsing, each with its depth and leading id', () => {
  const text = '[{"id":3,"s":"}]{["},{"id":12,"draw":[{"pts":[{"t":1}]}]} , {"name":"x","id":4}]';
  const at = (id) => {
    const slice = entryWithId(text, id);
    return slice && [JSON.parse(text.slice(slice[0], slice[1])), slice[2]];
  };
  assert.deepEqual([3, 12].map(at), [[{ id: 3, s: '}]{[' }, 1], [{ id: 12, draw: [{ pts: [{ t: 1 }] }] }, 5]]);
  assert.equal(at(4), null, 'an id not written first is not guessed');
  for (const bad of ['{"id":1}', '[[1]]', '[{"id":1', '[]', '[1,"{\\"id\\":1}"]']) assert.equal(entryWithId(bad, 1), null, bad);
});

test('the first entry with an id is found in a stored list text, whatever the text holds past it', () => {
  const head = '[{"id":3,"s":"{\\"id\\":5}"},{"id":12,"draw":[{"id":5}]},{"name":"x","id":5},{"id":5,"n":1}';
  // [text, id, the entry found (null: none)]
  const cases = [
    [`${head}]`, 5, { id: 5, n: 1 }],
    [`${head}]`, 12, { id: 12, draw: [{ id: 5 }] }],
    [`${head},{"id":5,"n":2}]`, 5, { id: 5, n: 1 }],
    [`${head},[1],{"id":6,"draw":[`, 5, { id: 5, n: 1 }],
    [`${head}]]`, 5, { id: 5, n: 1 }],
    [head, 5, { id: 5, n: 1 }],
    [`${head},[1],{"id":6}]`, 6, null],
    [`${head}]`, 9, null],
    ['[[1],{"id":5}]', 5, null],
    ['[{"id":4}][{"id":5}]', 5, null],
    ['[{"id":5,"s":"}', 5, null],
  ];
  for (const [text, id, want] of cases) {
    const slice = entryWithId(text, id);
    assert.deepEqual(slice && JSON.parse(text.slice(slice[0], slice[1])), want, `${id} in ${text}`);
  }
});

test('two records hold the same content whatever their revisions, key order and shared values, and differ by any field', () => {
  const pts = [{ t: 1, p: 2 }];
  const draw = [{ id: 1, pts }, { id: 2, pts: [] }];
  // [case, a, b, same]
  const cases = [
    ['a copy sharing every value', { id: 1, draw, saved: 5 }, { id: 1, draw, saved: 5 }, true],
    ['another revision and writer', { id: 1, draw, rev: 3, by: 'a' }, { id: 1, draw, rev: 4, by: 'b' }, true],
    ['the same values in another key order', { id: 1, st: { c: 'x', w: 2 } }, { st: { w: 2, c: 'x' }, id: 1 }, true],
    ['lists of the same items', { id: 1, draw }, { id: 1, draw: [...draw] }, true],
    ['lists of equal copies', { id: 1, draw }, { id: 1, draw: structuredClone(draw) }, true],
    ['a field left undefined', { id: 1, note: undefined }, { id: 1 }, true],
    ['another save time', { id: 1, draw, saved: 5 }, { id: 1, draw, saved: 6 }, false],
    ['another name, lists shared', { id: 1, name: 'a', draw }, { id: 1, name: 'b', draw }, false],
    ['a drawing moved', { id: 1, draw }, { id: 1, draw: [{ id: 1, pts: [{ t: 1, p: 3 }] }, draw[1]] }, false],
    ['a drawing fewer', { id: 1, draw }, { id: 1, draw: draw.slice(0, 1) }, false],
    ['a field on one side only', { id: 1, y: 1, x: undefined }, { id: 1, y: 1, z: 2 }, false],
    ['a revision on one side, a field on the other', { id: 1, y: 1, rev: 2 }, { id: 1, y: 1, z: 2 }, false],
    ['a revision inside a drawing\'s style is its own field', { id: 1, st: { rev: true } }, { id: 1, st: { rev: false } }, false],
    ['a number against its text', { id: 1, v: 1 }, { id: 1, v: '1' }, false],
    ['a list against a record', { id: 1, v: [] }, { id: 1, v: {} }, false],
  ];
  for (const [name, a, b, want] of cases) {
    assert.equal(sameContent(a, b), want, name);
    assert.equal(sameContent(b, a), want, `${name}, the other way round`);
  }
});

test('a stored value copied deep shares nothing with it, and a __proto__ key in its text leaves the prototype alone', () => {
  const stored = JSON.parse('{"inds":[{"k":"ema","p":{"len":9}}],"__proto__":{"polluted":true}}');
  const copied = copyStored(stored);
  copied.inds[0].p.len = 50;
  assert.equal(stored.inds[0].p.len, 9);
  assert.equal(Object.getPrototypeOf(copied), Object.prototype);
  assert.equal(copied.polluted, undefined);
});
