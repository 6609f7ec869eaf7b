// The desktop layer in the real program under a window manager: the frame and its buttons, the
// desktop menu and its rows, the window shortcuts, the notification switch and the link handler.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync, readFileSync, existsSync, chmodSync } from 'node:fs';
import path from 'node:path';
import { startDisplay, makeXdg, launch, focusWindow, until, within, WAIT_MS } from './lib/program.mjs';
import { toastShows, toastOf, clearToast, press, menuRow, pending } from './desktop-layer-helpers.mjs';

let display, xdg, program, opened;

before(async () => {
  display = await startDisplay({ openbox: true });
  xdg = makeXdg();
  // A browser stand-in that records the address it was asked to open; no desktop handlers.
  const bin = path.join(xdg.base, 'bin');
  mkdirSync(bin);
  mkdirSync(path.join(xdg.base, 'no-handlers'));
  opened = path.join(xdg.base, 'opened.txt');
  writeFileSync(path.join(bin, 'xdg-open'), `#!/bin/sh\nprintf '%s\\n' "$*" >> '${opened}'\n`);
  chmodSync(path.join(bin, 'xdg-open'), 0o755);
  program = await launch(display, xdg, {
    env: { PATH: `${bin}:${process.env.PATH}`, XDG_DATA_DIRS: path.join(xdg.base, 'no-handlers'),
      GSETTINGS_SCHEMA_DIR: '/usr/share/glib-2.0/schemas' },
  });
});

after(async () => {
  await program?.quit();
  await display?.close();
  xdg?.remove();
});

const state = async (query) => (await program.invoke(`window:${query}`, {})).ok;
const click = (css) => program.driver.findElement({ css }).click();

test('the top bar is the drag region and ends in the menu, minimise, maximise and close buttons', async () => {
  const frame = await program.script(`
    const top = document.querySelector('.top');
    const group = top.lastElementChild;
    return {
      root: document.documentElement.classList.contains('desk'),
      drag: top.getAttribute('data-tvk-drag-region'),
      group: group.className,
      buttons: [...group.children].map((b) => [b.id || b.dataset.w, b.className, b.title,
        b.getAttribute('aria-label') ?? b.getAttribute('aria-haspopup'),
        b.querySelector('use')?.getAttribute('href') ?? b.querySelector('svg').innerHTML]),
    };`);
  assert.deepEqual(frame, {
    root: true, drag: '', group: 'wctl',
    buttons: [
      ['dkMenuBtn', 'dkb', 'Kompyuter menyusi', 'true', '#i-list'],
      ['min', '', 'Yig\u02bbish', 'Yig\u02bbish', '<line x1="1" y1="5" x2="9" y2="5"></line>'],
      ['max', '', 'Kattalashtirish', 'Kattalashtirish', '<rect x="1.5" y="1.5" width="7" height="7"></rect>'],
      ['close', 'x', 'Yopish', 'Yopish',
        '<line x1="1.5" y1="1.5" x2="8.5" y2="8.5"></line><line x1="8.5" y1="1.5" x2="1.5" y2="8.5"></line>'],
    ],
  });
});

test('the maximise button maximises and restores; F11 and the full-screen row switch full screen', async () => {
  await click('.wctl [data-w="max"]');
  await until(WAIT_MS, 'maximised', () => state('is_maximized'));
  await click('.wctl [data-w="max"]');
  await until(WAIT_MS, 'restored', async () => !(await state('is_maximized')));
  await press(program, '\uE03B');
  await until(WAIT_MS, 'full screen by F11', () => state('is_fullscreen'));
  await menuRow(program, 'full');
  await until(WAIT_MS, 'full screen left by the row', async () => !(await state('is_fullscreen')));
  // The page lays itself out again at the old size before the next clicks.
  await until(WAIT_MS, 'the old size', async () => (await state('inner_size')).width === 1440
    && program.script('return innerWidth === 1440'));
  assert.equal(await program.script('return !!document.querySelector(".dkm")'), false, 'the row closed the menu');
});

test('the menu holds its eight rows in order, translated, with their shortcuts, icons and switch', async () => {
  await click('#dkMenuBtn');
  const rows = await program.script(`
    const menu = document.querySelector('.dkm');
    return [menu.getAttribute('role'), menu.parentElement === document.body, [...menu.children].map((b) =>
      [b.dataset.dk, b.getAttribute('role'), b.querySelector('use').getAttribute('href'), b.querySelector('span').textContent,
       b.lastElementChild.tagName === 'KBD' ? b.lastElementChild.textContent : b.lastElementChild.className])];`);
  assert.deepEqual(rows, ['menu', true, [
    ['newwin', 'menuitem', '#i-squares-four', 'Yangi oyna', 'Ctrl+N'],
    ['export', 'menuitem', '#i-floppy-disk', 'Sozlamalar va chizmalarni faylga saqlash', 'Ctrl+Shift+S'],
    ['import', 'menuitem', '#i-arrow-square-out', 'Fayldan yuklash', 'Ctrl+O'],
    ['full', 'menuitem', '#i-corners-out', 'To\u02bbliq ekran', 'F11'],
    ['notif', 'menuitem', '#i-bell', 'Tizim bildirishnomalari', 'sw on'],
    ['update', 'menuitem', '#i-arrow-clockwise', 'Yangilanishni tekshirish', 'Ctrl+Shift+U'],
    ['site', 'menuitem', '#i-globe', 'telvarok.example', ''],
    ['about', 'menuitem', '#i-info', 'Dastur haqida', ''],
  ]]);
  await click('#dkMenuBtn');
  assert.equal(await program.script('return !!document.querySelector(".dkm")'), false, 'the button closes it again');
});

test('a press outside closes the menu and still acts; Escape closes it and is harmless without one', async () => {
  await click('#dkMenuBtn');
  await click('#qLot');
  assert.deepEqual(await program.script('return [!!document.querySelector(".dkm"), document.activeElement.id]'),
    [false, 'qLot']);
  await click('#dkMenuBtn');
  await press(program, '\uE00C');
  assert.equal(await program.script('return !!document.querySelector(".dkm")'), false);
  await press(program, '\uE00C');
  assert.equal(await program.script('return document.querySelectorAll(".dkm").length'), 0);
});

test('the notification row keeps the menu open, flips its mark and keeps the switch', async () => {
  await clearToast(program);
  await menuRow(program, 'notif');
  const read = () => program.script(`return [!!document.querySelector('.dkm'),
    document.querySelector('.dkm .sw').className, localStorage.getItem('qzd_notif')]`);
  assert.deepEqual(await read(), [true, 'sw', '0']);
  await menuRow(program, 'notif');
  assert.deepEqual(await read(), [true, 'sw on', '1']);
  // Turning it on raises a notification whose failure the row keeps to itself. Notifications
  // are answered in the order they were asked, so once a later one has failed, the row's has too.
  const later = await program.invoke('notify', { title: 'TELVAROK', body: 'later' });
  assert.equal(typeof later.err, 'string', 'no notification service here');
  assert.equal((await toastOf(program)).text, '');
  await click('#dkMenuBtn');
});

test('the about row tells the product, the version and the chart kit', async () => {
  await menuRow(program, 'about');
  await toastShows(program, 'TELVAROK Terminal 1.4.3 · Simulyatsiya · TradingView Lightweight Charts™');
});

test('the new-window row and Ctrl+N in a text field open windows on the current instrument; close closes one', async () => {
  const driver = program.driver;
  const main = await driver.getWindowHandle();
  const sym = await program.script('return window.__t.S.sym');
  const openAndClose = async (how) => {
    const known = await driver.getAllWindowHandles();
    const before = known.length;
    await how();
    // The driver lists windows in no fixed order.
    const added = await until(WAIT_MS, 'a new window', async () =>
      (await driver.getAllWindowHandles()).find((h) => !known.includes(h)));
    await driver.switchTo().window(added);
    // The frame joins the window with the regions around the first chart, right after its load.
    await until(WAIT_MS, 'loaded', () => driver.executeScript('return document.readyState === "complete" && !!document.querySelector(".wctl [data-w=close]")'));
    assert.equal(await driver.executeScript('return location.hash'), `#s=${sym}`);
    // The window may be gone before the driver answers the click.
    await driver.findElement({ css: '.wctl [data-w="close"]' }).click()
      .catch((e) => { if (e.name !== 'NoSuchWindowError') throw e; });
    await until(WAIT_MS, 'closed', async () => (await driver.getAllWindowHandles()).length === before);
    await driver.switchTo().window(main);
  };
  await openAndClose(() => menuRow(program, 'newwin'));
  await openAndClose(async () => {
    await click('#qLot');
    await press(program, 'n', 'ctrl');
  });
  assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] });
});

test('https links and the site row go to the default browser; other links are left to the page', async () => {
  await program.script(`
    window.__clicks = [];
    document.addEventListener('click', (e) => {
      const a = e.target.closest('a');
      if (!a) return;
      window.__clicks.push([a.getAttribute('href'), e.defaultPrevented]);
      e.preventDefault();
    });
    for (const href of ['http://telvarok.example/', 'HTTPS://telvarok.example/']) {
      const a = document.createElement('a');
      a.href = href;
      a.className = 'probe-link';
      a.textContent = href;
      a.style.cssText = 'position:fixed;left:300px;z-index:9999;top:' + (300 + 30 * document.querySelectorAll('.probe-link').length) + 'px';
      document.body.append(a);
    }`);
  for (const el of await program.driver.findElements({ css: '.probe-link' })) await el.click();
  await clearToast(program);
  // The chart kit's credit in the status bar; the cabinet button is hidden at this width.
  await click('a[href^="https://www.tradingview.com/"]');
  assert.deepEqual(await program.script('return window.__clicks'),
    [['http://telvarok.example/', false], ['HTTPS://telvarok.example/', false]], 'only the https link was taken');
  const shown = await until(WAIT_MS, 'a toast', async () => (await toastOf(program)).text && toastOf(program));
  const answer = await program.invoke('open_url', { url: 'http://x' });
  if (pending(answer.err)) {
    assert.deepEqual(shown, { text: "Havolani ochib boʻlmadi: www.tradingview.com/lightweight-charts — open_url is not available in this build", cls: 'toast show bad' });
    await menuRow(program, 'site');
    await toastShows(program, 'open_url is not available in this build', true);
    return;
  }
  assert.deepEqual(answer, { err: 'Faqat https havolalar' });
  assert.deepEqual(shown, { text: 'Brauzerda ochilmoqda: www.tradingview.com/lightweight-charts', cls: 'toast show' });
  await clearToast(program);
  await menuRow(program, 'site');
  await until(WAIT_MS, 'the browser asked twice', () => existsSync(opened) && readFileSync(opened, 'utf8').split('\n').length > 2);
  assert.deepEqual(readFileSync(opened, 'utf8').trim().split('\n'), ['https://www.tradingview.com/lightweight-charts/', 'https://telvarok.example/']);
  assert.equal((await toastOf(program)).text, '', 'the site row shows nothing on success');
});

test('the minimise button minimises the window', async () => {
  // The driver may answer a click only once the page draws again, which a minimised page does
  // not do; scripts are still answered. So the window comes back before the click's answer.
  const pressed = click('.wctl [data-w="min"]');
  pressed.catch(() => {});
  await until(WAIT_MS, 'minimised', () => state('is_minimized'));
  await focusWindow(display, await program.xid());
  await until(WAIT_MS, 'shown again', async () => !(await state('is_minimized')));
  await within(WAIT_MS, 'the click on the minimise button answered', pressed);
});
