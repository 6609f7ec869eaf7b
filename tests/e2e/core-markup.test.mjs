// Markup written by comparison (`setHtml`) in Chromium: whatever it writes, the element ends up as a
// whole write of the same markup would leave it; markup of the same form keeps every node.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { boundContext, session } from './lib/page.mjs';

const SOURCE = readFileSync(new URL('../../page/core/markup.js', import.meta.url), 'utf8');

let s;
let page;
before(async () => {
  s = await session();
  page = await (await boundContext(s.browser)).newPage();
  await page.setContent('<!doctype html><div id="box"></div><svg id="ov"></svg>');
  await page.addScriptTag({ type: 'module', content: `${SOURCE}\nwindow.setHtml = setHtml;\nwindow.setHtmlAfter = setHtmlAfter;` });
  await page.waitForFunction(() => window.setHtml);
});
after(() => s?.close());

// [what, element, first markup, second markup, whether the nodes stay]
const CASES = [
  ['new figures and a class', 'box', '<span>O <b class="up">1.10</b></span> <span class="up">+0.01</span>',
    '<span>O <b class="down">1.09</b></span> <span class="down">−0.02</span>', true],
  ['texts with escaped characters', 'box', '<b title="a &amp; b">&lt;1&gt;</b>', '<b title="&quot;c&#39;">x &amp; y</b>', true],
  ['moved shapes', 'ov', '<g clip-path="url(#p)"><line x1="0" y1="5"/><text x="1" y="2" class="m">10:05</text></g>',
    '<g clip-path="url(#p)"><line x1="0" y1="7.5"/><text x="1" y="4" class="m">10:04</text></g>', true],
  ['one shape more', 'ov', '<rect x="1" y="2"/>', '<rect x="1" y="2"/><rect x="3" y="4"/>', false],
  ['an attribute more', 'box', '<b>1</b>', '<b class="up">1</b>', false],
  ['a text where there was none', 'box', '<b></b>', '<b>1</b>', false],
  ['the same markup again', 'box', '<b>1</b>', '<b>1</b>', true],
  ['a boolean attribute', 'box', '<span data-notr>1</span>', '<span data-notr>2</span>', true],
  ['emptied', 'ov', '<rect x="1"/>', '', false],
];

test('markup of the same form keeps its nodes; any markup leaves what a whole write leaves', async () => {
  for (const [what, id, first, second, stays] of CASES) {
    const seen = await page.evaluate(({ id, first, second }) => {
      const el = document.getElementById(id);
      const fresh = el.cloneNode(false);
      window.setHtml(el, first);
      const before = [...el.querySelectorAll('*')];
      window.setHtml(el, second);
      fresh.innerHTML = second;
      const after = [...el.querySelectorAll('*')];
      const kept = before.length > 0 && before.length === after.length && before.every((n, i) => n === after[i]);
      return { html: el.innerHTML, whole: fresh.innerHTML, kept };
    }, { id, first, second });
    assert.equal(seen.html, seen.whole, what);
    assert.equal(seen.kept, stays, `${what}: nodes kept`);
  }
});

test('an element changed by someone else since is written whole again, as is markup the parser rearranges', async () => {
  const seen = await page.evaluate(() => {
    const box = document.getElementById('box');
    window.setHtml(box, '<b>1</b>');
    box.innerHTML = '<b>1</b><i>x</i>';
    window.setHtml(box, '<b>2</b>');
    const replaced = box.innerHTML;
    box.insertAdjacentHTML('beforeend', '<i>y</i>');
    window.setHtml(box, '<b>2</b>');
    const sameAgain = box.innerHTML;
    // A paragraph cannot hold a div: the parser closes it, so the nodes do not follow the markup.
    window.setHtml(box, '<p>a<div>b</div>c</p>');
    window.setHtml(box, '<p>d<div>e</div>f</p>');
    const fresh = document.createElement('div');
    fresh.innerHTML = '<p>d<div>e</div>f</p>';
    return { replaced, sameAgain, rearranged: box.innerHTML, whole: fresh.innerHTML };
  });
  assert.equal(seen.rearranged, seen.whole);
  assert.equal(seen.replaced, '<b>2</b>');
  assert.equal(seen.sameAgain, '<b>2</b>', 'the same markup again after a change by someone else');
});

test('the run of nodes after a child takes markup the same way, leaving that child and the nodes before it alone', async () => {
  // [what, first markup, second markup, whether the run's nodes stay]
  const runs = [
    ['moved tags', '<rect y="5"/><text y="9" class="m">1.10</text>', '<rect y="7"/><text y="11" class="m">1.09</text>', true],
    ['one tag more', '<rect y="5"/>', '<rect y="5"/><rect y="9"/>', false],
    ['emptied', '<rect y="5"/>', '', false],
  ];
  for (const [what, first, second, stays] of runs) {
    const seen = await page.evaluate(({ first, second }) => {
      const ov = document.getElementById('ov');
      ov.innerHTML = '<g id="head"><line x1="1"/></g><g id="plot"></g>';
      const [head, plot] = ov.children;
      window.setHtmlAfter(ov, plot, first);
      const before = [...ov.querySelectorAll(':scope > #plot ~ *, :scope > #plot ~ * *')];
      window.setHtmlAfter(ov, plot, second);
      const after = [...ov.querySelectorAll(':scope > #plot ~ *, :scope > #plot ~ * *')];
      const fresh = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
      fresh.innerHTML = '<g id="head"><line x1="1"/></g><g id="plot"></g>' + second;
      const kept = before.length > 0 && before.length === after.length && before.every((n, i) => n === after[i]);
      return { html: ov.innerHTML, whole: fresh.innerHTML, kept, lead: ov.children[0] === head && ov.children[1] === plot };
    }, { first, second });
    assert.equal(seen.html, seen.whole, what);
    assert.equal(seen.kept, stays, `${what}: nodes kept`);
    assert.ok(seen.lead, `${what}: the child and the nodes before it stay`);
  }
  // A run that someone else changed since is written whole again.
  const rewritten = await page.evaluate(() => {
    const ov = document.getElementById('ov');
    const plot = ov.querySelector('#plot');
    window.setHtmlAfter(ov, plot, '<rect y="1"/>');
    ov.append(document.createElementNS('http://www.w3.org/2000/svg', 'circle'));
    window.setHtmlAfter(ov, plot, '<rect y="2"/>');
    return [...ov.children].slice(2).map((e) => e.outerHTML);
  });
  assert.deepEqual(rewritten, ['<rect y="2"></rect>']);
});
