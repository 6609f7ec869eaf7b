/*
 * Restores the main window from minimised and focuses it, doing nothing when no main window
 * exists.
 */
#include "host/manifest/config.h"
#include "host/commands/command.h"

namespace tvk {

void second_launch(Platform& platform) {
  std::string_view main = config::kMainLabel;
  if (!platform.has_window(main)) return;
  platform.unminimize(main);
  platform.focus(main);
}

}  // namespace tvk
