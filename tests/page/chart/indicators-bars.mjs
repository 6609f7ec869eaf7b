// Bar fixtures for the indicator tests and benchmark: a seeded random walk and flat prices.

// Small linear congruential generator, so every run sees the same bars.
function rng(seed) {
  let s = seed >>> 0;
  return () => {
    s = (Math.imul(s, 1664525) + 1013904223) >>> 0;
    return s / 2 ** 32;
  };
}

/** n bars of a random walk near 100, `step` seconds apart from `t0` (a UTC midnight). */
export function walkBars(n, { seed = 7, t0 = 1_700_006_400, step = 3600 } = {}) {
  const r = rng(seed);
  const bars = [];
  let close = 100;
  for (let i = 0; i < n; i++) {
    const open = close;
    close = open * (1 + (r() - 0.5) * 0.02);
    const high = Math.max(open, close) * (1 + r() * 0.006);
    const low = Math.min(open, close) * (1 - r() * 0.006);
    bars.push({ time: t0 + i * step, open, high, low, close, volume: 300 + r() * 700 });
  }
  return bars;
}

/** n bars that never move. */
export function flatBars(n, price = 50) {
  return Array.from({ length: n }, (_, i) => ({
    time: 1_700_006_400 + i * 3600, open: price, high: price, low: price, close: price, volume: 500,
  }));
}
