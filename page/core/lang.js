// The rules of the five interface languages: the three Uzbek forms made from the source text by
// orthography and transliteration (protected terms untouched), and the dictionary lookup with
// templates for Russian and English. Pure: the symbols, dictionary and stored values come in.

/** Language codes with their document tag and their names in the language menus. */
export const LANG_DEFS = Object.freeze([
  { code: 'uz', html: 'uz-Latn', label: 'Oʻzbekcha (lotin)', btn: 'OʻZ' },
  { code: 'lat', html: 'uz-Latn', label: 'Özbekça (yangi lotin)', btn: 'ÖZ' },
  { code: 'cyr', html: 'uz-Cyrl', label: 'Ўзбекча (кирилл)', btn: 'ЎЗ' },
  { code: 'ru', html: 'ru', label: 'Русский', btn: 'RU' },
  { code: 'en', html: 'en', label: 'English', btn: 'EN' },
].map(Object.freeze));

export const LANG_CODES = Object.freeze(LANG_DEFS.map((d) => d.code));

/** Attributes translated beside the text nodes. */
export const ATTR = Object.freeze(['aria-label', 'placeholder', 'title']);

/** Apostrophe look-alikes that the Uzbek rules first turn into "'". */
export const APO = /[\u2018\u02BB\u2019\u0060]/g;

const PROT_NAMES = [
  'TELVAROK',
  'Click', 'Payme', 'MyID', 'Telegram',
];
const PROT_TAIL = [
  'Buy Stop Limit', 'Sell Stop Limit', 'Buy Limit', 'Sell Limit', 'Buy Stop', 'Sell Stop',
  'Dow Jones', 'Nasdaq', 'S&P 500',
  'Heikin Ashi', 'Bollinger', 'Keltner', 'Donchian', 'Ichimoku', 'Supertrend', 'MACD', 'RSI', 'ATR',
  'CCI', 'ADX', 'OBV', 'MFI', 'VWAP', 'SMA', 'EMA', 'WMA', 'SAR',
  'Apple', 'Microsoft', 'NVIDIA', 'Tesla', 'Amazon', 'Meta Platforms', 'Alphabet', 'Netflix', 'JPMorgan Chase',
];
const reEscape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The protected-terms pattern, members tried left to right; symbols go longest first. */
export function protPattern(symbols = []) {
  const bySize = [...symbols].sort((a, b) => b.length - a.length);
  const members = [
    ...PROT_NAMES.map(reEscape),
    'TradingView\\S*',
    ...PROT_TAIL.map(reEscape),
    ...bySize.map(reEscape),
    '#?QZ-[A-Z0-9-]+',
    '\\$\\d[\\d .,]*K?',
    '#\\d+',
  ];
  return new RegExp(members.join('|'), 'g');
}

/** Applies `fn` to the pieces between protected terms and puts the terms back unchanged. */
export function parts(s, prot, fn) {
  let out = '';
  let at = 0;
  for (const m of s.matchAll(prot)) {
    out += fn(s.slice(at, m.index)) + m[0];
    at = m.index + m[0].length;
  }
  return out + fn(s.slice(at));
}

const plainApostrophes = (s) => s.replace(APO, "'");

function latOldPiece(s) {
  return plainApostrophes(s).replace(/(?<=[OoGg])'/g, '\u02BB').replace(/'/g, '\u02BC');
}

const NEW_LETTERS = [["O'", 'Ö'], ["o'", 'ö'], ["G'", 'Ğ'], ["g'", 'ğ'], ['SH', 'Ş'], ['Sh', 'Ş'], ['sh', 'ş'],
  ['CH', 'Ç'], ['Ch', 'Ç'], ['ch', 'ç']];

function latNewPiece(s) {
  let out = plainApostrophes(s);
  for (const [from, to] of NEW_LETTERS) out = out.replaceAll(from, to);
  return out.replace(/'/g, '\u02BC');
}

/** Cyrillic letter of each Latin letter (lower case). */
export const CMAP = Object.freeze({
  a: 'а', b: 'б', c: 'с', d: 'д', e: 'е', f: 'ф', g: 'г', h: 'ҳ', i: 'и', j: 'ж', k: 'к', l: 'л', m: 'м',
  n: 'н', o: 'о', p: 'п', q: 'қ', r: 'р', s: 'с', t: 'т', u: 'у', v: 'в', w: 'в', x: 'х', y: 'й', z: 'з',
  "'": 'ъ',
});

/** Letter groups replaced before single letters, in this order. */
export const DIG = Object.freeze([["O'", 'Ў'], ["o'", 'ў'], ["G'", 'Ғ'], ["g'", 'ғ'], ['SH', 'Ш'], ['Sh', 'Ш'],
  ['sh', 'ш'], ['CH', 'Ч'], ['Ch', 'Ч'], ['ch', 'ч'], ['YO', 'Ё'], ['Yo', 'Ё'], ['yo', 'ё'], ['YU', 'Ю'], ['Yu', 'Ю'],
  ['yu', 'ю'], ['YA', 'Я'], ['Ya', 'Я'], ['ya', 'я'], ['YE', 'Е'], ['Ye', 'Е'], ['ye', 'е']]);

// A word-initial "e" is "э": after anything that is not a letter of either script nor "'".
const WORD_START_E = /(?<![A-Za-zА-Яа-яЁёЎўҒғҚқҲҳ'])[eE]/g;
const SUFFIXES = [['тсия', 'ция'], ['ТСИЯ', 'ЦИЯ'], ['тсион', 'цион']];

function cyrPiece(s) {
  let out = plainApostrophes(s);
  for (const [from, to] of DIG) out = out.replaceAll(from, to);
  out = out.replace(WORD_START_E, (e) => (e === 'e' ? 'э' : 'Э'));
  out = out.replace(/[A-Za-z']/g, (c) => {
    const lower = CMAP[c.toLowerCase()];
    return c === c.toLowerCase() ? lower : lower.toUpperCase();
  });
  for (const [from, to] of SUFFIXES) out = out.replaceAll(from, to);
  return out;
}

/** Older Latin orthography: Oʻchirish, Maʼlumotlar. */
export const latOld = (s, prot) => parts(s, prot, latOldPiece);
/** Newer Latin letters: Böş marja. */
export const latNew = (s, prot) => parts(s, prot, latNewPiece);
/** Uzbek Cyrillic: Тўлиқ экран. */
export const cyr = (s, prot) => parts(s, prot, cyrPiece);

const PLACEHOLDER = /\{(\d)\}/g;

/** The numbers of a text's placeholders, in the order they stand. */
export function placeholders(text) {
  return [...text.matchAll(PLACEHOLDER)].map((m) => Number(m[1]));
}

/** A pattern matching a whole one-line text that reads like the source template. */
export function templatePattern(src) {
  const body = src.split(/\{[0-4]\}/).map(reEscape).join('(.+?)');
  return new RegExp(`^${body}$`);
}

// How much fixed text a template holds: the more, the more specific it is.
const fixedLength = (src) => src.replace(/\{[0-4]\}/g, '').length;

/**
 * Splits the dictionary into the plain maps RU and EN and the template list PAT, most specific
 * template first (most fixed text; dictionary order among equals), so that "Order #{0} {1}" never
 * takes a text that "Order #{0} bajarilmadi: {1}" reads in full.
 */
export function splitDict(dict) {
  const RU = new Map();
  const EN = new Map();
  const rows = [];
  for (const [src, [ru, en]] of dict) {
    if (src.includes('{0}')) rows.push({ src, row: [templatePattern(src), ru, en] });
    else {
      RU.set(src, ru);
      EN.set(src, en);
    }
  }
  rows.sort((a, b) => fixedLength(b.src) - fixedLength(a.src));
  return { RU, EN, PAT: rows.map((r) => r.row) };
}

// Longer than any message the templates read: matching such a text against them would cost time
// in the cube of its length (a title of spaces and dashes), so it stands as written.
const TEMPLATE_TEXT_MAX = 500;

/** Dictionary lookup over D (ix 0 Russian, 1 English): exact text first, then the templates. */
export function dictF(D, ix, PAT) {
  function look(s) {
    const key = s.trim().replace(/\s+/g, ' ');
    if (!key) return s;
    const found = D.has(key) ? D.get(key) : key.length <= TEMPLATE_TEXT_MAX ? viaTemplate(key) : undefined;
    if (found === undefined) return s;
    return s.match(/^\s*/)[0] + found + s.match(/\s*$/)[0];
  }
  function viaTemplate(key) {
    for (const row of PAT) {
      const m = key.match(row[0]);
      if (!m) continue;
      // The n-th placeholder of the source, by position, fills "{n}" of the translation.
      return row[1 + ix].replace(PLACEHOLDER, (all, n) => (m[Number(n) + 1] === undefined ? all : look(m[Number(n) + 1])));
    }
    return undefined;
  }
  return look;
}

/** Replaces each "{n}" with the n-th argument as given; a missing argument leaves "{n}". */
export function fill(tpl, args) {
  return tpl.replace(PLACEHOLDER, (all, n) => (args[n] === undefined ? all : String(args[n])));
}

const MON = Object.freeze({
  lat: ['Yan', 'Fev', 'Mar', 'Apr', 'May', 'Iyun', 'Iyul', 'Avg', 'Sen', 'Okt', 'Noy', 'Dek'],
  ru: ['Янв', 'Фев', 'Мар', 'Апр', 'Май', 'Июн', 'Июл', 'Авг', 'Сен', 'Окт', 'Ноя', 'Дек'],
  en: ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'],
});

/** Month abbreviation (0 = January) in a language. */
export function monthName(lang, i, prot) {
  if (lang === 'ru' || lang === 'en') return MON[lang][i];
  return lang === 'cyr' ? cyr(MON.lat[i], prot) : MON.lat[i];
}

/**
 * The language at start from the stored "qzlang" and "qzlv": an old "lat" (before marker "2") meant
 * the older Latin orthography, so it starts as "uz" and `rewrite` asks to store "uz" in its place.
 */
export function startLang(stored, version) {
  if (!LANG_CODES.includes(stored)) return { lang: 'uz', rewrite: null };
  if (stored === 'lat' && version !== '2') return { lang: 'uz', rewrite: 'uz' };
  return { lang: stored, rewrite: null };
}
