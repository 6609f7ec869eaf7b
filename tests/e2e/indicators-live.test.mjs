// The market tick continues every indicator from its last values: after many ticks, with new bars
// among them, each instance's values and chart points equal a full calculation on the same bars.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

const T0 = Date.UTC(2026, 2, 4, 10, 0, 30);

// In the page: each instance's values against a full calculation, and its chart points against a fresh
// instance computed in full.
function againstFull() {
  const t = window.__t;
  const bad = [];
  const same = (a, b) => (a == null || b == null ? a == b : Math.abs(a - b) <= 1e-12 * Math.max(1, Math.abs(a)));
  for (const inst of [...t.S.inds]) {
    const full = t.IND[inst.k].f(t.S.bars, inst.p);
    for (const [key, want] of Object.entries(full)) {
      const got = inst.vals[key];
      if (got.length !== want.length) bad.push(`${inst.k}.${key} length ${got.length} ≠ ${want.length}`);
      want.forEach((v, i) => { if (!same(got[i], v)) bad.push(`${inst.k}.${key}[${i}] ${got[i]} ≠ ${v}`); });
    }
    // The chart holds what a fresh instance, computed in full, hands it.
    const fresh = t.addInd(inst.k, inst.p);
    inst.series.forEach((se, j) => {
      const a = se.data();
      const b = fresh.series[j].data();
      const off = a.length !== b.length ? 'count' : a.findIndex((pt, i) => pt.time !== b[i].time
        || pt.color !== b[i].color || !same(pt.value, b[i].value));
      if (off !== -1) bad.push(`${inst.k} line ${j}: chart points differ at ${off}`);
    });
    t.removeInd(fresh.id);
  }
  return { bad: bad.slice(0, 10), grown: t.S.bars.length - window.__bars0, n: t.S.inds.length };
}

test('after 150 ticks on one-minute bars every kind equals a full calculation', async () => {
  const page = await s.open({ storage: { qzt_inds: '[]', qzt_clean1: 'true' }, held: T0 });
  await page.waitForFunction(() => window.__t);
  await page.evaluate(() => {
    const t = window.__t;
    t.setTF('1m');
    for (const k of Object.keys(t.IND)) t.addInd(k);
    t.addInd('ichi', { conv: 3, base: 5, span: 7, disp: 4 });
    window.__bars0 = t.S.bars.length;
  });
  await page.clock.runFor(150_000);
  const res = await page.evaluate(againstFull);
  assert.deepEqual(res.bad, []);
  assert.equal(res.n, 22);
  assert.ok(res.grown >= 2, `${res.grown} new bars during the ticks`);
  assert.deepEqual(page.errors, []);
});

test('a hidden instance hands the chart nothing while the ticks run, and shown again holds every point', async () => {
  const page = await s.open({ storage: { qzt_inds: '[]', qzt_clean1: 'true' }, held: T0 });
  await page.waitForFunction(() => window.__t);
  const eye = (ids) => page.evaluate((ids) => {
    for (const id of ids) document.querySelector(`[data-ieye="${id}"]`).click();
  }, ids);
  const hidden = await page.evaluate(() => {
    const t = window.__t;
    t.setTF('1m');
    for (const k of Object.keys(t.IND)) t.addInd(k);
    t.addInd('ichi', { conv: 3, base: 5, span: 7, disp: 4 });
    window.__bars0 = t.S.bars.length;
    return t.S.inds.filter((_, i) => i % 2).map((inst) => inst.id);
  });
  await eye(hidden);
  await page.evaluate((ids) => {
    window.__updates = 0;
    for (const inst of window.__t.S.inds) {
      if (!ids.includes(inst.id) || inst.vis) continue;
      for (const se of inst.series) {
        const update = se.update.bind(se);
        se.update = (pt) => { window.__updates++; update(pt); };
      }
    }
  }, hidden);
  await page.clock.runFor(150_000);
  assert.equal(await page.evaluate(() => window.__updates), 0, 'no point handed to a hidden line');
  await eye(hidden);
  assert.ok(await page.evaluate(() => window.__t.S.inds.every((inst) => inst.vis)), 'every instance shown again');
  const res = await page.evaluate(againstFull);
  assert.deepEqual(res.bad, []);
  assert.ok(res.grown >= 2, `${res.grown} new bars during the ticks`);
  assert.deepEqual(page.errors, []);
});
