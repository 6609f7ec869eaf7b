// Deterministic hashes and noise under the price model and the sample account, and the normal
// random number of the price jitter. All hash arithmetic is on exact 32-bit words: a float
// approximation would silently move every price of the terminal.

/** 32-bit FNV-1a over the text; a character beyond the BMP counts once, by its first UTF-16 unit. */
export function hstr(s) {
  let h = 2166136261;
  for (const ch of s) h = Math.imul(h ^ ch.charCodeAt(0), 16777619);
  return h >>> 0;
}

/** A repeatable number in [−1, 1) for any integer (taken modulo 2^32). */
export function H(n) {
  let i = n >>> 0;
  i = Math.imul(i ^ 0x9e3779b9, 0x85ebca6b);
  i ^= i >>> 13;
  i = Math.imul(i, 0xc2b2ae35);
  i ^= i >>> 16;
  return (i >>> 0) / 4294967296 * 2 - 1;
}

/** One-dimensional value noise in [−1, 1): equals H on whole x, smooth between. */
export function vn(seed, x) {
  const k = Math.floor(x);
  const f = x - k;
  const u = f * f * (3 - 2 * f);
  const base = Math.imul(seed, 7919) >>> 0;
  const a = H(base + k);
  const b = H(base + k + 1);
  return a + (b - a) * u;
}

/** A standard normal number (Box–Muller, cosine branch) from a uniform source in [0, 1). */
export function gauss(rand = Math.random) {
  let u = 0;
  let v = 0;
  while (u === 0) u = rand();
  while (v === 0) v = rand();
  return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
}
