import { test } from 'node:test';
import assert from 'node:assert/strict';
import { sameInPlace, shapeOf } from '../../../page/core/figure.js';

test('a text changed only in digits and signs in place keeps its shape; any other change is left to the shape', () => {
  const cases = [
    ['a price moved', '1.08412', '1.08397', true],
    ['a result turning from loss to gain', '\u2212$12.40', '+$13.05', true],
    ['a clock', '09:59:59', '10:00:00', true],
    ['a unchanged text', '$1 000.00', '$1 000.00', true],
    ['one more digit', '$999.99', '$1 000.00', false],
    ['the point moved', '108.412', '1084.12', false],
    ['another letter', '0.25%', '0.25x', false],
    ['the empty mark for a figure', '—', '1', false],
    ['both empty', '', '', true],
  ];
  for (const [label, a, b, want] of cases) {
    assert.equal(sameInPlace(a, b), want, label);
    // Whatever it answers, a yes is never wrong about the shape.
    if (sameInPlace(a, b)) assert.equal(shapeOf(a), shapeOf(b), `${label}: same shape`);
  }
});
