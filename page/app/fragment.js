// The address fragment "#s=" + symbol with which a further window opens on one instrument.
import { isSym } from '../market/instruments.js';

/** The instrument the fragment names: exactly "#s=" and capitals or digits, a known symbol; else null. */
export function fragSym(hash) {
  const m = /^#s=([A-Z0-9]+)$/.exec(String(hash));
  return m && isSym(m[1]) ? m[1] : null;
}
