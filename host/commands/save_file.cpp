#include "host/commands/args.h"
#include "host/commands/settings_file.h"
#include "host/shell/write_whole.h"

namespace tvk {

Answer save_file(CommandHost& host, const Call& call) {
  auto name = read_text(call, "name");
  if (!name.ok()) return fail(name.error());
  auto content = read_text(call, "content");
  if (!content.ok()) return fail(content.error());
  if (content.value().size() > kMaxFileSize) return fail(std::string(kTooLarge));
  auto chosen = host.platform.choose_file(settings_dialog(FileDialog::save, name.value()));
  if (!chosen.ok()) return fail(chosen.error());
  if (!chosen.value()) return Json(nullptr);
  if (std::string error = write_whole(chosen.value()->path, content.value()); !error.empty()) return fail(error);
  return Json(chosen.value()->display);
}

}  // namespace tvk
