// Reading Chromium traces: the top-level tasks of the page's main thread.

// Top-level tasks of a thread, by the names Chromium's trace gives them.
const TASKS = ['RunTask', 'ThreadControllerImpl::RunTask'];

/** The top-level tasks of the busiest renderer main thread of a trace's events: the page's. */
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
