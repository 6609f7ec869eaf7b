// The maker's web site: its domain is a setting of the page build; node tests and unbundled use
// fall back to its default.

/** The maker's domain. */
export const SITE = typeof TVK_DOMAIN === 'string' ? TVK_DOMAIN : 'telvarok.example';

/** An address on the maker's site: `siteUrl('kabinet/')` → "https://<domain>/kabinet/". */
export const siteUrl = (path = '') => `https://${SITE}/${path}`;
