// Web links of the page open in the system's default browser instead of inside the window.
import { inv, tt, errText } from './bridge.js';
import { say } from './toast.js';

const SECURE = 'https://';
const REASON_CHARS = 120;

/** The address without "https://" and without one trailing "/". */
export const shortLink = (href) => href.slice(SECURE.length).replace(/\/$/, '');

function openLink(e) {
  const link = e.target instanceof Element ? e.target.closest('a[href]') : null;
  if (!link) return;
  const href = link.getAttribute('href');
  if (!href.startsWith(SECURE)) return;
  e.preventDefault();
  e.stopPropagation();
  const short = shortLink(href);
  inv('open_url', { url: href }).then(
    () => say(`${tt('Brauzerda ochilmoqda')}: ${short}`),
    (err) => say(`${tt("Havolani ochib bo'lmadi")}: ${short} — ${errText(err).slice(0, REASON_CHARS)}`, true),
  );
}

/** Takes over clicks on https links, before the page's own click handling. */
export function startLinks() {
  document.addEventListener('click', openLink, true);
}
