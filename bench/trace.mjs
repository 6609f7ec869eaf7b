// The main-thread tasks of a page from a Chromium trace, for the benchmarks that time what a trader
// waits for. Not a benchmark itself: the runner takes only the *.bench.mjs files.

/** Top-level tasks of a thread, by the names Chromium's trace gives them. */
export const TASKS = ['RunTask', 'ThreadControllerImpl::RunTask'];

// The top-level tasks of the busiest renderer main thread: the page's (its frames go on even with
// the ticks stopped; other renderers of the browser sit idle).
export function mainTasks(events) {
  const mains = new Set(events.filter((e) => e.ph === 'M' && e.name === 'thread_name' && e.args?.name === 'CrRendererMain')
    .map((e) => `${e.pid}:${e.tid}`));
  const byThread = new Map();
  for (const e of events) {
    const key = `${e.pid}:${e.tid}`;
    if (e.ph !== 'X' || !TASKS.includes(e.name) || !mains.has(key)) continue;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(e);
  }
  return [...byThread.values()].sort((a, b) => b.length - a.length)[0] ?? [];
}

/**
 * The page's main-thread tasks while `during` runs (tracing is the browser's, so a navigation
 * inside `during` is traced too), and the longest of them in ms.
 */
export async function traceTasks(browser, page, during) {
  await browser.startTracing(page, { categories: ['devtools.timeline', 'toplevel'] });
  let failure = null;
  try {
    await during();
  } catch (err) {
    failure = err;
  }
  const trace = JSON.parse((await browser.stopTracing()).toString());
  if (failure) throw failure;
  const tasks = mainTasks(trace.traceEvents ?? trace);
  return { tasks, longest: Math.max(0, ...tasks.map((e) => (e.dur ?? 0) / 1000)) };
}
