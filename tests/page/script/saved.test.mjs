// The stored saved-script list: its check, and finding the edited entry in a list read afresh.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { checkScripts, findSaved } from '../../../page/script/saved.js';

test('a stored list keeps the records that have a text; a missing name is the default one', () => {
  assert.deepEqual(checkScripts(null), []);
  assert.deepEqual(checkScripts({ name: 'a', src: 'x' }), []);
  assert.deepEqual(checkScripts([{ name: 'a', src: 'x' }, { name: 'b' }, 'c', null, [1], { name: 3, src: 'y', extra: 1 }]),
    [{ name: 'a', src: 'x' }, { name: 'QZ Skript', src: 'y' }]);
  assert.deepEqual(checkScripts([{ name: 'n'.repeat(1000), src: 'x' }]), [{ name: 'n'.repeat(64), src: 'x' }],
    'a long name is cut to the length a name keeps');
});

test('the edited script is found at its place, else where another window moved it, else not at all', () => {
  const a = { name: 'A', src: 'plot(1)' };
  const b = { name: 'B', src: 'plot(2)' };
  const c = { name: 'C', src: 'plot(3)' };
  const cases = [
    ['still in its place', [a, b, c], b, 1, 1],
    ['an entry before it was removed', [a, c], c, 2, 1],
    ['another window appended', [a, b, c], a, 0, 0],
    ['changed elsewhere', [a, { ...b, src: 'plot(9)' }], b, 1, -1],
    ['removed elsewhere', [a], b, 1, -1],
    ['none is current', [a, b], null, null, -1],
    ['an equal copy earlier keeps the place', [b, a, b], b, 2, 2],
    ['another window\'s write gave it a new id', [{ ...a, id: 1, uid: 'o.1' }, { ...b, id: 2, uid: 'm.1' }], { ...b, id: 1, uid: 'm.1' }, 0, 1],
  ];
  for (const [label, list, rec, at, want] of cases) assert.equal(findSaved(list, rec, at), want, label);
});

test('read with ids, every script has one of its own: its stored one, an equal known one\'s, else the next free', () => {
  const known = [{ id: 4, name: 'A', src: 'plot(1)', uid: 'w.1' }, { id: 9, name: 'B', src: 'plot(2)' }];
  const cases = [
    ['stored ids and revisions kept', [{ id: 3, name: 'A', src: 'plot(1)', rev: 2, by: 'w', uid: 'w.1' }], [],
      [{ id: 3, name: 'A', src: 'plot(1)', rev: 2, by: 'w', uid: 'w.1' }]],
    ['a list of an older release takes the ids of equal known records', [{ name: 'B', src: 'plot(2)' }, { name: 'A', src: 'plot(1)' }],
      known, [{ id: 9, name: 'B', src: 'plot(2)' }, { id: 4, name: 'A', src: 'plot(1)' }]],
    ['unknown records are numbered in order above the others', [{ name: 'C', src: 'x' }, { id: 2, name: 'D', src: 'y' }, { name: 'E', src: 'z' }],
      [], [{ id: 3, name: 'C', src: 'x' }, { id: 2, name: 'D', src: 'y' }, { id: 4, name: 'E', src: 'z' }]],
    ['a repeated id is renumbered', [{ id: 1, name: 'C', src: 'x' }, { id: 1, name: 'D', src: 'y' }], [],
      [{ id: 1, name: 'C', src: 'x' }, { id: 2, name: 'D', src: 'y' }]],
  ];
  for (const [label, value, k, want] of cases) assert.deepEqual(checkScripts(value, { ids: true, known: k }), want, label);
  const dropped = [];
  checkScripts([{ src: 'a' }, 7, { name: 'x' }, { name: 'n'.repeat(65), src: 'b' }], { ids: true, dropped: (...at) => dropped.push(at) });
  assert.deepEqual(dropped, [[1], [2], [3, 'name']], 'each record left out and each name cut is reported');
});
