// Scripts at their bounds in Chromium: the longest main-thread task (from a trace) while a script of
// 64 KB with 32 plots and a run near the step budget is put into the editor and added to the chart
// (with the market tick after it), and while the page starts with that script stored; each beside
// the same page adding the first sample script, and starting with no script. Medians of interleaved
// runs; the goal is a longest task under 200 ms.
import { launchBrowser, servePage } from '../tests/e2e/lib/page.mjs';
import { seededPage } from './seeded.mjs';
import { walkBars } from '../tests/page/chart/indicators-bars.mjs';
import { COUNT_MAX, SRC_MAX } from '../page/script/bounds.js';
import { qzDef } from '../page/script/def.js';
import { QZT } from '../page/script/samples.js';
import { traceTasks } from './trace.mjs';

const RUNS = 3;
const GOAL_MS = 200;
// Time enough after a start or an add for the market tick to run the script at least once.
const AFTER_MS = 2500;
const CLEAN = { qzt_inds: '[]', qzt_clean1: 'true' };

const lines = (n, row) => Array.from({ length: n }, (_, i) => row(i)).join('\n');

// 40 sums of 80 closes (12,760 steps a bar, 7.7 million of the 8 million on the chart's 600 bars),
// 32 plots, and comment lines up to 64 KB.
function boundScript() {
  const body = `${lines(40, (i) => `x${i} = close${'+close'.repeat(79)}`)}\n${lines(COUNT_MAX, (i) => `plot(x${i} / 80)`)}`;
  let src = body;
  while (src.length + 80 <= SRC_MAX) src += `\n// ${'-'.repeat(76)}`;
  const def = qzDef(src, walkBars(600));
  if (def.L.length !== COUNT_MAX || new TextEncoder().encode(src).length > SRC_MAX) throw new Error('the script is not at its bounds');
  return src;
}

const BIG = boundScript();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const browser = await launchBrowser();
const srv = await servePage();

const fresh = (storage) => seededPage(browser, storage, { permissions: ['clipboard-read', 'clipboard-write'] });

// The longest task while the script is pasted over the editor's text and added to the chart.
async function adding(src) {
  const { context, page } = await fresh(CLEAN);
  await page.goto(srv.url);
  await page.waitForFunction(() => window.__t);
  await page.click('#scrBtn');
  await page.waitForSelector('#qzSrc');
  await page.evaluate((text) => navigator.clipboard.writeText(text), src);
  await page.focus('#qzSrc');
  await page.keyboard.press('Control+A');
  await page.waitForTimeout(AFTER_MS);
  const { longest } = await traceTasks(browser, page, async () => {
    await page.keyboard.press('Control+V');
    await page.waitForFunction((n) => document.querySelector('#qzSrc').value.length === n, src.length);
    await page.click('#qzAdd');
    await page.waitForFunction(() => window.__t.S.inds.some((i) => i.k === 'script'));
    await page.waitForTimeout(AFTER_MS);
  });
  await context.close();
  return longest;
}

// The longest task of a start with the given stored indicators.
async function starting(inds) {
  const { context, page } = await fresh({ ...CLEAN, qzt_inds: JSON.stringify(inds) });
  const { longest } = await traceTasks(browser, page, async () => {
    await page.goto(srv.url);
    await page.waitForFunction(() => window.__t);
    await page.waitForTimeout(AFTER_MS);
  });
  const shown = await page.evaluate(() => window.__t.S.inds.filter((i) => i.k === 'script').length);
  await context.close();
  if (shown !== inds.length) throw new Error(`the stored script was not restored (${shown} of ${inds.length})`);
  return longest;
}

async function figure(name, measure, control, controlName) {
  const own = [];
  const ref = [];
  for (let i = 0; i < RUNS; i++) {
    own.push(await measure());
    ref.push(await control());
  }
  const a = median(own);
  const b = median(ref);
  console.log(`${name}.longest_task ${a.toFixed(1)} ms`);
  console.log(`${name}.longest_task.${controlName} ${b.toFixed(1)} ms`);
  console.log(`${name}.longest_task.vs_${controlName} ${(a / b).toFixed(3)} ratio`);
  console.log(`${name}.longest_task.vs_goal_${GOAL_MS}ms ${(a / GOAL_MS).toFixed(3)} ratio`);
}

try {
  await figure('bounds.add_64kb_script', () => adding(BIG), () => adding(QZT[0][1]), 'first_sample');
  await figure('bounds.start_with_64kb_script', () => starting([{ k: 'script', src: BIG }]), () => starting([]), 'no_script');
} finally {
  await browser.close();
  await srv.close();
}
