/*
 * Lets the user pick a settings file through an open dialog and answers with its text or the read
 * error.
 */
#include "host/commands/command.h"
#include "host/commands/settings_file.h"

namespace tvk {

void open_file(CommandHost& host, const Call&, Then then) {
  after_dialog(host, settings_dialog(FileDialog::open), std::move(then), [](const ChosenFile& chosen) -> Answer {
    auto text = read_settings_text(chosen.path);
    if (!text.ok()) return fail(text.error());
    return Json(std::move(text.value()));
  });
}

}  // namespace tvk
