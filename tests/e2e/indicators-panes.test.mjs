// Own-pane indicators stacked under the price chart by scale margins, in real Chromium.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const ready = (page) => page.waitForFunction(() => window.__t?.S?.bars?.length > 0);

// Adds n RSI instances to an empty chart and reads back every scale's margins.
function layoutWith(page, n, vol = false) {
  return page.evaluate(([count, withVol]) => {
    const { S, chart, addInd, removeInd } = window.__t;
    for (const inst of [...S.inds]) removeInd(inst.id);
    if (withVol) addInd('vol');
    const panes = Array.from({ length: count }, () => addInd('rsi'));
    const margins = (id) => chart.priceScale(id).options().scaleMargins;
    return { right: margins('right'), panes: panes.map((inst) => ({ pane: inst.pane, m: margins(`p${inst.id}`) })) };
  }, [n, vol]);
}

const near = (a, b) => Math.abs(a - b) < 1e-9;

test('one to four panes take 17, 34, 45 and 45 % of the height', async () => {
  const page = await s.open();
  await ready(page);
  for (const [n, f] of [[1, 0.17], [2, 0.17], [3, 0.15], [4, 0.1125]]) {
    const { right, panes } = await layoutWith(page, n);
    const tot = n * f;
    assert.ok(near(right.bottom, tot + 0.05) && near(right.top, 0.08), `${n} panes: right ${JSON.stringify(right)}`);
    panes.forEach(({ pane, m }, j) => {
      assert.ok(near(pane.top, 1 - tot + j * f) && near(pane.h, f), `${n} panes, pane ${j}: ${JSON.stringify(pane)}`);
      assert.ok(near(m.top, 1 - tot + j * f + 0.02) && near(m.bottom, tot - (j + 1) * f + 0.012));
    });
  }
  const withVol = await layoutWith(page, 0, true);
  assert.ok(near(withVol.right.bottom, 0.15), 'a visible volume indicator lifts the prices');
  const hidden = await s.open({ storage: { qzt_inds: JSON.stringify([{ k: 'vol', vis: false }]), qzt_clean1: 'true' } });
  await ready(hidden);
  const bottom = await hidden.evaluate(() => window.__t.chart.priceScale('right').options().scaleMargins.bottom);
  assert.ok(near(bottom, 0.05), 'a hidden volume indicator counts as absent');
  assert.deepEqual(page.errors, []);
});

test('twenty own-pane indicators fit, and a stored list of them starts the page again', async () => {
  const page = await s.open();
  await ready(page);
  const { panes } = await layoutWith(page, 20);
  assert.equal(panes.length, 20);
  panes.forEach(({ pane, m }, j) => {
    assert.ok(m.top + m.bottom < 1, `pane ${j}: margins ${m.top} + ${m.bottom}`);
    assert.ok(m.top >= pane.top && m.top < pane.top + pane.h, `pane ${j} inside its band`);
  });
  const stored = await page.evaluate(() => localStorage.getItem('qzt_inds'));
  assert.deepEqual(page.errors, []);

  const again = await s.open({ storage: { qzt_inds: stored, qzt_clean1: 'true' } });
  await ready(again);
  assert.equal(await again.evaluate(() => window.__t.S.inds.filter((i) => i.k === 'rsi').length), 20);
  assert.deepEqual(again.errors, []);
});
