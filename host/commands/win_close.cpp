/*
 * Closes the window the call came from and answers null.
 */
#include "host/commands/command.h"

namespace tvk {

Answer win_close(CommandHost& host, const Call& call) {
  host.platform.close(call.window);
  return Json(nullptr);
}

}  // namespace tvk
