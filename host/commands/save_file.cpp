/*
 * Reads a name and content and refuses oversized content before any dialog opens. It then writes
 * the content to the path chosen in a save dialog and answers with the chosen file's display text.
 */
#include "host/commands/args.h"
#include "host/commands/settings_file.h"

namespace tvk {

void save_file(CommandHost& host, const Call& call, Then then) {
  auto name = read_text(call, "name");
  if (!name.ok()) return then(fail(name.error()));
  auto content = read_text(call, "content");
  if (!content.ok()) return then(fail(content.error()));
  if (content.value().size() > kMaxFileSize) return then(fail(std::string(kTooLarge)));
  // The content is held in a shared pointer so that copies of the callback share one string.
  auto text = std::make_shared<std::string>(std::move(content.value()));
  after_dialog(host, settings_dialog(FileDialog::save, name.value()), std::move(then),
               [&platform = host.platform, text](const ChosenFile& chosen) -> Answer {
                 if (std::string error = platform.write_file(chosen.path, *text); !error.empty()) return fail(error);
                 return Json(chosen.display);
               });
}

}  // namespace tvk
