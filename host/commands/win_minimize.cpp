/*
 * Minimises the window the call came from and answers null.
 */
#include "host/commands/command.h"

namespace tvk {

Answer win_minimize(CommandHost& host, const Call& call) {
  host.platform.minimize(call.window);
  return Json(nullptr);
}

}  // namespace tvk
