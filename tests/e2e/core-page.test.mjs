// The built page's language at start, its translation hook for the desktop layer and "#rec".
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';
import { TR } from '../../page/core/dict/index.js';

let s;
before(async () => { s = await session(); });
after(() => s?.close());

const stored = (page) => page.evaluate(() => [localStorage.getItem('qzlang'), localStorage.getItem('qzlv')]);
const shown = (page) => page.evaluate(() => window.__qzT("To'liq ekran"));

test('start language from "qzlang", an old "lat" moved to "uz", the marker written', async () => {
  const cases = [
    [{}, 'Toʻliq ekran', [null, '2']],
    [{ qzlang: 'lat' }, 'Toʻliq ekran', ['uz', '2']],
    [{ qzlang: 'lat', qzlv: '2' }, 'Töliq ekran', ['lat', '2']],
    [{ qzlang: 'cyr' }, 'Тўлиқ экран', ['cyr', '2']],
    [{ qzlang: 'ru' }, 'Полный экран', ['ru', '2']],
    [{ qzlang: 'en', qzlv: '1' }, 'Fullscreen', ['en', '2']],
    [{ qzlang: 'klingon' }, 'Toʻliq ekran', ['klingon', '2']],
  ];
  for (const [storage, text, after] of cases) {
    const page = await s.open({ storage });
    assert.equal(await shown(page), text, JSON.stringify(storage));
    assert.deepEqual(await stored(page), after, JSON.stringify(storage));
    if (storage.qzlang === 'lat' && !storage.qzlv) {
      await page.reload();
      assert.equal(await shown(page), 'Toʻliq ekran', 'stays "uz" at the next start');
    }
  }
});

test('a storage that refuses every access leaves the page in Uzbek', async () => {
  const page = await s.open();
  await page.addInitScript(() => {
    Object.defineProperty(window, 'localStorage', { get() { throw new DOMException('denied', 'SecurityError'); } });
  });
  await page.reload();
  assert.equal(await shown(page), 'Toʻliq ekran');
});

test('"#rec" collects every text passed to translation; without it nothing is kept', async () => {
  const rec = await s.open({ hash: '#rec' });
  const kept = await rec.evaluate(() => {
    window.__qzT('Balans');
    return window.__keys instanceof Set ? [...window.__keys] : null;
  });
  assert.ok(kept.includes('Balans'));
  const missing = kept.filter((k) => !TR.has(k.trim().replace(/\s+/g, ' ')) && /[a-z]{2,}/.test(k));
  assert.deepEqual(missing, [], 'texts the page translated at start without a dictionary entry');
  const plain = await s.open();
  assert.equal(await plain.evaluate(() => typeof window.__keys), 'undefined');
});
