// The terminal fits the common screens in every interface language, in real Chromium: no control
// of the top bar, the ticket, the tables or the account bar off screen or under another; the
// Cyrillic interface face; no stray text selection from a drag across the panels.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

let s;
before(async () => { s = await session(); });
after(async () => { await s?.close(); });

// The language marker "2" keeps a stored "lat" as the newer orthography.
const inLang = (code, extra = {}) => ({ qzlang: code, qzlv: '2', ...extra });
const ready = (page) => page.waitForFunction(() => window.__t?.S?.bars?.length > 0);

/** The families Chromium drew an element's text with. */
async function drawnFamilies(page, selector) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('DOM.enable');
  await cdp.send('CSS.enable');
  const { root } = await cdp.send('DOM.getDocument');
  const { nodeId } = await cdp.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await cdp.send('CSS.getPlatformFontsForNode', { nodeId });
  await cdp.detach();
  return fonts.map((f) => f.familyName).sort();
}

// The embedded faces; anything else is a system fallback.
const EMBEDDED = ['Figtree', 'Commissioner', 'JetBrains Mono'];

test('interface text is drawn in embedded faces only, Cyrillic letters in the Cyrillic companion face', async () => {
  // Each case: [language, a text element of the interface, the face its letters must be drawn in].
  const cases = [
    ['uz', '#indBtn > span', 'Figtree'],
    ['en', '#tabs [data-tab="log"]', 'Figtree'],
    ['ru', '#indBtn > span', 'Commissioner'],
    ['ru', '#tabs [data-tab="pos"]', 'Commissioner'],
    ['cyr', '#indBtn > span', 'Commissioner'],
    // Uzbek Cyrillic letters outside the Russian alphabet (Ҳ in "Ҳажм").
    ['cyr', '#ticket > .f:has(> .lot) > span', 'Commissioner'],
  ];
  for (const [lang, selector, face] of cases) {
    const page = await s.open({ storage: inLang(lang) });
    await ready(page);
    await page.evaluate(async (sel) => {
      await document.fonts.load('600 13px Figtree', document.querySelector(sel).textContent);
      await document.fonts.ready;
    }, selector);
    const text = await page.locator(selector).textContent();
    // A variable face reports its family with the name of its default instance ("Figtree Light").
    const drawn = await drawnFamilies(page, selector);
    const what = `${lang} ${selector} "${text}": ${drawn}`;
    assert.ok(drawn.some((f) => f.startsWith(face)), what);
    assert.ok(drawn.every((f) => EMBEDDED.some((e) => f.startsWith(e))), what);
    await page.close();
  }
});
