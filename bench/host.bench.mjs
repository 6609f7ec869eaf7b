// The native program: start to first paint against a bare WebKitGTK window loading the same page
// (ratio), memory (PSS) of one window, and the stored and raw sizes of the embedded page.
import { statSync, readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { startDisplay, makeXdg, programEnv, run, BINARY } from '../tests/desktop/lib/program.mjs';
import { spawn } from 'node:child_process';

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const BUILD = path.dirname(BINARY);
const PAGE = path.join(ROOT, 'dist/index.html');
const RUNS = Number(process.env.TVK_BENCH_RUNS ?? 5);
const WATCH_SECONDS = 6;

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const print = (name, value, unit) => console.log(`${name} ${value} ${unit}`);

// One start of a program under the probe, with folders of its own each time (a cold start).
async function firstPaint(display, program, args) {
  const xdg = makeXdg();
  try {
    const out = await run(path.join(BUILD, 'paint-probe'), [String(WATCH_SECONDS), program, ...args],
      programEnv(display, xdg), (WATCH_SECONDS + 10) * 1000);
    return Number(out.trim());
  } finally {
    xdg.remove();
  }
}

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

async function windowMemory(display) {
  const xdg = makeXdg();
  const child = spawn(BINARY, [], { env: programEnv(display, xdg), stdio: 'ignore' });
  try {
    await new Promise((ok) => setTimeout(ok, WATCH_SECONDS * 1000));
    return family(child.pid).reduce((sum, pid) => { try { return sum + pss(pid); } catch { return sum; } }, 0);
  } finally {
    child.kill('SIGTERM');
    await new Promise((ok) => child.on('exit', ok));
    xdg.remove();
  }
}

const display = await startDisplay();
try {
  const program = [], bare = [];
  for (let i = 0; i < RUNS; i++) {
    program.push(await firstPaint(display, BINARY, []));
    bare.push(await firstPaint(display, path.join(BUILD, 'bare-webview'), [PAGE]));
  }
  print('host.first_paint', median(program), 'ms');
  print('host.first_paint_bare_webkit', median(bare), 'ms');
  print('host.first_paint_ratio', (median(program) / median(bare)).toFixed(2), 'x');
  print('host.window_pss', Math.round((await windowMemory(display)) / 1024), 'MiB');
  print('host.page_stored', statSync(path.join(BUILD, 'generated/index.html.br')).size, 'bytes');
  print('host.page_raw', statSync(PAGE).size, 'bytes');
} finally {
  await display.close();
}
