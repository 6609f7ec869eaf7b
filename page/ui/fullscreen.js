// Full screen of the whole document, from the top bar's button.
import { toast } from '../core/dom.js';
import { t } from '../core/i18n.js';

function refused() {
  toast(t("Brauzer to'liq ekranga ruxsat bermadi"), true);
}

/** Leaves full screen, or asks for it; a refusal, at once or reported later, says so. */
export function fullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen?.().catch(() => {});
    return;
  }
  try {
    document.documentElement.requestFullscreen().catch(refused);
  } catch {
    refused();
  }
}
