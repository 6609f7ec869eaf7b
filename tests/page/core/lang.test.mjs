import { test } from 'node:test';
import assert from 'node:assert/strict';
import { provide } from '../../../page/core/hooks.js';
import { t, fm, mon, useLang, LANGS, LANG } from '../../../page/core/i18n.js';
import { startLang, protPattern, cyr, latNew, dictF, splitDict } from '../../../page/core/lang.js';

const SYMBOLS = ['EURUSD', 'XAUUSD', 'US30', 'NAS100', 'SPX500', 'AAPL', 'AMD', 'META'];
let symbols = SYMBOLS;
provide({ instrumentKeys: () => symbols });

const CODES = ['uz', 'lat', 'cyr', 'ru', 'en'];
function inEach(fn) {
  const out = CODES.map((c) => (useLang(c), fn()));
  useLang('uz');
  return out;
}

// Each row: a source text and what `t` shows in uz, lat, cyr, ru, en.
const T_CASES = [
  ["To'liq ekran", ['Toʻliq ekran', 'Töliq ekran', 'Тўлиқ экран', 'Полный экран', 'Fullscreen']],
  ['To’liq ekran', ['Toʻliq ekran', 'Töliq ekran', 'Тўлиқ экран', 'To’liq ekran', 'To’liq ekran']],
  ["Bo'sh marja", ['Boʻsh marja', 'Böş marja', 'Бўш маржа', 'Свободная маржа', 'Free margin']],
  ['Ma`lumotlar', ['Maʼlumotlar', 'Maʼlumotlar', 'Маълумотлар', 'Ma`lumotlar', 'Ma`lumotlar']],
  ["Ma'lumotlar", ['Maʼlumotlar', 'Maʼlumotlar', 'Маълумотлар', 'Данные', 'Data']],
  ["G'arb CHorshanba", ['Gʻarb CHorshanba', 'Ğarb Çorşanba', 'Ғарб Чоршанба', "G'arb CHorshanba", "G'arb CHorshanba"]],
  ['Savdo terminali', ['Savdo terminali', 'Savdo terminali', 'Савдо терминали', 'Торговый терминал', 'Trading terminal']],
  ["Eksponensial sirpanuvchi o'rtacha", ['Eksponensial sirpanuvchi oʻrtacha', 'Eksponensial sirpanuvçi örtaça',
    'Экспоненсиал сирпанувчи ўртача', 'Экспоненциальная скользящая средняя', 'Exponential Moving Average']],
  ['Simulyatsiya oqimi', ['Simulyatsiya oqimi', 'Simulyatsiya oqimi', 'Симуляция оқими', 'Симулированный поток', 'Simulated feed']],
  ['Hajm', ['Hajm', 'Hajm', 'Ҳажм', 'Объём', 'Volume']],
  ['Yevro / AQSh dollari', ['Yevro / AQSh dollari', 'Yevro / AQŞ dollari', 'Евро / АҚШ доллари', 'Евро / Доллар США', 'Euro / US Dollar']],
  ["Yo'l", ['Yoʻl', 'Yöl', 'Йўл', 'Путь', 'Path']],
  ['Buy Stop Limit RSI XAUUSD $100 000 lik #884100 uchun',
    ['Buy Stop Limit RSI XAUUSD $100 000 lik #884100 uchun', 'Buy Stop Limit RSI XAUUSD $100 000 lik #884100 uçun',
      'Buy Stop Limit RSI XAUUSD $100 000 лик #884100 учун', 'Buy Stop Limit RSI XAUUSD $100 000 lik #884100 uchun',
      'Buy Stop Limit RSI XAUUSD $100 000 lik #884100 uchun']],
  ['TELVAROK hisob QZ-77A1 TradingView/ch EMA chiziq', ['TELVAROK hisob QZ-77A1 TradingView/ch EMA chiziq',
    'TELVAROK hisob QZ-77A1 TradingView/ch EMA çiziq', 'TELVAROK ҳисоб QZ-77A1 TradingView/ch EMA чизиқ',
    'TELVAROK hisob QZ-77A1 TradingView/ch EMA chiziq', 'TELVAROK hisob QZ-77A1 TradingView/ch EMA chiziq']],
  ['Signal: XAUUSD 2400 darajasiga yetdi', ['Signal: XAUUSD 2400 darajasiga yetdi', 'Signal: XAUUSD 2400 darajasiga yetdi',
    'Сигнал: XAUUSD 2400 даражасига етди', 'Алерт: XAUUSD достиг 2400', 'Alert: XAUUSD reached 2400']],
  ['Balans · Marja', ['Balans · Marja', 'Balans · Marja', 'Баланс · Маржа', 'Баланс · Маржа', 'Balance · Margin']],
  [' Balans ', [' Balans ', ' Balans ', ' Баланс ', ' Баланс ', ' Balance ']],
  ['Order #7 Marja yetarli emas: kerak $10.00, bo\'sh $2.50.', ['Order #7 Marja yetarli emas: kerak $10.00, boʻsh $2.50.',
    'Order #7 Marja yetarli emas: kerak $10.00, böş $2.50.', 'Ордер #7 Маржа етарли эмас: керак $10.00, бўш $2.50.',
    'Ордер #7 Недостаточно маржи: нужно $10.00, свободно $2.50.', 'Order #7 Not enough margin: need $10.00, free $2.50.']],
  ['Ishlamaydigan matn', ['Ishlamaydigan matn', 'Işlamaydigan matn', 'Ишламайдиган матн', 'Ishlamaydigan matn', 'Ishlamaydigan matn']],
  ['', ['', '', '', '', '']],
];

test('t across the five languages', () => {
  for (const [src, want] of T_CASES) assert.deepEqual(inEach(() => t(src)), want, JSON.stringify(src));
  assert.equal(LANG, 'uz');
});

test('fm: dictionary template by exact key in ru/en, Uzbek rules on the template only, arguments untouched', () => {
  const cases = [
    [["Order #{0} bajarilmadi: {1}", 12, "Bo'sh"], ['Order #12 bajarilmadi: Bo\'sh', 'Order #12 bajarilmadi: Bo\'sh',
      'Ордер #12 бажарилмади: Bo\'sh', 'Ордер #12 не исполнен: Bo\'sh', 'Order #12 not filled: Bo\'sh']],
    [['Signal: {0} {1} darajasiga yetdi', 'EURUSD', '1.1000'], ['Signal: EURUSD 1.1000 darajasiga yetdi',
      'Signal: EURUSD 1.1000 darajasiga yetdi', 'Сигнал: EURUSD 1.1000 даражасига етди', 'Алерт: EURUSD достиг 1.1000',
      'Alert: EURUSD reached 1.1000']],
    [['{0} kun {1} soat', 2, 5], ['2 kun 5 soat', '2 kun 5 soat', '2 кун 5 соат', '2 дн. 5 ч', '2d 5h']],
    [['Yangi matn {0}', 'x'], ['Yangi matn x', 'Yangi matn x', 'Янги матн x', 'Yangi matn x', 'Yangi matn x']],
    [[' {0} punkt', 3], [' 3 punkt', ' 3 punkt', ' 3 пункт', ' {0} punkt'.replace('{0}', 3), ' 3 punkt']],
  ];
  for (const [args, want] of cases) assert.deepEqual(inEach(() => fm(...args)), want, args[0]);
  assert.equal(fm('{0} · {1}', 'a'), 'a · {1}', 'a missing argument leaves its placeholder');
});

test('a text asked for again follows the language and the instruments of the moment', () => {
  const src = "ZARUSD chiziq bo'yicha";
  const tpl = "{0}: ZARUSD chiziq bo'yicha";
  const cases = [
    ['cyr', SYMBOLS, 'ЗАРУСД чизиқ бўйича'],
    ['cyr', [...SYMBOLS, 'ZARUSD'], 'ZARUSD чизиқ бўйича'],
    ['lat', [...SYMBOLS, 'ZARUSD'], 'ZARUSD çiziq böyiça'],
    ['uz', [...SYMBOLS, 'ZARUSD'], 'ZARUSD chiziq boʻyicha'],
    ['cyr', SYMBOLS, 'ЗАРУСД чизиқ бўйича'],
  ];
  try {
    for (const [code, keys, want] of cases) {
      symbols = keys;
      useLang(code);
      // Twice each: the second answer comes from what the first one made.
      for (let i = 0; i < 2; i++) {
        assert.equal(t(src), want, `${code} with ${keys.length} symbols`);
        assert.equal(fm(tpl, 'x'), `x: ${want}`, `${code} template with ${keys.length} symbols`);
      }
    }
  } finally {
    symbols = SYMBOLS;
    useLang('uz');
  }
});

test('dictionary lookup: most specific template wins, pieces looked up again, shortest placeholders', () => {
  const { RU, EN, PAT } = splitDict(new Map([
    ['Order #{0} {1}', ['Ордер #{0} {1}', 'Order #{0} {1}']],
    ['Order #{0} bajarilmadi: {1}', ['Ордер #{0} не исполнен: {1}', 'Order #{0} not filled: {1}']],
    ['{0} va {1}', ['{0} и {1}', '{0} and {1}']],
    ['Balans', ['Баланс', 'Balance']],
    ['Marja', ['Маржа', 'Margin']],
  ]));
  const en = dictF(EN, 1, PAT);
  const ru = dictF(RU, 0, PAT);
  assert.equal(en('Order #5 bajarilmadi: Balans'), 'Order #5 not filled: Balance', 'the template with more fixed text');
  assert.equal(ru('Order #5 bajarilmadi: Balans'), 'Ордер #5 не исполнен: Баланс');
  assert.equal(en('Order #5 Balans'), 'Order #5 Balance', 'the general one takes the rest');
  assert.equal(ru('Balans va Marja va Balans'), 'Баланс и Маржа и Баланс', 'the shortest first piece, the rest again');
  assert.equal(en('  Balans\n  va   Marja '), '  Balance and Margin ', 'inner white space folded, ends kept');
  assert.equal(en('Balans\nva Marja'), 'Balance and Margin', 'the key folds the line break before matching');
  assert.equal(en('   '), '   ');
});

test('dictionary lookup: a text longer than any message is read by no template', () => {
  const { EN, PAT } = splitDict(new Map([
    ['{0} {1} {2} @ {3} — ochildi #{4}', ['{0} {1} {2} @ {3} — открыт #{4}', '{0} {1} {2} @ {3} — opened #{4}']],
    ['Balans', ['Баланс', 'Balance']],
  ]));
  const en = dictF(EN, 1, PAT);
  const filled = (name) => `Buy 0.10 ${name} @ 1.1 — ochildi #5`;
  assert.equal(en(filled('x'.repeat(400))), `Buy 0.10 ${'x'.repeat(400)} @ 1.1 — opened #5`);
  // Such a text costs every template time in the cube of its length: it stands as written.
  const long = filled('— '.repeat(2000));
  assert.equal(en(long), long);
  assert.equal(en(' Balans '), ' Balance ', 'exact lookups as before');
});

test('Cyrillic rules: groups in order, word-initial e, suffix fixes, case kept', () => {
  const prot = protPattern([]);
  const cases = [
    ["Yo'l", 'Йўл'], ['yo', 'ё'], ['YOZ', 'ЁЗ'], ['Yuqori', 'Юқори'], ['YA', 'Я'], ['Yelka', 'Елка'],
    ['(eng) Eski', '(энг) Эски'], ['mel', 'мел'], ["ma'no", 'маъно'], ['Natsional', 'Национал'],
    ['SIMULYATSIYA', 'СИМУЛЯЦИЯ'], ['wx', 'вх'], ['qoc', 'қос'], ['ше e', 'ше э'], ['Ўe', 'Ўе'],
  ];
  for (const [src, want] of cases) assert.equal(cyr(src, prot), want, src);
  assert.equal(latNew('AQSh SHahar Choy', prot), 'AQŞ Şahar Çoy');
});

test('protected terms: earliest member wins at a position, longest symbol first', () => {
  const prot = protPattern(['US30', 'US300', 'EURUSD']);
  const pieces = (s) => [...s.matchAll(prot)].map((m) => m[0]);
  assert.deepEqual(pieces('US300 va US30'), ['US300', 'US30']);
  assert.deepEqual(pieces('Buy Stop Limit Buy Stop Sell Limit'), ['Buy Stop Limit', 'Buy Stop', 'Sell Limit']);
  assert.deepEqual(pieces('$1 234.50K #12 #QZ-A1 QZ-9'), ['$1 234.50K', '#12', '#QZ-A1', 'QZ-9']);
  assert.deepEqual(pieces('S&P 500 Dow Jones Meta Platforms'), ['S&P 500', 'Dow Jones', 'Meta Platforms']);
  assert.deepEqual(pieces('rsi Rsi'), [], 'case-sensitive');
});

test('mon and the language table', () => {
  assert.deepEqual(inEach(() => mon(5)), ['Iyun', 'Iyun', 'Июн', 'Июн', 'Jun']);
  assert.deepEqual(inEach(() => mon(10)), ['Noy', 'Noy', 'Ной', 'Ноя', 'Nov']);
  assert.deepEqual(Object.keys(LANGS), CODES);
  assert.deepEqual(Object.values(LANGS).map((l) => l.html), ['uz-Latn', 'uz-Latn', 'uz-Cyrl', 'ru', 'en']);
  assert.equal(useLang('xx'), false);
  assert.equal(LANG, 'uz');
});

test('start language from the stored code and its version marker', () => {
  const cases = [
    [[null, null], { lang: 'uz', rewrite: null }],
    [['lat', null], { lang: 'uz', rewrite: 'uz' }],
    [['lat', '1'], { lang: 'uz', rewrite: 'uz' }],
    [['lat', '2'], { lang: 'lat', rewrite: null }],
    [['cyr', null], { lang: 'cyr', rewrite: null }],
    [['en', '2'], { lang: 'en', rewrite: null }],
    [['EN', '2'], { lang: 'uz', rewrite: null }],
    [['"ru"', '2'], { lang: 'uz', rewrite: null }],
  ];
  for (const [[stored, version], want] of cases) assert.deepEqual(startLang(stored, version), want, `${stored}/${version}`);
});
