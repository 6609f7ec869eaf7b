import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hstr, H, vn, gauss } from '../../../page/core/hash.js';

test('hstr is 32-bit FNV-1a; a character beyond the BMP counts once by its first unit', () => {
  const cases = [['', 2166136261], ['abc', 440920331], ['a', 0xe40c292c], ['foobar', 0xbf9cf968]];
  for (const [s, want] of cases) assert.equal(hstr(s), want, `hstr(${JSON.stringify(s)})`);
  assert.equal(hstr('a😀b'), hstr('a\ud83db'), 'the astral character counts by its high surrogate only');
  assert.ok(['XAUUSD', 'Ўзбек', '😀'.repeat(50)].every((s) => Number.isInteger(hstr(s)) && hstr(s) >= 0 && hstr(s) < 2 ** 32));
});

test('H: exact values, 32-bit wrapping of large and negative arguments, range [−1, 1)', () => {
  assert.equal(H(0), -0.7704245098866522);
  assert.equal(H(1), -0.5064200623892248);
  assert.equal(H(2 ** 32), H(0));
  assert.equal(H(2 ** 32 + 1), H(1));
  assert.equal(H(-1), H(2 ** 32 - 1));
  assert.equal(H(3 * 2 ** 32 + 7), H(7));
  for (let i = 0; i < 5000; i++) {
    const v = H(i * 7919 + 13);
    assert.ok(v >= -1 && v < 1);
  }
});

test('vn: H at whole x, between its neighbours elsewhere, continuous', () => {
  for (const seed of [0, 1, 440920331, 4294967295]) {
    const base = (seed * 7919) % 2 ** 32;
    for (const k of [-2, 0, 3, 1000]) assert.equal(vn(seed, k), H(base + k), `vn(${seed}, ${k})`);
    const a = H(base + 3);
    const b = H(base + 4);
    assert.equal(vn(seed, 3.5), (a + b) / 2, 'smoothstep is ½ at the midpoint');
    const mid = vn(seed, 3.25);
    assert.ok(mid >= Math.min(a, b) && mid <= Math.max(a, b));
    assert.ok(Math.abs(vn(seed, 3.999999) - b) < 1e-9, 'continuous at the lattice point');
  }
});

test('gauss: Box–Muller cosine branch from the given source, zeros drawn again', () => {
  const source = (values) => () => values.shift();
  assert.equal(gauss(source([Math.exp(-0.5), 0.5])), -1);
  assert.equal(gauss(source([0, 0, Math.exp(-2), 0, 0.5])), -2, "each zero is drawn again");
  assert.ok(Math.abs(gauss(source([Math.exp(-0.5), 0.25]))) < 1e-15);
  const xs = Array.from({ length: 20000 }, () => gauss());
  const mean = xs.reduce((a, b) => a + b, 0) / xs.length;
  const sd = Math.sqrt(xs.reduce((a, b) => a + (b - mean) ** 2, 0) / xs.length);
  assert.ok(xs.every(Number.isFinite));
  assert.ok(Math.abs(mean) < 0.05 && Math.abs(sd - 1) < 0.05, `mean ${mean}, sd ${sd}`);
});
