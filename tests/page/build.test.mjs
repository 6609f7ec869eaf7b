import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, writeFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { ENTRIES, appTag, roomStep, spriteBlock, styleMarkup } from '../../page/build.mjs';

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

test('the faces the first frame does without wait in a template ahead of the page rules, each face in its order', () => {
  const face = (name, range) => `@font-face{font-family:'${name}';src:url(data:font/woff2;base64,AA==);unicode-range:${range}}`;
  const [ext, latin, cyr, asciiOnly, wild, any] = [face('ext', 'U+11E-11F,U+131'), face('latin', 'U+20-7E,U+A0-FF'),
    face('cyr', 'U+400-45F'), face('a', 'U+61'), face('wild', 'U+4??,U+0??'), '@font-face{font-family:any;src:url(x)}'];
  // [faces as the font steps give them, the template's faces, the style element's faces]
  const cases = [
    [[ext, latin, cyr], [ext, cyr], [latin]],
    [[latin, asciiOnly, wild, any], [], [latin, asciiOnly, wild, any]],
    [[cyr, ext], [cyr, ext], []],
  ];
  for (const [faces, later, first] of cases) {
    const markup = styleMarkup(faces.join('\n'), '.x{color:red}');
    const parts = /^(?:<template id="laterFaces"><style>([^<]*)<\/style><\/template>\n)?<style>([^<]*)<\/style>$/.exec(markup);
    assert.ok(parts, markup);
    assert.deepEqual((parts[1] ?? '').match(/@font-face\{[^}]*\}/g) ?? [], later, markup);
    assert.deepEqual(parts[2].match(/@font-face\{[^}]*\}/g) ?? [], first, markup);
    assert.ok(parts[2].endsWith('.x{color:red}'), 'the page rules follow the faces');
  }
  // A Latin face before a later face of its family that shares a letter with it would lose that
  // letter to the later face once the template's faces stand before it.
  assert.throws(() => styleMarkup([face('f', 'U+20-7E'), face('f', 'U+7A-17F')].join('\n'), ''), /would pass a later face/);
  assert.doesNotThrow(() => styleMarkup([face('f', 'U+20-7E'), face('g', 'U+7A-17F'), face('f', 'U+100-17F')].join('\n'), ''));
});

test('the sprite waits as a data block, which nothing in it can end or turn into a script', () => {
  const sprite = '<svg class="sprite"><!-- licence --><symbol id="i-x"><path d="M0 0"/></symbol></svg>';
  assert.equal(spriteBlock(sprite), `<script type="text/x-sprite">${sprite}</script>`);
  for (const bad of ['<svg></script><b>', '<svg><SCRIPT>x()</SCRIPT></svg>', '<svg></Script ></svg>']) {
    assert.throws(() => spriteBlock(bad), /holds a script tag/, bad);
  }
});

test('the program embeds every file the page build writes, and the page asks for each script it has', async () => {
  const cmake = readFileSync(path.join(PAGE, '../CMakeLists.txt'), 'utf8');
  const embedded = cmake.match(/^set\(TVK_PAGE_ENTRIES ([^)]*)\)$/m)?.[1].split(/\s+/);
  assert.deepEqual(embedded, [...ENTRIES]);
  const markup = readFileSync(path.join(PAGE, 'index.html'), 'utf8');
  assert.ok(markup.includes('<!--APP-->'), 'the markup keeps the place of the page script');
  for (const script of ENTRIES.filter((f) => f.endsWith('.js'))) assert.equal(appTag(), `<script src="${script}"></script>`);
});
