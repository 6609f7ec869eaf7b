/*
 * Flips the calling window's fullscreen state, reading the current state first, and answers null.
 */
#include "host/commands/command.h"

namespace tvk {

Answer win_fullscreen(CommandHost& host, const Call& call) {
  Platform& p = host.platform;
  p.set_fullscreen(call.window, !p.is_fullscreen(call.window));
  return Json(nullptr);
}

}  // namespace tvk
