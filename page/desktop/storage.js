// The shell could not make the web view's data folder (a plain file stands in its place, say): the
// storage of this run lives in memory only, and the page says so, naming the folder, once it stands.
import { afterFirstPaint } from '../core/first-paint.js';
import { say } from './toast.js';
import { tt } from './bridge.js';

export function startStorageNotice() {
  const folder = window.__tvkUnsavedData;
  if (typeof folder !== 'string') return;
  afterFirstPaint(() => {
    const text = `${tt("Ma'lumotlar papkasini ochib bo'lmadi: bu seansda hech narsa saqlanmaydi")}: ${folder}`;
    say(text, true);
    window.__t?.log?.(text, true);
  });
}
