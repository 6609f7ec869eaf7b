// Number helpers shared by the rooms. Pure.

/** v kept within lo … hi; when lo lies above hi, lo wins. */
export const clamp = (v, lo, hi) => Math.max(lo, Math.min(hi, v));
