// The sample scripts of the editor, [name, text] in menu order, and the text a new script starts
// with. Names are source texts shown translated; the texts stand as written.

const lines = (...rows) => rows.join('\n');

export const QZT = Object.freeze([
  ['Ikki EMA kesishuvi', lines(
    'indicator("Ikki EMA", pane=false)',
    'fast = input(9, "Tez EMA")',
    'slow = input(21, "Sekin EMA")',
    'plot(ema(close, fast), "Tez", color=#2BD07B)',
    'plot(ema(close, slow), "Sekin", color=#D9735A, width=2)',
  )],
  ['RSI darajalari', lines(
    'indicator("Mening RSI", pane=true)',
    'len = input(14, "Davr")',
    'r = rsi(close, len)',
    'plot(r, "RSI", color=#B57CF2)',
    'hline(70)',
    'hline(30)',
  )],
  ['Hajm portlashi', lines(
    'indicator("Hajm nisbati", pane=true)',
    'n = input(20, "Davr")',
    'k = volume / sma(volume, n)',
    'plot(k, "Nisbat", style="hist")',
    'hline(2)',
  )],
  ['Narx kanali', lines(
    'indicator("Narx kanali", pane=false)',
    'n = input(30, "Davr")',
    'up = highest(high, n)',
    'dn = lowest(low, n)',
    'plot(up, "Yuqori", color=#4E8BF5)',
    'plot(dn, "Pastki", color=#4E8BF5)',
    'plot((up + dn) / 2, "O\'rta", color=#F2A541)',
  )],
  ["MACD (o'zim yozgan)", lines(
    'indicator("Mening MACD", pane=true)',
    'f = input(12, "Tez")',
    's = input(26, "Sekin")',
    'g = input(9, "Signal")',
    'm = ema(close, f) - ema(close, s)',
    'sig = ema(m, g)',
    'plot(m - sig, "Gistogramma", style="hist")',
    'plot(m, "MACD", color=#4E8BF5)',
    'plot(sig, "Signal", color=#F2A541)',
    'hline(0)',
  )],
].map(Object.freeze));

/** The text the New button puts into the editor. */
export const NEW_SCRIPT = lines(
  'indicator("Yangi skript", pane=false)',
  'n = input(20, "Davr")',
  'plot(sma(close, n), "O\'rtacha")',
);
