// The native program: start to first paint and memory (PSS) of one window, each against a bare
// WebKitGTK window loading the same page (ratio), and the stored and raw sizes of the embedded page
// files.
import { statSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { spawn } from 'node:child_process';
import { startDisplay, makeXdg, programEnv, run, endEngine, BINARY } from '../tests/desktop/lib/program.mjs';
import { sleep, within } from '../tests/lib/wait.mjs';
import { ENTRIES } from '../page/build.mjs';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const BUILD = path.dirname(BINARY);
const PAGE = path.join(ROOT, 'dist/index.html');
const BARE = [path.join(BUILD, 'bare-webview'), PAGE];
// A start on a busy machine varies by a tenth either way from one run to the next: the first paint
// takes the median of more runs than memory does, which varies far less.
const RUNS = Number(process.env.TVK_BENCH_RUNS ?? 9);
const MEMORY_RUNS = Math.min(RUNS, 3);
const WATCH_SECONDS = 6;
// Memory is read once it has settled: SETTLE_SAMPLES readings SAMPLE_MS apart within 2 % of each other.
const SAMPLE_MS = 500;
const SETTLE_SAMPLES = 4;
const SETTLE_LIMIT_MS = 60_000;
const GOALS = { paint: 1.05, pss: 1.1 };

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const print = (name, value, unit) => console.log(`${name} ${value} ${unit}`);

// Folders of its own for one start (a cold start), removed once the web engine's processes that
// write into them have ended.
async function withFolders(fn) {
  const xdg = makeXdg();
  try {
    return await fn(xdg);
  } finally {
    await endEngine(xdg);
    xdg.remove();
  }
}

// One start of a program under the probe, which ends the program by its PID after its watch.
const firstPaint = (display, [program, ...args]) => withFolders(async (xdg) => {
  const out = await run(path.join(BUILD, 'paint-probe'), [String(WATCH_SECONDS), program, ...args],
    programEnv(display, xdg), (WATCH_SECONDS + 30) * 1000);
  return Number(out.trim());
});

function pss(pid) {
  const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
  return Number(/^Pss:\s+(\d+) kB/m.exec(text)[1]);
}

// The program and every process it started (the web content and network processes).
function family(root) {
  const parents = new Map();
  for (const e of readdirSync('/proc')) {
    if (!/^\d+$/.test(e)) continue;
    try { parents.set(Number(e), Number(readFileSync(`/proc/${e}/stat`, 'utf8').split(') ')[1].split(' ')[1])); } catch { /* gone */ }
  }
  const all = [root];
  for (let i = 0; i < all.length; i++) for (const [pid, ppid] of parents) if (ppid === all[i]) all.push(pid);
  return all;
}

const familyPss = (root) => family(root).reduce((sum, pid) => { try { return sum + pss(pid); } catch { return sum; } }, 0);

// PSS in kB of one window of a program with its web processes, once the figure has settled; a figure
// that does not settle within the limit is the median of its last readings, marked unsettled.
async function settledPss(root) {
  const readings = [];
  const end = Date.now() + SETTLE_LIMIT_MS;
  while (Date.now() < end) {
    // A window has its web process once the page is loading; before that there is nothing to weigh.
    if (family(root).length > 2) readings.push(familyPss(root));
    const last = readings.slice(-SETTLE_SAMPLES);
    if (last.length === SETTLE_SAMPLES && Math.max(...last) <= Math.min(...last) * 1.02) return { kb: median(last) };
    await sleep(SAMPLE_MS);
  }
  if (!readings.length) throw new Error(`${root} started no web process in ${SETTLE_LIMIT_MS} ms`);
  return { kb: median(readings.slice(-SETTLE_SAMPLES)), unsettled: true };
}

const windowMemory = (display, [program, ...args]) => withFolders(async (xdg) => {
  const child = spawn(program, args, { env: programEnv(display, xdg), stdio: 'ignore' });
  const exited = new Promise((ok) => child.on('exit', ok));
  try {
    return await settledPss(child.pid);
  } finally {
    child.kill('SIGTERM');
    await within(30_000, 'program exit', exited).catch(() => child.kill('SIGKILL'));
    await exited;
  }
});

// `runs` measurements of the program and of the bare window, taken in turns: the two lists. Which
// of the two goes first changes from run to run, so that neither always starts just after the
// other's processes have ended.
async function sideBySide(measure, runs = RUNS) {
  const program = [], bare = [];
  for (let i = 0; i < runs; i++) {
    const turns = [async () => program.push(await measure([BINARY])), async () => bare.push(await measure(BARE))];
    for (const turn of i % 2 ? turns.reverse() : turns) await turn();
  }
  return [program, bare];
}

const ratios = (program, bare) => program.map((v, i) => v / bare[i]);
// The median of the per-run ratios of the program's figure to the bare window's.
const runRatio = (program, bare) => median(ratios(program, bare));

const display = await startDisplay();
try {
  const [paint, barePaint] = await sideBySide((cmd) => firstPaint(display, cmd));
  print('host.first_paint', median(paint), 'ms');
  print('host.first_paint_bare_webkit', median(barePaint), 'ms');
  const spread = ratios(paint, barePaint);
  print('host.first_paint_ratio', runRatio(paint, barePaint).toFixed(3), `x (goal at most ${GOALS.paint}; `
    + `${spread.length} runs from ${Math.min(...spread).toFixed(3)} to ${Math.max(...spread).toFixed(3)})`);
  const [memory, bareMemory] = await sideBySide((cmd) => windowMemory(display, cmd), MEMORY_RUNS);
  const kb = (list) => list.map((m) => m.kb);
  const unsettled = [...memory, ...bareMemory].filter((m) => m.unsettled).length;
  // A window whose memory kept moving still gives its figure, with how many of the runs did not settle.
  const note = unsettled ? ` (${unsettled} of ${memory.length + bareMemory.length} windows did not settle in ${SETTLE_LIMIT_MS} ms:`
    + ' their last readings)' : '';
  print('host.window_pss', Math.round(median(kb(memory)) / 1024), 'MiB');
  print('host.window_pss_bare_webkit', Math.round(median(kb(bareMemory)) / 1024), 'MiB');
  print('host.window_pss_ratio', runRatio(kb(memory), kb(bareMemory)).toFixed(3), `x (goal at most ${GOALS.pss})${note}`);
  const sizes = (file) => ENTRIES.reduce((sum, f) => sum + statSync(file(f)).size, 0);
  print('host.page_stored', sizes((f) => path.join(BUILD, 'generated/page', `${f}.br`)), 'bytes');
  print('host.page_raw', sizes((f) => path.join(ROOT, 'dist', f)), 'bytes');
} finally {
  await display.close();
}
