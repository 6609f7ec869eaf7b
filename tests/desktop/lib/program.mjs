// Drives the real program: a display of its own (Xvfb, optionally openbox), temporary XDG
// folders, WebKitWebDriver starting the binary with --automation, and selenium-webdriver talking
// to it. Every wait is bounded and every process started here is ended by its PID.
import { spawn, execFile } from 'node:child_process';
import { mkdtempSync, rmSync, readFileSync, readdirSync, readlinkSync, realpathSync, mkdirSync } from 'node:fs';
import { createServer } from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebDriver, Capabilities } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import { until, within, sleep, WAIT_MS } from '../../lib/wait.mjs';

export { until, within, WAIT_MS };

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const BINARY = process.env.TVK_BINARY ?? path.join(ROOT, 'build/telvarok-terminal');
export const IDENTIFIER = 'example.telvarok.terminal';
const SESSION_TIMEOUT_MS = 2 * WAIT_MS;
const SCRIPT_TIMEOUT_MS = WAIT_MS;
const QUIT_TIMEOUT_MS = WAIT_MS;
// Longer than the driver's own bounds (session, script, page load), so its errors come first.
const COMMAND_TIMEOUT_MS = SESSION_TIMEOUT_MS + WAIT_MS;

/**
 * A WebDriver client on `url` whose every command fails once it has gone unanswered for
 * COMMAND_TIMEOUT_MS (the driver can leave a command unanswered for good: a click on a window
 * that the click minimised, say), so a stuck command fails its test instead of hanging it.
 */
export function driverExecutor(url, boundMs = COMMAND_TIMEOUT_MS) {
  const executor = new Executor(new HttpClient(url));
  const execute = executor.execute.bind(executor);
  executor.execute = (command) => within(boundMs, `WebDriver ${command.getName()}`, execute(command));
  return executor;
}

/** Whether a WebDriver server answers at `url` (each ask bounded). */
export const driverListening = (url) =>
  fetch(`${url}/status`, { signal: AbortSignal.timeout(WAIT_MS) }).then((r) => r.ok, () => false);

export function freePort() {
  return new Promise((ok, no) => {
    const srv = createServer();
    srv.unref();
    srv.on('error', no);
    srv.listen(0, '127.0.0.1', () => { const { port } = srv.address(); srv.close(() => ok(port)); });
  });
}

// Groups started here and not yet ended. A test process stopped from outside (a runner's time
// limit, Ctrl+C) skips its after hooks, so it ends them on its way out.
const running = new Set();
const endAllNow = () => { for (const c of running) try { process.kill(-c.pid, 'SIGKILL'); } catch { /* gone */ } };
process.on('exit', endAllNow);
for (const signal of ['SIGTERM', 'SIGINT', 'SIGHUP']) {
  process.once(signal, () => { endAllNow(); process.exit(128 + os.constants.signals[signal]); });
}

// Each started process leads its own group, so its children end with it. `printed` keeps what
// it wrote to the streams piped here, in order, whole once `closed` is set.
function startGroup(cmd, args, env, stdio = ['ignore', 'ignore', 'pipe']) {
  const child = spawn(cmd, args, { env, detached: true, stdio });
  running.add(child);
  child.on('exit', () => running.delete(child));
  child.stderrText = '';
  child.printed = '';
  child.stdout?.on('data', (d) => { child.printed += d; });
  child.stderr?.on('data', (d) => { child.stderrText += d; child.printed += d; });
  child.exited = new Promise((ok) => child.on('exit', (code, signal) => ok({ code, signal })));
  child.closed = false;
  child.on('close', () => { child.closed = true; });
  return child;
}

const hasEnded = (child) => child.exitCode !== null || child.signalCode !== null;

/**
 * Waits as `until` does for a condition that only `child` can bring about; once the process has
 * ended without it, the wait fails at once with what the process printed.
 */
function untilFrom(child, what, check) {
  return until(WAIT_MS, what, () => {
    if (!child.closed) return check();
    const how = child.exitCode !== null ? `with code ${child.exitCode}` : `by ${child.signalCode}`;
    throw new Error(`${what}: ${child.spawnfile} ended ${how} first; it printed:\n${child.printed.trim() || '(nothing)'}`);
  });
}

async function endGroup(child, graceMs = 2000) {
  if (!child || hasEnded(child)) return;
  try { process.kill(-child.pid, 'SIGTERM'); } catch { return; }
  const ended = await Promise.race([child.exited.then(() => true), sleep(graceMs).then(() => false)]);
  if (!ended) try { process.kill(-child.pid, 'SIGKILL'); } catch { /* already gone */ }
}

/** Runs a tool to its end (bounded) and gives its output. */
export function run(cmd, args, env, timeout = WAIT_MS) {
  return new Promise((ok, no) => {
    execFile(cmd, args, { env, timeout }, (err, stdout, stderr) => (err ? no(Object.assign(err, { stderr })) : ok(stdout)));
  });
}

/** Temporary XDG folders; `remove()` deletes them. */
export function makeXdg() {
  const base = mkdtempSync(path.join(os.tmpdir(), 'tvk-desktop-'));
  const dirs = { base, config: path.join(base, 'config'), data: path.join(base, 'data'), cache: path.join(base, 'cache') };
  for (const d of [dirs.config, dirs.data, dirs.cache]) mkdirSync(d);
  dirs.stateFile = path.join(dirs.config, IDENTIFIER, '.window-state.json');
  dirs.remove = () => rmSync(base, { recursive: true, force: true });
  return dirs;
}

/** The environment the program runs in: this display, these folders, no session bus. */
export function programEnv(display, xdg, extra = {}) {
  return {
    PATH: process.env.PATH, HOME: xdg.base, LANG: 'C.UTF-8', DISPLAY: display.name,
    DBUS_SESSION_BUS_ADDRESS: 'disabled:', XDG_CONFIG_HOME: xdg.config, XDG_DATA_HOME: xdg.data,
    XDG_CACHE_HOME: xdg.cache, XDG_RUNTIME_DIR: xdg.base, NO_AT_BRIDGE: '1', ...extra,
  };
}

/**
 * A display of its own: Xvfb at 1920 × 1080 (its number chosen by Xvfb), and openbox on it when
 * asked (maximise, full screen, minimise and activation need a window manager). The server never
 * resets: by default it does so whenever its last client leaves, and drops a client that connects
 * meanwhile (openbox, say, starting just as a check for it has left).
 */
export async function startDisplay({ openbox = false } = {}) {
  const xvfb = startGroup('Xvfb', ['-displayfd', '1', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp', '-noreset'],
    { PATH: process.env.PATH }, ['ignore', 'pipe', 'pipe']);
  let out = '';
  xvfb.stdout.on('data', (d) => { out += d; });
  const display = { processes: [xvfb], wm: openbox };
  display.close = async () => {
    for (const p of [...display.processes].reverse()) await endGroup(p);
  };
  try {
    const number = await untilFrom(xvfb, 'Xvfb display number', () => /^\d+\n/.test(out) && out.trim());
    display.name = `:${number}`;
    display.env = { PATH: process.env.PATH, DISPLAY: display.name, HOME: os.tmpdir() };
    if (openbox) await startWindowManager(display);
  } catch (e) {
    await display.close();
    throw e;
  }
  return display;
}

/** Starts openbox on `display` and waits until it manages the screen; it ends with the display. */
export async function startWindowManager(display) {
  const wm = startGroup('openbox', ['--sm-disable'], { ...display.env, DBUS_SESSION_BUS_ADDRESS: 'disabled:' },
    ['ignore', 'pipe', 'pipe']);
  display.processes.push(wm);
  await untilFrom(wm, 'openbox running', async () =>
    (await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], display.env).catch(() => '')).includes('window id'));
}

/** PIDs of running processes whose executable passes `isOurs` and that use these folders. */
export function pidsUsing(xdg, isOurs) {
  const pids = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (!isOurs(readlinkSync(`/proc/${entry}/exe`))) continue;
      const env = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      if (env.includes(`XDG_CONFIG_HOME=${xdg.config}`)) pids.push(Number(entry));
    } catch { /* gone or not ours */ }
  }
  return pids;
}

/** PIDs of every running process that uses these folders: all were started for them. */
export const folderPids = (xdg) => pidsUsing(xdg, () => true);

/** PIDs of running program processes that use these folders (the kernel names the real path). */
export function programPids(xdg, binary = BINARY) {
  const real = realpathSync(binary);
  return pidsUsing(xdg, (exe) => exe === real);
}

/** PIDs of the web engine's helper processes (network, web) still at work for these folders. */
const enginePids = (xdg) => pidsUsing(xdg, (exe) => /\/WebKit(Network|Web)Process$/.test(exe));

const killAll = (pids) => { for (const pid of pids) try { process.kill(pid, 'SIGKILL'); } catch { /* gone */ } };

/**
 * Waits for the web engine's processes of these folders to end (the network process writes local
 * storage out as it ends; ending it earlier loses that), then ends any still left by its PID.
 */
export async function endEngine(xdg) {
  await until(QUIT_TIMEOUT_MS, 'engine exit', () => enginePids(xdg).length === 0).catch(() => {});
  killAll(enginePids(xdg));
  await until(QUIT_TIMEOUT_MS, 'engine killed', () => enginePids(xdg).length === 0).catch(() => {});
}

/**
 * Starts the program under WebKitWebDriver on `display` with `xdg` and opens a session on its
 * main window. Gives { driver, invoke, script, xid, quit, kill }. A start that fails at any step
 * ends every process it began before it gives the error. `readyMs` bounds the wait for the page
 * and the program's process once the session exists.
 */
export async function launch(display, xdg, { args = [], binary = BINARY, env = {}, readyMs = WAIT_MS } = {}) {
  const port = await freePort();
  const program = { display, xdg };
  program.driverProc = startGroup('WebKitWebDriver', [`--port=${port}`], programEnv(display, xdg, env));
  /**
   * Ends every process of this launch by its PID, whatever state it is in. The engine ends before
   * the driver's group, which holds the network process too: ending that group first would stop
   * the network process before it has written local storage out.
   */
  program.kill = async () => {
    const found = programPids(xdg);
    killAll(found);
    // A program never found (a start that failed before its process could be told apart) has no
    // storage at stake, and its engine would wait for it in vain: both end with the driver's group.
    if (found.length || program.pids) await endEngine(xdg);
    await endGroup(program.driverProc);
    // Whatever else the program started for these folders (a handler it opened, say).
    killAll(folderPids(xdg));
  };
  const url = `http://127.0.0.1:${port}`;
  try {
    await until(WAIT_MS, 'WebKitWebDriver listening', () => driverListening(url));
    const caps = new Capabilities({ 'webkitgtk:browserOptions': { binary, args: ['--automation', ...args] } });
    const driver = WebDriver.createSession(driverExecutor(url), caps);
    await within(SESSION_TIMEOUT_MS, 'WebDriver session', driver.getSession());
    program.driver = driver;
    return await finishLaunch(program, readyMs);
  } catch (e) {
    await program.kill();
    e.message += `\n${program.driverProc.stderrText}`;
    throw e;
  }
}

async function finishLaunch(program, readyMs) {
  const { driver, xdg } = program;
  await driver.manage().setTimeouts({ script: SCRIPT_TIMEOUT_MS, pageLoad: SCRIPT_TIMEOUT_MS });
  // The start-up sets its outside hook once the window around the first chart is complete.
  await until(readyMs, 'page loaded with the bridge', () =>
    driver.executeScript('return document.readyState === "complete" && !!window.__TVK__ && !!window.__t'));
  program.pids = await until(readyMs, 'program process', () => {
    const pids = programPids(xdg);
    return pids.length ? pids : null;
  });

  /** Calls the bridge in the current window: { ok: value } or { err: text }. */
  program.invoke = (name, args) => driver.executeAsyncScript(
    `const done = arguments[arguments.length - 1];
     window.__TVK__.core.invoke(arguments[0], arguments[1])
       .then((ok) => done({ ok: ok === undefined ? '(undefined)' : ok }), (err) => done({ err }));`,
    name, args);
  program.script = (body, ...a) => driver.executeScript(body, ...a);

  /** The X window id of the window titled `title`. */
  program.xid = async (title = 'TELVAROK Terminal') => {
    const out = await until(WAIT_MS, `window "${title}"`, async () => {
      const ids = (await run('xdotool', ['search', '--name', `^${title}$`], program.display.env).catch(() => '')).trim();
      return ids.split('\n').filter(Boolean).at(-1);
    });
    return out;
  };

  /** Ends the session the normal way (its windows close, the program writes its state and exits). */
  program.quit = async () => {
    await within(QUIT_TIMEOUT_MS, 'WebDriver quit', driver.quit()).catch(() => {});
    await until(QUIT_TIMEOUT_MS, 'program exit', () => programPids(xdg).length === 0).catch(() => {});
    await program.kill();
  };
  return program;
}

/** A display (with openbox when asked), fresh folders and the program on them, for one test file. */
export async function startProgram({ openbox = false, launchOptions } = {}) {
  const display = await startDisplay({ openbox });
  const xdg = makeXdg();
  try {
    return { display, xdg, program: await launch(display, xdg, launchOptions) };
  } catch (e) {
    await endProgram({ display, xdg });
    throw e;
  }
}

/** Ends what startProgram began, whichever parts of it exist. */
export async function endProgram({ display, xdg, program } = {}) {
  await program?.quit();
  await display?.close();
  xdg?.remove();
}

/** Starts the binary directly (no driver), as a user would a second time; gives its exit. */
export async function startPlain(display, xdg, { args = [], binary = BINARY, timeoutMs = WAIT_MS } = {}) {
  const child = startGroup(binary, args, programEnv(display, xdg));
  const exit = await within(timeoutMs, 'plain start', child.exited).catch(async (e) => { await endGroup(child); throw e; });
  return { ...exit, stderr: child.stderrText };
}

/** Geometry and properties of an X window as the X server sees them. */
export async function xwindow(display, xid) {
  const info = await run('xwininfo', ['-id', xid], display.env);
  const num = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)[1]);
  const props = await run('xprop', ['-id', xid], display.env);
  return {
    x: num('Absolute upper-left X'), y: num('Absolute upper-left Y'), width: num('Width'), height: num('Height'),
    mapped: /Map State:\s+IsViewable/.test(info), props,
  };
}

/** Titles of GTK's own save and open dialogs. */
export const SAVE_DIALOG = 'Save File';
export const OPEN_DIALOG = 'Open File';

/** The visible dialogs titled exactly `title`, once there are at least `count` of them. */
export async function findDialogs(display, title, count = 1) {
  const ids = await until(WAIT_MS, `${count} "${title}" dialog(s)`, async () => {
    const out = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], display.env).catch(() => '');
    const found = out.trim().split('\n').filter(Boolean);
    return found.length >= count && found;
  });
  await sleep(500);  // a dialog is mapped a moment before its entry takes keys
  return ids;
}

/**
 * Brings the window `xid` to the front with the input focus (and, under a window manager, back
 * from minimised). GTK ignores synthetic events sent to a window, so keys go to the focused one.
 */
export async function focusWindow(display, xid) {
  await run('xdotool', [display.wm ? 'windowactivate' : 'windowfocus', '--sync', xid], display.env);
}

// Whether the X window `xid` is still mapped.
const stillShown = (display, xid) => run('xdotool', ['getwindowname', xid], display.env).then(() => true, () => false);

/**
 * The visible modal window that stands over the window `xid` (a question it asks), if there is one;
 * a completion popup over it, which comes and goes, is no question.
 */
async function questionOver(display, xid) {
  const shown = await run('xdotool', ['search', '--onlyvisible', '--name', ''], display.env).catch(() => '');
  for (const id of shown.split('\n').filter(Boolean)) {
    const props = await run('xprop', ['-id', id, 'WM_TRANSIENT_FOR', '_NET_WM_STATE'], display.env).catch(() => '');
    const owner = /WM_TRANSIENT_FOR\(WINDOW\): window id # (0x[0-9a-f]+)/.exec(props)?.[1];
    if (Number(owner) === Number(xid) && props.includes('_NET_WM_STATE_MODAL')) return id;
  }
  return null;
}

// How long one typed answer may take to close its dialog (or to raise its replace question) before
// it is typed again: on a busy machine the dialog's entry can miss the first keys, or its
// completion can take the Return.
const ANSWER_MS = 10_000;
const ANSWER_TRIES = 3;

/**
 * Answers a native file dialog titled `title` with xdotool: ctrl+a (save) or ctrl+l (open), the
 * path and Return; `replace` also confirms the "Replace" question with alt+r once it stands over
 * the dialog. With several dialogs open, `index` of `count` picks one. The answer is typed again
 * while the dialog stays open without a question.
 */
export async function answerFileDialog(display, { title, path: file, replace = false, index = 0, count = 1 }) {
  const xid = (await findDialogs(display, title, count))[index];
  const closing = `the "${title}" dialog to close`;
  for (let attempt = 1; ; attempt++) {
    await focusWindow(display, xid);
    await run('xdotool', ['key', title === SAVE_DIALOG ? 'ctrl+a' : 'ctrl+l'], display.env);
    await run('xdotool', ['type', '--delay', '5', file], display.env);
    await sleep(500);  // the location entry's completion would take a quick Return
    await run('xdotool', ['key', 'Return'], display.env);
    // While the question is open it holds every key, so the answer is never typed again over it.
    const outcome = await until(ANSWER_MS, replace ? `${closing} or ask to replace` : closing, async () =>
      (!(await stillShown(display, xid)) && 'closed') || (replace && questionOver(display, xid)))
      .catch((err) => (attempt < ANSWER_TRIES ? null : Promise.reject(err)));
    if (outcome === 'closed') return;
    if (outcome) {
      await focusWindow(display, outcome);
      await run('xdotool', ['key', 'alt+r'], display.env);
      await until(WAIT_MS, closing, async () => !(await stillShown(display, xid)));
      return;
    }
  }
}

/** Cancels a native dialog titled `title` with Escape. */
export async function cancelDialog(display, title) {
  await focusWindow(display, (await findDialogs(display, title))[0]);
  await run('xdotool', ['key', 'Escape'], display.env);
}
