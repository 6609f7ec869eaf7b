// Every failure of the script language: its message in the page's language and its line.
import { test, afterEach } from 'node:test';
import assert from 'node:assert/strict';
import { useLang } from '../../../page/core/i18n.js';
import { QZErr, qzLex } from '../../../page/script/lex.js';
import { qzParse } from '../../../page/script/parse.js';
import { failure } from './fixture.mjs';

afterEach(() => useLang('uz'));

// [script, line, Uzbek message, English message]
const CASES = [
  ['', 1, 'Skriptda kamida bitta plot() boʻlishi kerak', 'The script needs at least one plot()'],
  ['// only\n// comments', 1, 'Skriptda kamida bitta plot() boʻlishi kerak', 'The script needs at least one plot()'],
  ['a = 1\n\nb = 2\n', 3, 'Skriptda kamida bitta plot() boʻlishi kerak', 'The script needs at least one plot()'],
  ['a = b = 1', 1, 'Kutilmagan belgi: =', 'Unexpected token: ='],
  ['plot(close) plot(open)', 1, 'Kutilmagan belgi: plot', 'Unexpected token: plot'],
  ['plot(close)\nx = (high + low)[1]', 2, 'Kutilmagan belgi: [', 'Unexpected token: ['],
  ['plot((high + low)[1])', 1, 'Kutilmagan belgi: [', 'Unexpected token: ['],
  ['x = .5', 1, 'Tushunarsiz belgi: .', 'Unexpected character: .'],
  ['plot(close)\n\nx = 5.', 3, 'Tushunarsiz belgi: .', 'Unexpected character: .'],
  ['c = #12345', 1, 'Tushunarsiz belgi: #', 'Unexpected character: #'],
  ['plot(close)\nt = "abc', 2, 'Tushunarsiz belgi: "', 'Unexpected character: "'],
  ["t = 'abc", 1, "Tushunarsiz belgi: '", "Unexpected character: '"],
  ['x = 1e5', 1, 'Kutilmagan belgi: e5', 'Unexpected token: e5'],
  ['x = 1 & 2', 1, 'Tushunarsiz belgi: &', 'Unexpected character: &'],
  ['a = 1\n  b = @', 2, 'Tushunarsiz belgi: @', 'Unexpected character: @'],
  ['plot(close,\n 1)', 1, 'Kutilmagan belgi: qator oxiri', 'Unexpected token: end of line'],
  ['x = 1 +', 1, 'Kutilmagan belgi: qator oxiri', 'Unexpected token: end of line'],
  ['x = 1 +;', 1, 'Kutilmagan belgi: qator oxiri', 'Unexpected token: end of line'],
  ['x = *', 1, 'Kutilmagan belgi: *', 'Unexpected token: *'],
  ['x = )', 1, 'Kutilmagan belgi: )', 'Unexpected token: )'],
  ['plot(close', 1, 'Kutilgan: )', 'Expected: )'],
  ['plot(close 1)', 1, 'Kutilgan: )', 'Expected: )'],
  ['x = (1 + 2', 1, 'Kutilgan: )', 'Expected: )'],
  ['plot(close)\nx = close[1', 2, 'Kutilgan: ]', 'Expected: ]'],
  ['x = 1 ? 2', 1, 'Kutilgan: :', 'Expected: :'],
  ['plot(foo)', 1, 'Nomaʼlum nom: foo', 'Unknown name: foo'],
  ['x = 1\nplot(1)\nx = y + 1', 3, 'Nomaʼlum nom: y', 'Unknown name: y'],
  ['plot(tr)', 1, 'Nomaʼlum nom: tr', 'Unknown name: tr'],
  ['plot(close)\nplot(foo(1))', 2, 'Nomaʼlum funksiya: foo()', 'Unknown function: foo()'],
  ['plot(toString(1))', 1, 'Nomaʼlum funksiya: toString()', 'Unknown function: toString()'],
  ['plot(na)', 1, 'plot() uchun qiymat kerak', 'plot() needs a value'],
  ['\nplot()', 2, 'plot() uchun qiymat kerak', 'plot() needs a value'],
  ['plot(title="x")', 1, 'plot() uchun qiymat kerak', 'plot() needs a value'],
  ['plot(sma(close, 0))', 1, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['plot(sma(close))', 1, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['plot(ema(close, -3))', 1, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['plot(rsi(close, 0.4))', 1, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['plot(wma(close, na))', 1, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['plot(highest())', 1, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['plot(atr("x"))', 1, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['n = input(0)\nplot(roc(close, n))', 2, 'Davr musbat butun son boʻlishi kerak', 'Length must be a positive integer'],
  ['plot(max())', 1, 'max() kamida bitta qiymat oladi', 'max() takes at least one value'],
  ['plot(1)\nx = avg()', 2, 'avg() kamida bitta qiymat oladi', 'avg() takes at least one value'],
];

test('every failure names its line and its cause, in Uzbek and in English', () => {
  for (const lang of ['uz', 'en']) {
    useLang(lang);
    for (const [src, line, uz, en] of CASES) {
      assert.deepEqual(failure(src), { message: lang === 'uz' ? uz : en, line, name: 'QZErr' }, `${lang}: ${src}`);
    }
  }
});

test('messages follow the page language at the moment of the failure', () => {
  const rows = [
    ['ru', 'plot(close,\n1)', 'Неожиданный символ: конец строки'],
    ['ru', 'plot(foo(1))', 'Неизвестная функция: foo()'],
    ['ru', 'plot(max())', 'max(): нужно хотя бы одно значение'],
    ['cyr', 'plot(foo(1))', 'Номаълум функсия: foo()'],
    ['cyr', 'plot(bar_Index)', 'Номаълум ном: bar_Index'],
    ['lat', 'plot(sma(close, 0))', 'Davr musbat butun son bölişi kerak'],
  ];
  for (const [lang, src, message] of rows) {
    useLang(lang);
    assert.equal(failure(src).message, message, `${lang}: ${src}`);
  }
});

test('the lexer and the parser raise the same error type alone', () => {
  assert.throws(() => qzLex('a = $'), (e) => e instanceof QZErr && e.line === 1 && e.message === 'Tushunarsiz belgi: $');
  assert.throws(() => qzParse('x = (1'), (e) => e instanceof QZErr && e.message === 'Kutilgan: )');
  assert.deepEqual({ ...new QZErr('m', 4) }, { name: 'QZErr', line: 4 });
  assert.equal(new QZErr('m', 4).message, 'm');
});

test('a nesting too deep for the stack is an error of its line in the page language, not a crash', () => {
  const deep = [
    ['brackets', `plot(close)\nx = ${'('.repeat(20000)}1${')'.repeat(20000)}`, 2],
    // Within the size bound: 60 KB.
    ['a long chain of operators', `plot(close)\n\nx = 1${'+1'.repeat(30000)}`, 3],
    ['calls in calls', `plot(close)\nx = ${'abs('.repeat(12000)}1${')'.repeat(12000)}`, 2],
  ];
  for (const [lang, message] of [['uz', 'Ifoda juda chuqur ichma-ich joylashgan'], ['en', 'The expression is nested too deeply'],
    ['ru', 'Выражение вложено слишком глубоко']]) {
    useLang(lang);
    for (const [what, src, line] of deep) assert.deepEqual(failure(src), { message, line, name: 'QZErr' }, `${lang}: ${what}`);
  }
});
