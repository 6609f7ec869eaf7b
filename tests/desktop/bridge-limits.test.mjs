// The bridge of the real program under calls that are malformed, oversized or many at once, and a
// window whose web process dies.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { endProgram, startProgram, until, run, findDialogs, cancelDialog, SAVE_DIALOG, WAIT_MS } from './lib/program.mjs';
import { webProcessPids } from './lib/engine.mjs';
import { attach } from './lib/attach.mjs';

let display, xdg, program;

before(async () => ({ display, xdg, program } = await startProgram()));

// The last test's page takes the first WebDriver session with it, so a quit would go unanswered:
// the program ends by its PIDs.
after(async () => {
  await program?.kill();
  await endProgram({ display, xdg });
});

/** Runs `body` in the page, where `call(name, args)` gives { ok } or { err } of one bridge call. */
const inPage = (body) => program.driver.executeAsyncScript(`
  const done = arguments[arguments.length - 1];
  const call = (name, args) => {
    try {
      return window.__TVK__.core.invoke(name, args).then((ok) => ({ ok }), (err) => ({ err }));
    } catch (e) {
      return Promise.resolve({ threw: String(e) });
    }
  };
  (async () => { ${body} })().then(done, (e) => done({ failed: String(e) }));`);

test('arguments that are no object are refused with the invalid-argument text and open nothing', async () => {
  const answers = await inPage(`
    const out = [];
    for (const args of [5, 's=EURUSD', true, [1, 2]]) out.push(await call('new_window', args));
    out.push(await call('window:inner_size', 7));
    return out;`);
  const kinds = ['a number', 'a string', 'a boolean', 'an array'];
  assert.deepEqual(answers, [
    ...kinds.map((kind) => ({ err: `invalid args for command \`new_window\`: expected an object of arguments, found ${kind}` })),
    { err: 'invalid args for command `window:inner_size`: expected an object of arguments, found a number' },
  ]);
  assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main'] }, 'no window opened');
});

test('what JSON cannot carry, and a NUL in a name or a text, is refused at once with a plain text', async () => {
  const answers = await inPage(`
    const cyclic = { a: 1 };
    cyclic.self = cyclic;
    const cases = [
      ['notify', () => {}],
      ['notify', { title: 'x', body: () => {} }],
      ['notify', { title: Symbol('s'), body: 'x' }],
      ['notify', { title: document.body, body: 'x' }],
      ['notify', cyclic],
      ['notify', { title: 'x', body: 'half \\ud800 pair' }],
      ['open_url', { url: 'https://a\\u0000b' }],
      ['open\\u0000_url', { url: 'https://a' }],
    ];
    const out = [];
    for (const [name, args] of cases) {
      const answer = call(name, args);
      // Refused before anything reaches the shell: settled by the next task of the page.
      const first = await Promise.race([answer, new Promise((ok) => setTimeout(() => ok('pending'), 0))]);
      out.push(first === 'pending' ? 'pending' : typeof first.err + ' ' + first.err);
    }
    return out;`);
  const invalid = (name, why) => `string invalid args for command \`${name}\`: ${why}`;
  assert.equal(answers.length, 8);
  assert.match(answers[0], /^string invalid args for command `notify`: a function is no JSON value$/);
  assert.equal(answers[1], invalid('notify', 'a function is no JSON value'));
  assert.equal(answers[2], invalid('notify', 'a symbol is no JSON value'));
  assert.equal(answers[3], invalid('notify', 'a document node is no JSON value'));
  assert.match(answers[4], /^string invalid args for command `notify`: .*cyclic/i);
  assert.equal(answers[5], invalid('notify', 'a text holds a lone surrogate'));
  assert.equal(answers[6], invalid('open_url', 'a text holds a NUL character'));
  assert.equal(answers[7], 'string a command name holds no NUL character');
});

test('fifty oversized save_file calls are each answered with the size text, and a quick call beside them', async () => {
  const answers = await inPage(`
    const big = 'x'.repeat(24 * 1024 * 1024);
    const saves = Array.from({ length: 50 }, () => call('save_file', { name: 'big.json', content: big }));
    const quick = await call('app:version', {});
    return { quick, saves: await Promise.all(saves) };`);
  assert.deepEqual(answers.quick, { ok: '1.4.3' });
  assert.equal(answers.saves.length, 50);
  for (const a of answers.saves) assert.deepEqual(a, { err: 'Fayl juda katta' });
});

test('four open file dialogs leave new_window answering', async () => {
  await program.script(`window.__dialogs = [0, 1, 2, 3].map(() =>
    window.__TVK__.core.invoke('save_file', { name: 'a.json', content: '{}' }).then((v) => v, (e) => 'error: ' + e));`);
  await findDialogs(display, SAVE_DIALOG, 4);
  assert.deepEqual(await program.invoke('new_window', {}), { ok: 'term-1' });
  assert.deepEqual(await program.invoke('window:list', {}), { ok: ['main', 'term-1'] });
  for (let open = 4; open > 0; open--) {
    await cancelDialog(display, SAVE_DIALOG);
    await until(WAIT_MS, `${open - 1} dialogs left`, async () =>
      (await run('xdotool', ['search', '--onlyvisible', '--name', `^${SAVE_DIALOG}$`], display.env).catch(() => '')).trim()
        .split('\n').filter(Boolean).length < open);
  }
  const answered = await until(WAIT_MS, 'dialogs answered', () =>
    program.script('return Promise.all(window.__dialogs).then((all) => all)'));
  assert.deepEqual(answered, [null, null, null, null]);
});

// Last: the first WebDriver session ends with the page it drove.
test('a window whose web process is killed loads its page again and says so in a toast', async () => {
  await program.script('window.__beforeCrash = true');
  const before = webProcessPids(xdg);
  assert.ok(before.length > 0, 'a web process is running');
  for (const pid of before) process.kill(pid, 'SIGKILL');
  const second = await until(WAIT_MS, 'a new web process', () => webProcessPids(xdg).some((p) => !before.includes(p)))
    .then(() => attach(program));
  try {
    const text = await until(WAIT_MS, 'page reloaded with its toast', () => second.driver.executeScript(`
      const toast = document.getElementById('toast');
      return window.__beforeCrash === undefined && !!window.__TVK__ && toast?.classList.contains('show') && toast.textContent;`)
      .catch(() => null), 200);
    assert.equal(text, 'Terminal qayta yuklandi: veb jarayoni toʻxtab qolgan edi');
    assert.equal(await second.driver.executeScript('return location.href'), 'tvk://localhost/index.html');
  } finally {
    await second.driver.quit().catch(() => {});
    await second.end();
  }
});
