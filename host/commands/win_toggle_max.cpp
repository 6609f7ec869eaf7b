/*
 * Maximises the calling window when it is not maximised, restores it otherwise, and answers null.
 */
#include "host/commands/command.h"

namespace tvk {

Answer win_toggle_max(CommandHost& host, const Call& call) {
  Platform& p = host.platform;
  p.set_maximized(call.window, !p.is_maximized(call.window));
  return Json(nullptr);
}

}  // namespace tvk
