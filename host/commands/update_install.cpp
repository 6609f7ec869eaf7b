#include <future>

#include "host/commands/command.h"
#include "host/commands/updater.h"

namespace tvk {

namespace {

// The program is ending under this task; its call is never answered.
[[noreturn]] void wait_for_the_end() {
  std::promise<void> never;
  never.get_future().wait();
  std::abort();  // unreachable: nothing fulfils the promise
}

}  // namespace

Answer update_install(CommandHost& host, const Call&) {
  const UpdaterSettings& settings = updater_settings();
  auto update = check_for_update(settings);
  if (!update.ok()) return fail(update.error());
  if (!update.value()) return Json(nullptr);
  auto installer = fetch_installer(settings, update.value()->release);
  if (!installer.ok()) return fail(installer.error());
  std::string error = host.platform.start_program(installer.value().string(), {"--" + settings.install_mode});
  if (!error.empty()) return fail(error);
  host.platform.end_program();
  wait_for_the_end();
}

}  // namespace tvk
