/*
 * Answers the update check with the newer version's text, null when there is none, or the
 * failure's message.
 */
#include "host/commands/command.h"
#include "host/commands/updater.h"

namespace tvk {

Answer update_check(CommandHost&, const Call&) {
  auto update = check_for_update(updater_settings());
  if (!update.ok()) return fail(update.error());
  if (!update.value()) return Json(nullptr);
  return Json(update.value()->version);
}

}  // namespace tvk
