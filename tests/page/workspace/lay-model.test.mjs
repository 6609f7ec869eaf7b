import { test } from 'node:test';
import assert from 'node:assert/strict';
import { FIRST_NAME, newLayName, nextId, readLayout, readLayouts, shownLayName } from '../../../page/workspace/lay-model.js';

const CHECKS = {
  sym: (v) => v === 'XAUUSD',
  tf: (v) => v === '1h',
  type: (v) => v === 'candle',
  draws: (list) => list.filter((d) => d && typeof d.id === 'number'),
};

test('a stored layout keeps its good fields and loses the ones that fail their checks', () => {
  const cases = [
    // stored entry → read entry
    [{ id: 2, name: 'Oltin', sym: 'XAUUSD', tf: '1h', type: 'candle', saved: 5 },
      { id: 2, name: 'Oltin', sym: 'XAUUSD', tf: '1h', type: 'candle', saved: 5 }],
    [{ id: 2, name: 'Oltin', sym: 'NOPE', tf: '7x', type: 'pie', saved: 'late' }, { id: 2, name: 'Oltin' }],
    [{ id: 3 }, { id: 3, name: 'Nomsiz' }],
    [{ id: 3, name: '   ' }, { id: 3, name: 'Nomsiz' }],
    [{ id: 3, name: 7 }, { id: 3, name: 'Nomsiz' }],
    [{ id: 3, name: 'L'.repeat(100_000) }, { id: 3, name: 'L'.repeat(64) }],
    [{ id: 4, name: 'D', draw: [{ id: 1 }, 'junk', null] }, { id: 4, name: 'D', draw: [{ id: 1 }] }],
    [{ id: 4, name: 'D', draw: 'many' }, { id: 4, name: 'D' }],
    [{ id: 5, name: 'I', inds: [{ k: 'ema', p: { len: 9 } }, 3, { p: {} }, null] },
      { id: 5, name: 'I', inds: [{ k: 'ema', p: { len: 9 } }] }],
    [{ id: 1.5, name: 'x' }, null],
    [{ id: '1', name: 'x' }, null],
    [null, null],
    [[1, 2], null],
  ];
  for (const [stored, want] of cases) assert.deepEqual(readLayout(stored, CHECKS), want, JSON.stringify(stored));
});

test('a stored list drops bad entries, keeps a repeated one under a free id, and reads as none when nothing good is left', () => {
  const list = [{ id: 1, name: 'A' }, 'x', { id: 1, name: 'again' }, { id: 2, name: 'B' }];
  assert.deepEqual(readLayouts(list, CHECKS), [{ id: 1, name: 'A' }, { id: 3, name: 'again' }, { id: 2, name: 'B' }]);
  // A copied entry: the copy is merged as a layout of its own, by its new id.
  const copied = readLayouts([{ id: 1, name: 'A', uid: 'w.1' }, { id: 1, name: 'A', uid: 'w.1' }], CHECKS);
  assert.deepEqual(copied, [{ id: 1, name: 'A', uid: 'w.1' }, { id: 2, name: 'A' }]);
  for (const value of [null, {}, 'layouts', [], [null, { id: 'a' }]]) {
    assert.equal(readLayouts(value, CHECKS), null, JSON.stringify(value));
  }
});

test('a stored id below 1 or beyond the exact integers is renumbered, so no two layouts share one', () => {
  const cases = [
    // stored text of the list → ids read, in the stored order
    ['[{"id":1},{"id":9007199254740992}]', [1, 2]],
    // Both read as 2^53: two layouts, not one.
    ['[{"id":9007199254740992},{"id":9007199254740993},{"id":4}]', [5, 6, 4]],
    ['[{"id":9007199254740991},{"id":2}]', [3, 2]],
    ['[{"id":1e300},{"id":0},{"id":-3},{"id":7}]', [8, 9, 10, 7]],
    ['[{"id":1000000000000000},{"id":1000000000000001}]', [1e15, 1]],
    ['[{"id":3},{"id":3},{"id":0},{"id":0}]', [3, 4, 5, 6]],
  ];
  for (const [text, ids] of cases) {
    const read = readLayouts(JSON.parse(text), CHECKS);
    assert.deepEqual(read.map((l) => l.id), ids, text);
    const next = nextId(read);
    assert.ok(Number.isSafeInteger(next) && next >= 1 && !ids.includes(next), `${text}: next ${next}`);
  }
});

test('a read layout shares no inner list with the stored value', () => {
  const stored = { id: 1, name: 'A', inds: [{ k: 'ema', p: { len: 9 } }] };
  const read = readLayout(stored, CHECKS);
  read.inds[0].p.len = 50;
  assert.equal(stored.inds[0].p.len, 9);
});

test('the next id lies above every list given, or is the smallest free one past the largest believed', () => {
  assert.equal(nextId([{ id: 1 }, { id: 2 }]), 3);
  assert.equal(nextId([{ id: 1 }], [{ id: 7 }, { id: 3 }]), 8);
  assert.equal(nextId([]), 1);
  assert.equal(nextId([{ id: 1e15 - 1 }]), 1e15);
  assert.equal(nextId([{ id: 1 }, { id: 2 }], [{ id: 1e15 }, { id: 4 }]), 3);
});

test('a name the terminal gave reads in the language of the moment; a trader\'s own name as typed', () => {
  const ru = (s) => ({ Nomsiz: 'Без названия' })[s] ?? s;
  const cases = [
    [FIRST_NAME, 'Без названия'], [newLayName(3), 'Без названия 3'],
    ['Nomsiz reja', 'Nomsiz reja'], ['Oltin 2', 'Oltin 2'], ['Nomsiz 2 copy', 'Nomsiz 2 copy'],
  ];
  for (const [name, shown] of cases) assert.equal(shownLayName(name, ru), shown, name);
});

test('what a read layout leaves out of its stored text is reported, so the text can be kept whole', () => {
  const cases = [
    // stored entry → reports
    [{ id: 1, name: 'A', draw: [{ id: 1 }], inds: [{ k: 'ema' }] }, []],
    [{ id: 1, name: 'L'.repeat(65) }, [['name']]],
    [{ id: 1, name: 'A', inds: [{ k: 'ema' }, 3, { p: {} }] }, [['inds', 1], ['inds', 2]]],
    [{ id: 1, name: 'A', draw: [null, { id: 2 }, 'junk'] }, [['draw', 0, 'not an object'], ['draw', 2, 'not an object']]],
    [{ id: 1, name: 'A', sym: 'NOSUCH', tf: '7m', type: 'kagi' }, [['sym'], ['tf'], ['type']]],
    [{ id: 1, name: 'A', sym: null, tf: null }, []],
  ];
  const lazy = { ...CHECKS, draws: undefined };
  for (const [stored, want] of cases) {
    const got = [];
    readLayout(stored, lazy, (...at) => got.push(at));
    assert.deepEqual(got, want, JSON.stringify(stored));
  }
});
