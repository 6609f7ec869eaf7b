// A second WebDriver session on a program that already runs (the first one ends when a page's
// web process dies), through the inspector address its driver gave it.
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { WebDriver, Capabilities } from 'selenium-webdriver';
import { programPids, until, within, freePort, driverExecutor, driverListening, WAIT_MS } from './program.mjs';

/** Opens a session on the running program of `program`; gives { driver, end }. */
export async function attach(program) {
  const [pid] = programPids(program.xdg);
  const env = readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0');
  const target = env.find((e) => e.startsWith('WEBKIT_INSPECTOR_SERVER=')).split('=')[1];
  const port = await freePort();
  const proc = spawn('WebKitWebDriver', [`--port=${port}`, `--target=${target}`], { detached: true, stdio: 'ignore' });
  const end = async () => {
    try { process.kill(-proc.pid, 'SIGKILL'); } catch { /* gone */ }
  };
  try {
    const url = `http://127.0.0.1:${port}`;
    await until(WAIT_MS, 'second WebKitWebDriver listening', () => driverListening(url));
    const driver = WebDriver.createSession(driverExecutor(url), new Capabilities({}));
    await within(WAIT_MS, 'second WebDriver session', driver.getSession());
    return { driver, end };
  } catch (e) {
    await end();
    throw e;
  }
}
