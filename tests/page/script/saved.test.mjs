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
  ];
  for (const [label, list, rec, at, want] of cases) assert.equal(findSaved(list, rec, at), want, label);
});
