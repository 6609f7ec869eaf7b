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
  return topLevel([...byThread.values()].sort((a, b) => b.length - a.length)[0] ?? []);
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

// The main thread of the renderer that left `mark` in the trace (console.timeStamp), and the mark's time.
export function marked(events, mark) {
  const e = events.find((ev) => ev.name === 'TimeStamp' && ev.args?.data?.message === mark);
  if (!e) throw new Error(`the mark ${mark} is not in the trace`);
  return { thread: `${e.pid}:${e.tid}`, ts: e.ts };
}

// Chromium traces a task under both names, one inside the other: a task inside another is counted
// with it, never again on its own.
function topLevel(tasks) {
  const sorted = [...tasks].sort((a, b) => a.ts - b.ts || (b.dur ?? 0) - (a.dur ?? 0));
  const out = [];
  for (const e of sorted) {
    const last = out.at(-1);
    if (!last || e.ts >= last.ts + (last.dur ?? 0)) out.push(e);
  }
  return out;
}

/** The thread's top-level tasks. */
export const tasksOf = (events, thread) =>
  topLevel(events.filter((e) => e.ph === 'X' && TASKS.includes(e.name) && `${e.pid}:${e.tid}` === thread));

// Busy time of tasks as the thread's own CPU time (`tdur`), so a busy machine that holds the thread
// off the CPU does not count as the page's work; the longest task as the wall time a trader waits,
// and as its own CPU time (on a loaded machine the wall time is mostly the wait for a core).
export const busyOf = (tasks) => ({
  busy: tasks.reduce((sum, e) => sum + (e.tdur ?? e.dur ?? 0), 0) / 1000,
  longest: Math.max(0, ...tasks.map((e) => (e.dur ?? 0) / 1000)),
  longestCpu: Math.max(0, ...tasks.map((e) => (e.tdur ?? e.dur ?? 0) / 1000)),
});

/**
 * The main thread's busy time (ms) of the tasks that ran between the marks `${span}-a` and
 * `${span}-b`, the tasks holding the marks included.
 */
export function spanBusy(events, span) {
  const [a, b] = [marked(events, `${span}-a`), marked(events, `${span}-b`)];
  return busyOf(tasksOf(events, a.thread).filter((e) => e.ts <= b.ts && e.ts + (e.dur ?? 0) >= a.ts)).busy;
}

// Where a thread's time went between two trace times: each event's own time (its time less its
// children's), summed by name, the largest first.
export function selfTimes(events, thread, from, to) {
  const own = events.filter((e) => e.ph === 'X' && `${e.pid}:${e.tid}` === thread && e.ts >= from && e.ts <= to)
    .sort((a, b) => a.ts - b.ts || b.dur - a.dur);
  const open = [];
  const byName = new Map();
  for (const e of own) {
    while (open.length && open.at(-1).ts + open.at(-1).dur <= e.ts) open.pop();
    const ms = (e.tdur ?? e.dur ?? 0) / 1000;
    byName.set(e.name, (byName.get(e.name) ?? 0) + ms);
    if (open.length) byName.set(open.at(-1).name, byName.get(open.at(-1).name) - ms);
    open.push(e);
  }
  return [...byName].sort((a, b) => b[1] - a[1]);
}

/**
 * The thread's own CPU time (ms) of each span, from its mark `${span}-a` to `${span}-b`, both left
 * by one synchronous run: the marks carry the thread's clock (`tts`), which stands still while a
 * busy machine holds the thread off the CPU. The wall time between them where a mark has no thread clock.
 */
export function spansCpu(events, spans) {
  const marks = new Map(events.filter((ev) => ev.name === 'TimeStamp').map((ev) => [ev.args?.data?.message, ev]));
  return spans.map((span) => {
    const [a, b] = [marks.get(`${span}-a`), marks.get(`${span}-b`)];
    if (!a || !b) throw new Error(`the marks of ${span} are not in the trace`);
    return (a.tts != null && b.tts != null ? b.tts - a.tts : b.ts - a.ts) / 1000;
  });
}

/** The own times of `selfTimes` summed over the marked spans (see `spanBusy`), the largest first. */
export function spansSelfTimes(events, spans) {
  const sum = new Map();
  for (const span of spans) {
    const [a, b] = [marked(events, `${span}-a`), marked(events, `${span}-b`)];
    for (const [name, ms] of selfTimes(events, a.thread, a.ts, b.ts)) sum.set(name, (sum.get(name) ?? 0) + ms);
  }
  return [...sum].sort((x, y) => y[1] - x[1]);
}
