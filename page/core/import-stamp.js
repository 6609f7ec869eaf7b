// A settings import in one window rewrites the shared storage and, once the file's entries are in
// it, leaves a new stamp under `IMPORTED_KEY`. A window that read its account and layout before that
// stamp holds older ones in memory: it writes none of them again and reloads on the imported ones.

/**
 * The importer's last write, a new time at each import: the other windows then reload on the
 * imported settings. Never in the settings file.
 */
export const IMPORTED_KEY = 'qzd_imported';

function storedStamp() {
  try {
    return globalThis.localStorage?.getItem(IMPORTED_KEY) ?? null;
  } catch {
    return null;
  }
}

// The page script and the desktop layer are built apart, each with its own copy of this module:
// the stamp is the one the first of them found, the page script, before it read the stored state.
const startStamp = () => {
  if (!('__tvkImportStamp' in globalThis)) globalThis.__tvkImportStamp = storedStamp();
  return globalThis.__tvkImportStamp;
};
startStamp();

/** Whether another window imported settings after this one read its stored state. */
export const importedSinceStart = () => storedStamp() !== startStamp();
