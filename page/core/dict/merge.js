// Joins the dictionary files into one ordered map. The first file to give a text keeps it; every
// repeat is listed so that the dictionary test can name both files.

/** `files`: file name → { source: { ru, en } }, in dictionary order. */
export function mergeDict(files) {
  const TR = new Map();
  const from = new Map();
  const DUPLICATES = [];
  for (const [file, entries] of Object.entries(files)) {
    for (const [src, { ru, en } = {}] of Object.entries(entries)) {
      if (TR.has(src)) {
        DUPLICATES.push({ key: src, files: [from.get(src), file] });
        continue;
      }
      TR.set(src, [ru, en]);
      from.set(src, file);
    }
  }
  return { TR, DUPLICATES };
}
