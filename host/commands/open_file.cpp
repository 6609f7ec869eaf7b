#include "host/commands/command.h"
#include "host/commands/settings_file.h"

namespace tvk {

Answer open_file(CommandHost& host, const Call&) {
  auto chosen = host.platform.choose_file(settings_dialog(FileDialog::open));
  if (!chosen.ok()) return fail(chosen.error());
  if (!chosen.value()) return Json(nullptr);
  auto text = read_settings_text(chosen.value()->path);
  if (!text.ok()) return fail(text.error());
  return Json(std::move(text.value()));
}

}  // namespace tvk
