// Bounded waits shared by the Chromium and the real-program tests. A bound only guards against a
// hang: it is generous, so a slow or busy machine still reaches the condition.

/**
 * The bound of a wait for something a process, a server or a window does in real time, and of
 * every navigation, action and wait in the browser. Two busy cores can take well over 30 s to load
 * the page in one browser while the other test files load theirs.
 */
export const WAIT_MS = 120_000;

/** Resolves after ms: a process's grace period or a polling gap, never a wait for a condition. */
export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

/** Resolves with the promise's value, or rejects once ms have passed without one. */
export function within(ms, what, promise) {
  let timer;
  const limit = new Promise((_, no) => { timer = setTimeout(() => no(new Error(`${what}: no answer in ${ms} ms`)), ms); });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

/**
 * Polls check() until it gives a truthy value and gives that value; rejects after ms. A check
 * that never answers fails the wait too, once it has had ms of its own.
 */
export async function until(ms, what, check, gap = 50) {
  const end = Date.now() + ms;
  for (;;) {
    let timer;
    const silent = new Promise((_, no) => {
      timer = setTimeout(() => no(new Error(`${what}: not reached in ${ms} ms, a check gave no answer`)), ms);
    });
    const value = await Promise.race([Promise.resolve().then(check), silent]).finally(() => clearTimeout(timer));
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not reached in ${ms} ms`);
    await sleep(gap);
  }
}
