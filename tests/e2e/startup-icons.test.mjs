// The icons once the page is up: the sprite waits with the regions around the first chart, and
// after its release its clip paths work again (the logo's), in every layout and theme.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { session } from './lib/page.mjs';

const T = Date.UTC(2026, 2, 11, 9, 30, 12);
// The logo's stroke colour in each theme: a diagonal on a 120-unit box, clipped to 16…104.
const STROKE = { dark: [0xF7, 0xF4, 0xEC], light: [0x09, 0x15, 0x2D] };
const CASES = [[800, 900], [1440, 900], [1920, 1080]].flatMap(([width, height]) =>
  ['dark', 'light'].map((theme) => ({ width, height, theme })));

let s;
before(async () => { s = await session(); });
after(() => s?.close());

// Pixels of the logo at 4 units a pixel: one on the diagonal inside the clip (units 20…24), one on
// the diagonal's run outside it (units 12…16), which only a clip path working keeps free of the stroke.
async function logoPixels(page) {
  const png = await page.locator('.top .logo').screenshot();
  return page.evaluate(async (b64) => {
    const img = await createImageBitmap(await (await fetch(`data:image/png;base64,${b64}`)).blob());
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const at = (x, y) => [...g.getImageData(x, y, 1, 1).data.slice(0, 3)];
    return { size: [img.width, img.height], inside: at(5, 5), outside: at(3, 3) };
  }, png.toString('base64'));
}

const near = (a, b) => a.every((v, i) => Math.abs(v - b[i]) <= 8);

test('once the page is up the logo draws clipped, in each layout and theme', async () => {
  for (const { width, height, theme } of CASES) {
    const name = `${width} px, ${theme}`;
    const page = await s.openSettled(T, { qzt_light: String(theme === 'light') }, { viewport: { width, height } });
    const px = await logoPixels(page);
    assert.deepEqual(px.size, [30, 30], name);
    assert.ok(near(px.inside, STROKE[theme]), `${name}: the diagonal is drawn (${px.inside})`);
    assert.ok(!near(px.outside, STROKE[theme]), `${name}: the diagonal stops at the clip (${px.outside})`);
    await page.context().close();
  }
});
