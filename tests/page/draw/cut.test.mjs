// Overlay markup cut into its form and its values: the attribute values and the texts, in order, so
// that two markups that differ in them alone have the same form.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cut, cutAs } from '../../../page/draw/cut.js';

test('attribute values and texts are the values, in the order of the nodes that hold them', () => {
  const { values } = cut('<rect x="1" y="2.5"/><text x="3" class="m" fill="#09152D">29:45</text><g><title>a &amp; b</title></g>');
  assert.deepEqual(values, ['1', '2.5', '3', 'm', '#09152D', '29:45', 'a &amp; b']);
});

test('markups of the same form differ in their values alone; any other difference is another form', () => {
  const base = '<line x1="0" y1="5"/><text x="1" y="2" class="m">10:05</text>';
  // [what, other markup, whether it has the same form]
  const cases = [
    ['moved, with a new text', '<line x1="0" y1="7.5"/><text x="1" y="4" class="m">10:04</text>', true],
    ['an empty value', '<line x1="" y1="5"/><text x="1" y="2" class="m">10:05</text>', true],
    ['an attribute more', '<line x1="0" y1="5" opacity="1"/><text x="1" y="2" class="m">10:05</text>', false],
    ['a text gone', '<line x1="0" y1="5"/><text x="1" y="2" class="m"></text>', false],
    ['another element', '<path x1="0" y1="5"/><text x="1" y="2" class="m">10:05</text>', false],
    ['one element more', `${base}<rect x="1"/>`, false],
  ];
  const { form } = cut(base);
  for (const [what, other, same] of cases) assert.equal(cut(other).form === form, same, what);
  assert.notEqual(cut('<b></b>').form, cut('<b>1</b>').form, 'a text where there was none');
});

test('a value runs to its own closing mark; what nothing closes stays in the form', () => {
  // [markup, its values]
  const cases = [
    ['<a x="1>2">t</a>', ['1>2', 't']],
    ['<t>say "hi"</t><b y="3"/>', ['say "hi"', '3']],
    ['<b x="1>', []],
    ['<b x="1"/>tail', ['1']],
    ['<b></b><i>1</i>', ['1']],
    ['', []],
  ];
  for (const [markup, values] of cases) {
    const got = cut(markup);
    assert.deepEqual(got.values, values, markup);
    if (!values.length) assert.equal(got.form, markup, `${markup}: its form is itself`);
  }
});

test('a markup read as another one\'s cut gives its values where the forms agree, and nothing where they do not', () => {
  const base = '<path d="M1 2L3 4" fill="none"/><text x="5" class="m">1.5</text>';
  // [what, other markup, its values when it takes the form of base]
  const cases = [
    ['moved, with a new text', '<path d="M2 2L4 4" fill="none"/><text x="6" class="m">1.75</text>', ['M2 2L4 4', 'none', '6', 'm', '1.75']],
    ['the same', base, ['M1 2L3 4', 'none', '5', 'm', '1.5']],
    ['another attribute, as many values', '<path d="M1 2L3 4" stroke="none"/><text x="5" class="m">1.5</text>', null],
    ['a text where a value was quoted', '<path d="M1 2L3 4" fill="none"/><text x="5">m</text>1.5', null],
    ['one element more', `${base}<rect x="1"/>`, null],
    ['a longer end', `${base}<g></g>`, null],
    ['a text gone', '<path d="M1 2L3 4" fill="none"/><text x="5" class="m"></text>', null],
  ];
  const before = cut(base);
  for (const [what, other, values] of cases) {
    const got = cutAs(other, before);
    assert.deepEqual(got?.values ?? null, values, what);
    // It agrees with the forms cut whole.
    assert.equal(got !== null, cut(other).form === before.form, `${what}: as the whole forms compare`);
    if (got) assert.deepEqual(got, cut(other), `${what}: the cut itself`);
  }
});
