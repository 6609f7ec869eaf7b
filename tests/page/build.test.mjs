import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ENTRIES, appTag, roomStep } from '../../page/build.mjs';

const PAGE = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../page');

test('a build step that is missing, has no such function or gives nothing stops the build, naming its file', async () => {
  const dir = mkdtempSync(path.join(tmpdir(), 'tvk-build-step-'));
  try {
    const module = (name, body) => {
      const file = path.join(dir, name);
      writeFileSync(file, body);
      return file;
    };
    const cases = [
      [path.join(dir, 'sprite.mjs'), /needs .*sprite\.mjs, which is missing/],
      [module('other.mjs', 'export const somethingElse = () => "<svg/>";'), /needs buildSprite from .*other\.mjs, which has none/],
      [module('empty.mjs', 'export const buildSprite = () => "";'), /got nothing from buildSprite of .*empty\.mjs/],
      [module('blank.mjs', 'export const buildSprite = async () => " \\n";'), /got nothing from buildSprite of .*blank\.mjs/],
      [module('none.mjs', 'export const buildSprite = () => undefined;'), /got nothing from buildSprite of .*none\.mjs/],
    ];
    for (const [file, message] of cases) await assert.rejects(roomStep(file, 'buildSprite'), message, file);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
});

test('the sprite and the font steps give their markup', async () => {
  assert.match(await roomStep(path.join(PAGE, 'icons/sprite.mjs'), 'buildSprite'), /^<svg[^]*<symbol id="i-/);
  assert.match(await roomStep(path.join(PAGE, 'styles/fonts.mjs'), 'fontFaces', 'Aa 1'), /@font-face/);
  assert.match(await roomStep(path.join(PAGE, 'styles/cyrillic-face.mjs'), 'cyrillicFaces', 'Жж'), /@font-face/);
});

test('the program embeds every file the page build writes, and the page asks for each script it has', async () => {
  const cmake = readFileSync(path.join(PAGE, '../CMakeLists.txt'), 'utf8');
  const embedded = cmake.match(/^set\(TVK_PAGE_ENTRIES ([^)]*)\)$/m)?.[1].split(/\s+/);
  assert.deepEqual(embedded, [...ENTRIES]);
  const markup = readFileSync(path.join(PAGE, 'index.html'), 'utf8');
  assert.ok(markup.includes('<!--APP-->'), 'the markup keeps the place of the page script');
  for (const script of ENTRIES.filter((f) => f.endsWith('.js'))) assert.equal(appTag(), `<script src="${script}"></script>`);
});
