// The desktop layer's own texts in each interface language of the real program: the frame's
// button titles as the window starts and after a language switch, the menu's rows whole in the
// smallest window, and the shell's own refusal of a file past 20 MiB.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { endProgram, startProgram, run, until, WAIT_MS } from './lib/program.mjs';
import { toastShows, clearToast, press, answerDialog, OPEN_DIALOG } from './desktop-layer-helpers.mjs';

let display, xdg, program;

before(async () => {
  ({ display, xdg, program } = await startProgram());
});

after(() => endProgram({ display, xdg, program }));

// Per language: the titles of the menu, minimise, maximise and close buttons, and "Fayl juda katta".
const LANGUAGES = [
  ['uz', ['Kompyuter menyusi', 'Yig\u02bbish', 'Kattalashtirish', 'Yopish'], 'Fayl juda katta'],
  ['lat', ['Kompyuter menyusi', 'Yiğiş', 'Kattalaştiriş', 'Yopiş'], 'Fayl juda katta'],
  ['cyr', ['Компютер менюси', 'Йиғиш', 'Катталаштириш', 'Ёпиш'], 'Файл жуда катта'],
  ['ru', ['Меню приложения', 'Свернуть', 'Увеличить', 'Закрыть'], 'Файл слишком большой'],
  ['en', ['App menu', 'Minimize', 'Zoom in', 'Close'], 'The file is too large'],
];

// Each button's title, and its aria-label where it has one.
const frameTitles = () => program.script(`
  const group = document.querySelector('.top > .wctl');
  return group && [...group.children].map((b) => [b.title, b.getAttribute('aria-label')]);`);

const expectedTitles = (titles) => titles.map((title, i) => [title, i === 0 ? null : title]);

async function startIn(code) {
  await program.script(`localStorage.setItem('qzlang', arguments[0]); localStorage.setItem('qzlv', '2');
    window.__sameInstance = true; location.reload();`, code);
  await until(WAIT_MS, `the window started in "${code}"`, async () => program.script(`return !window.__sameInstance
    && document.readyState === 'complete' && !!window.__t && !!document.querySelector('.top > .wctl')`).catch(() => false));
}

test('the frame\'s button titles are in the language the window starts in', async () => {
  for (const [code, titles] of LANGUAGES) {
    await startIn(code);
    assert.deepEqual(await frameTitles(), expectedTitles(titles), code);
  }
});

test('after a language switch the frame\'s titles follow from their source texts', async () => {
  await startIn('en');
  for (const [code, titles] of [...LANGUAGES].reverse()) {
    await program.script('window.__t.setLang(arguments[0])', code);
    assert.deepEqual(await frameTitles(), expectedTitles(titles), `en, then ${code}`);
  }
});

test('a file past 20 MiB is refused in the window\'s language', async () => {
  const big = path.join(xdg.base, 'big.json');
  writeFileSync(big, Buffer.alloc(20_971_521, 0x20));
  for (const [code, , tooLarge] of LANGUAGES) {
    await startIn(code);
    await clearToast(program);
    await press(program, 'o', 'ctrl');
    await answerDialog(display, OPEN_DIALOG, big);
    await toastShows(program, tooLarge, true);
  }
});

test('in the smallest window every menu row shows its whole label and shortcut in every language', async () => {
  await run('xdotool', ['windowsize', await program.xid(), '1024', '640'], display.env);
  await until(WAIT_MS, 'the window at 1024 × 640', () => program.script('return innerWidth === 1024 && innerHeight === 640'));
  for (const [code] of LANGUAGES) {
    await startIn(code);
    await program.driver.findElement({ id: 'dkMenuBtn' }).click();
    const cut = await program.script(`
      const inside = (r, o) => r.left >= o.left && r.right <= o.right && r.top >= o.top && r.bottom <= o.bottom;
      const view = { left: 0, top: 0, right: innerWidth, bottom: innerHeight };
      return [...document.querySelectorAll('.dkm button')].filter((b) => {
        const label = b.querySelector('span');
        const box = b.getBoundingClientRect();
        return label.scrollWidth > label.clientWidth || !inside(box, view)
          || [...b.children].some((c) => !inside(c.getBoundingClientRect(), box));
      }).map((b) => b.dataset.dk);`);
    assert.deepEqual(cut, [], code);
    await program.driver.findElement({ id: 'dkMenuBtn' }).click();
  }
});
