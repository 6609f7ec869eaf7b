import { test } from 'node:test';
import assert from 'node:assert/strict';
import { menuPos, sideWidth, bottomHeight, shownWidget } from '../../../page/ui/geometry.js';

test('a menu stays 8 px inside the right and bottom edges and never starts above 6 px', () => {
  const cases = [
    // x, y, w, h, window w, window h → left, top
    [100, 100, 200, 150, 1440, 900, 100, 100],
    [1420, 100, 200, 150, 1440, 900, 1232, 100],
    [100, 880, 200, 150, 1440, 900, 100, 742],
    [-40, -10, 200, 150, 1440, 900, 6, 6],
    [500, 10, 200, 1200, 1440, 900, 500, 6],
  ];
  for (const [x, y, w, h, W, H, left, top] of cases) {
    assert.deepEqual(menuPos(x, y, w, h, W, H), { left, top }, `menu at ${x},${y} size ${w}×${h}`);
  }
});

test('the panel grips stop at their bounds', () => {
  const side = [
    // w0, x0, pointer x, window w → width
    [320, 1000, 900, 1440, 420],
    [320, 1000, 1200, 1440, 240],
    [320, 1000, 0, 1440, 648],
    [320, 1000, 1000, 1001, 320],
  ];
  for (const [w0, x0, x, W, want] of side) assert.equal(sideWidth(w0, x0, x, W), want, `side ${w0} ${x0}→${x} in ${W}`);
  const bottom = [
    [240, 600, 500, 900, 340],
    [240, 600, 900, 900, 120],
    [240, 600, -500, 900, 630],
  ];
  for (const [h0, y0, y, H, want] of bottom) assert.equal(bottomHeight(h0, y0, y, H), want, `bottom ${h0} ${y0}→${y} in ${H}`);
});

test('a narrow window always shows a widget, a wide one only the chosen', () => {
  const cases = [
    [null, 900, 'watch'], [null, 901, null], ['watch', 900, 'watch'], ['watch', 1440, 'watch'],
    ['dom', 900, 'dom'], ['dom', 1440, 'dom'], [undefined, 1440, null],
  ];
  for (const [wid, W, want] of cases) assert.equal(shownWidget(wid, W), want, `${wid} at ${W}`);
});
