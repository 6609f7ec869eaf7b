// The layer's ties to the shell and the page: the command call, the translation hook, the
// release version and the text of a failure.

/** Whether the shell's bridge object is there; without it the page stays a plain web page. */
export const inShell = () => Boolean(window.__TVK__ && window.__TVK__.core);

/** Calls a native command; resolves with its JSON answer or rejects with its text as a string. */
export function inv(name, args = {}) {
  // The bridge already rejects with the bare text; an Error from elsewhere is flattened the same way.
  return window.__TVK__.core.invoke(name, args).catch((e) => {
    throw e instanceof Error ? e.message : e;
  });
}

/** The page's translation of a source text, or the text itself when the hook is missing or fails. */
export function tt(text) {
  try {
    return typeof window.__qzT === 'function' ? window.__qzT(text) : text;
  } catch {
    return text;
  }
}

/** The release version the version script set, "1.0.0" without it. */
export const versionOf = (marker) => (typeof marker === 'string' && marker ? marker : '1.0.0');

// The shell's own refusal, an Uzbek source text; every other error text is the system's and stays as it came.
export const SHELL_TEXTS = new Set(['Fayl juda katta']);

/** The text of a rejection or an exception (its `message` when it has one), the shell's own translated. */
export function errText(e) {
  const text = e && typeof e.message === 'string' ? e.message : String(e);
  return SHELL_TEXTS.has(text) ? tt(text) : text;
}

/** This release's version, fixed when the layer loads. */
export const VERSION = versionOf(globalThis.__QZ_DESK_VERSION);
