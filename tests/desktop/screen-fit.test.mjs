// What the trader sees in the real program at its first size (1440 × 900) and at 1920 × 1080, in
// Uzbek, Russian and English: every record table cell whole and on top at its centre, and the
// main cell of the four-chart grid with its controls each in a place of its own, clear of the
// price axis.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { By } from 'selenium-webdriver';
import { endProgram, run, startProgram, until, WAIT_MS } from './lib/program.mjs';
import { CELL_CONTROLS, TABLE_PROBLEMS, overlaps } from '../lib/fit-checks.mjs';

const SIZES = [[1440, 900], [1920, 1080]];
const LANGS = ['uz', 'ru', 'en'];
const TABS = ['pos', 'ord', 'hist', 'alerts'];

let scene;
before(async () => { scene = await startProgram(); });
after(() => endProgram(scene));

const inPage = (check) => scene.program.script(`return (${check})()`);

// A check's answer once two answers in a row agree: the live page may still be drawing the frame
// that follows the last press.
async function settled(check) {
  let last = null;
  return until(WAIT_MS, 'the chart cell drawn', async () => {
    const now = await inPage(check);
    const same = last !== null && JSON.stringify(now) === JSON.stringify(last);
    last = now;
    return same && now;
  }, 100);
}
const click = (css) => scene.program.driver.findElement(By.css(css)).click();

async function resize(width, height) {
  const { program, display } = scene;
  const xid = await program.xid();
  await run('xdotool', ['windowmove', xid, '0', '0', 'windowsize', xid, String(width), String(height)], display.env);
  await until(WAIT_MS, `the page at ${width} × ${height}`, () => program.script(
    'return innerWidth === arguments[0] && innerHeight === arguments[1]', width, height));
  // The chart has taken the cell's new size once its plot and price axis, as the overlay last
  // drew them, fill the cell (the kit keeps a pixel for its border).
  await until(WAIT_MS, 'the chart at the new size', () => program.script(`const cw = document.querySelector('#cw');
    return Math.abs(window.__t.paneW() + parseFloat(cw.style.getPropertyValue('--axis-w')) - cw.clientWidth) <= 2;`));
}

// The language is chosen as a trader does: the settings menu's language row.
async function useLang(code) {
  await click('#setBtn');
  await click(`#menu [data-l="${code}"]`);
  await until(WAIT_MS, `the page in ${code}`, () => scene.program.script(
    'return document.querySelector(".lng [data-l=\'" + arguments[0] + "\']").getAttribute("aria-pressed") === "true"', code));
}

test('the tables and the grid cell read whole at both sizes in every language', async () => {
  const { program } = scene;
  // The four-chart grid with two indicators on the main chart, over the sample account.
  await program.script(`localStorage.setItem('qzt_mlMode', '"l4"');
    localStorage.setItem('qzt_inds', JSON.stringify([{ k: 'ema' }, { k: 'sma' }]));
    localStorage.setItem('qzt_clean1', 'true'); location.reload();`);
  await until(WAIT_MS, 'the page again', () => program.script(
    'return document.readyState === "complete" && !!window.__t && window.__t.S.inds.length === 2'));
  for (const [width, height] of SIZES) {
    await resize(width, height);
    for (const lang of LANGS) {
      await useLang(lang);
      const where = `${width}×${height} ${lang}`;
      for (const tab of TABS) {
        await click(`[data-tab="${tab}"]`);
        assert.deepEqual(await inPage(TABLE_PROBLEMS), [], `${where} ${tab}`);
      }
      const { boxes, axisX, cut } = await settled(CELL_CONTROLS);
      for (const name of ['name', 'strip', 'ohlc', 'ind0', 'ind1', 'win', 'fbar']) {
        assert.ok(boxes.some((b) => b.name === name), `${where}: ${name} shown`);
      }
      assert.deepEqual(overlaps(boxes), [], where);
      assert.deepEqual(boxes.filter((b) => b.x + b.w > axisX + 0.5).map((b) => b.name), [], `${where}: over the price axis`);
      assert.deepEqual(cut, [], `${where}: texts cut`);
    }
  }
});
