// The real program on a bare display: its main window, the bridge, the commands, further
// windows and the drag region.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { endProgram, startProgram, xwindow, run, until, WAIT_MS } from './lib/program.mjs';

let display, xdg, program;

before(async () => ({ display, xdg, program } = await startProgram()));

after(() => endProgram({ display, xdg, program }));

test('the main window is titled, sized 1440 × 900, centred and frameless', async () => {
  const w = await xwindow(display, await program.xid('TELVAROK Terminal'));
  assert.deepEqual([w.width, w.height], [1440, 900]);
  assert.deepEqual([w.x, w.y], [(1920 - 1440) / 2, (1080 - 900) / 2]);
  assert.match(w.props, /_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0/);
  assert.match(w.props, /_NET_WM_NAME\(UTF8_STRING\) = "TELVAROK Terminal"/);
  assert.match(w.props, /program specified minimum size: 1024 by 640/);
  // The mark rendered at each icon size: 32×32 first, as _NET_WM_ICON lists width, height, pixels.
  assert.match(w.props, /_NET_WM_ICON\(CARDINAL\) = \s*Icon \(32 x 32\)/);
});

test('the page is served from the page scheme for any path', async () => {
  assert.equal(await program.script('return location.origin + " " + isSecureContext'), 'tvk://localhost true');
  const pages = await program.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    Promise.all(['/', '/index.html', '/no/such/page.js'].map((p) =>
      fetch(p).then(async (r) => [r.status, r.headers.get('content-type'), (await r.text()).length])))
      .then(done, (e) => done(String(e)));`);
  const size = await program.script('return document.documentElement.outerHTML.length');
  for (const [status, type, length] of pages) {
    assert.equal(status, 200);
    assert.match(type, /^text\/html/);
    assert.ok(length > size / 2, `a whole page, ${length} characters`);
  }
});

test('the bridge answers results, the shell texts and the argument texts', async () => {
  const cases = [
    ['app:version', {}, { ok: '1.4.3' }],
    ['window:inner_size', {}, { ok: { width: 1440, height: 900 } }],
    ['window:is_maximized', {}, { ok: false }],
    ['window:list', {}, { ok: ['main'] }],
    ['Notify', {}, { err: 'Command Notify not found' }],
    ['notify', {}, { err: 'invalid args `title` for command `notify`: command notify missing required key title' }],
    ['new_window', { hash: 5 }, { err: 'invalid args `hash` for command `new_window`: expected a string or null, found a number' }],
    ['window:set_title', { title: 'x' }, { err: 'Command window:set_title not allowed for window "main"' }],
    ['dialog:open', {}, { err: 'Command dialog:open not allowed for window "main"' }],
    ['tray:create', {}, { err: 'Facility tray not found' }],
  ];
  for (const [name, args, expected] of cases) assert.deepEqual(await program.invoke(name, args), expected, name);
  assert.equal(await program.script('return document.title && window.__TVK__.core.invoke.length'), 2);
});

test('calls that do not come from the top page are refused', async () => {
  const answer = await program.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    const frame = document.createElement('iframe');
    frame.srcdoc = '<p>frame</p>';
    frame.onload = () => {
      const w = frame.contentWindow;
      const bridge = typeof w.__TVK__;
      w.webkit.messageHandlers.tvk.postMessage({ name: 'win_close', args: {} })
        .then((v) => done([bridge, 'answered', v]), (e) => done([bridge, e.message]))
        .finally(() => frame.remove());
    };
    document.body.append(frame);`);
  assert.deepEqual(answer, ['undefined', 'Calls are accepted only from the terminal\'s own page']);
  assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] }, 'the window is still open');
});

test('navigation to another origin is refused', async () => {
  // The page asks to leave for `url`, then makes a call through the bridge: by its answer the
  // program has decided on the navigation, and an allowed one has begun to unload the page.
  const navigate = (url) => program.driver.executeAsyncScript(`
    const done = arguments[arguments.length - 1];
    window.__unloading = false;
    addEventListener('beforeunload', () => { window.__unloading = true; });
    location.href = arguments[0];
    setTimeout(() => window.__TVK__.core.invoke('app:version', {})
      .then(() => done(window.__unloading), (e) => done(String(e))), 0);`, url);
  assert.equal(await navigate('https://telvarok.example/'), false);
  assert.equal(await program.script('return location.origin'), 'tvk://localhost');
  // The same steps to the terminal's own page: they do see it go.
  assert.equal(await navigate('tvk://localhost/index.html?again'), true);
  await until(WAIT_MS, 'the page loaded again', () =>
    program.script('return location.search === "?again" && document.readyState === "complete" && !!window.__TVK__'));
});

test('new_window numbers its windows and keeps only acceptable hashes', async () => {
  const cases = [
    ['s=EURUSD', 'tvk://localhost/index.html#s=EURUSD'],
    [null, 'tvk://localhost/index.html'],
    ['s=EUR/USD', 'tvk://localhost/index.html'],
    ['#s=EURUSD', 'tvk://localhost/index.html'],
    ['s=EURÜSD', 'tvk://localhost/index.html'],
    ['', 'tvk://localhost/index.html'],
    ['s=eurusd', 'tvk://localhost/index.html#s=eurusd'],
  ];
  const driver = program.driver;
  const mainHandle = await driver.getWindowHandle();
  for (const [i, [hash, address]] of cases.entries()) {
    const label = `term-${i + 1}`;
    assert.deepEqual(await program.invoke('new_window', hash === null ? { hash } : { hash }), { ok: label }, String(hash));
    const w = await xwindow(display, await program.xid(`TELVAROK Terminal — ${i + 1}`));
    assert.deepEqual([w.width, w.height], [1280, 800]);
    assert.match(w.props, /_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x2, 0x0/);
    const handles = await driver.getAllWindowHandles();
    await driver.switchTo().window(handles.find((h) => h !== mainHandle));
    await until(WAIT_MS, `${label} loaded`, () => driver.executeScript('return document.readyState === "complete"'));
    assert.equal(await driver.executeScript('return location.href'), address, String(hash));
    assert.deepEqual(await program.invoke('window:title', {}), { ok: `TELVAROK Terminal — ${i + 1}` });
    // Closed again through the page (its answer goes with the page), members it does not read ignored.
    await driver.executeScript('setTimeout(() => window.__TVK__.core.invoke("win_close", { ignored: true }), 50)');
    await until(WAIT_MS, `${label} closed`, async () => (await driver.getAllWindowHandles()).length === handles.length - 1);
    await driver.switchTo().window(mainHandle);
  }
  assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] });
});

test('a press on the drag region moves the window; a press on a control inside does not', async () => {
  const xid = await program.xid('TELVAROK Terminal');
  // A region of its own, so the page's changing top bar cannot cover the points pressed here.
  await program.script(`
    const region = document.createElement('div');
    region.setAttribute('data-tvk-drag-region', '');
    region.style.cssText = 'position:fixed;left:600px;top:0;width:400px;height:40px;z-index:2147483647;background:#123';
    const control = document.createElement('button');
    control.textContent = 'x';
    control.style.cssText = 'position:absolute;left:0;top:5px;width:40px;height:30px';
    region.append(control);
    document.body.append(region);
    window.__pressed = 0;
    addEventListener('mousedown', () => { window.__pressed += 1; }, true);`);
  // A native move needs the real pointer: WebDriver's pointer stays inside the page.
  const drag = async (fromX, fromY) => {
    const env = display.env;
    const start = await xwindow(display, xid);
    const pressed = await program.script('return window.__pressed');
    await run('xdotool', ['mousemove', String(start.x + fromX), String(start.y + fromY), 'mousedown', '1'], env);
    // The shell moves the window only while the press is held, and the page asks for the move
    // after it has the press: the pointer moves on once the page has had the press and the shell
    // has answered a call made after the page's request.
    await until(WAIT_MS, 'the page pressed', async () => (await program.script('return window.__pressed')) > pressed);
    await program.invoke('app:version', {});
    for (let i = 1; i <= 10; i++) {
      await run('xdotool', ['mousemove', String(start.x + fromX + i * 10), String(start.y + fromY + i * 5)], env);
    }
    await run('xdotool', ['mouseup', '1'], env);
    return start;
  };
  const start = await drag(800, 20);
  const moved = await until(WAIT_MS, 'window moved', async () => {
    const w = await xwindow(display, xid);
    return w.x !== start.x && w;
  });
  assert.deepEqual([moved.x - start.x, moved.y - start.y], [100, 50]);
  await program.script(`window.__released = 0;
    addEventListener('mouseup', () => { window.__released += 1; }, true);`);
  const before = await drag(620, 20);
  // The page has had the whole press, and a call through the bridge after it is answered, so a
  // drag it asked for has begun by then.
  await until(WAIT_MS, 'the press on the control released', () => program.script('return window.__released === 1'));
  await program.invoke('app:version', {});
  const after = await xwindow(display, xid);
  assert.deepEqual([after.x, after.y], [before.x, before.y]);
});
