// TELVAROK Terminal: the desktop program that hosts the embedded terminal page.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtk/gtk.h>
#include <pthread.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "host/manifest/config.h"
#include "host/commands/command.h"
#include "host/commands/dispatcher.h"
#include "host/shell/app_context.h"
#include "host/shell/shell.h"
#include "host/shell/single_instance.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailed = 101;
constexpr size_t kContextStack = 8 * 1024 * 1024;
constexpr const char* kAutomationSwitch = "--automation";

int failed_to_start(const std::string& reason) {
  std::fprintf(stderr, "%s ishga tushmadi: %s\n", tvk::config::kProductName.data(), reason.c_str());
  return kExitFailed;
}

void* build_context(void*) {
  try {
    return new tvk::AppContext{tvk::permissions::resolved_set(), tvk::embedded_pages()};
  } catch (...) {
    return nullptr;
  }
}

// The context is built on a thread of its own with an 8 MiB stack; the entry waits for it.
tvk::AppContext* context_on_thread() {
  pthread_attr_t attr;
  pthread_t thread;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, kContextStack);
  bool started = pthread_create(&thread, &attr, build_context, nullptr) == 0;
  pthread_attr_destroy(&attr);
  if (!started) {
    std::fprintf(stderr, "the application context thread could not be created\n");
    std::exit(kExitFailed);
  }
  pthread_setname_np(thread, "app-context");
  void* context = nullptr;
  pthread_join(thread, &context);
  return static_cast<tvk::AppContext*>(context);
}

tvk::Handover this_start(int argc, char** argv) {
  tvk::Handover h;
  if (char* cwd = g_get_current_dir()) {
    h.folder = cwd;
    g_free(cwd);
  }
  for (int i = 1; i < argc; ++i) h.args.emplace_back(argv[i]);
  return h;
}

}  // namespace

int main(int argc, char** argv) {
  // 1. What the command line asks for: only whether a WebDriver session may drive us.
  tvk::ShellOptions options;
  for (int i = 1; i < argc; ++i) options.automation |= std::strcmp(argv[i], kAutomationSwitch) == 0;

  // 2. The application context: permission set and page table.
  tvk::AppContext* context = context_on_thread();
  if (!context) {
    std::fprintf(stderr, "building the application context failed\n");
    return kExitFailed;
  }

  // 3. Single instance first: a second start hands over and ends before any window exists.
  tvk::SingleInstance instance;
  auto place = tvk::SingleInstance::place(tvk::config::kIdentifier);
  if (!place.ok()) return failed_to_start(place.error());
  auto role = instance.claim(place.value(), this_start(argc, argv));
  if (!role.ok()) return failed_to_start(role.error());
  if (role.value() == tvk::SingleInstance::Role::handed_over) return kExitOk;

  // 4. The display and the shell.
  if (!gtk_init_check(&argc, &argv)) {
    const char* display = g_getenv("DISPLAY");
    return failed_to_start(std::string("cannot open the display") + (display ? std::string(" ") + display : ""));
  }
  auto shell = tvk::Shell::start(*context, options);
  if (!shell.ok()) return failed_to_start(shell.error());
  tvk::Shell& running = *shell.value();

  // 5. The commands, which run against the shell and answer the page's calls through it; then the
  // main window.
  tvk::CommandHost host(running, running.tasks());
  tvk::Dispatcher commands(host);
  running.answer_calls_with(commands);
  if (std::string error = running.open_main_window(); !error.empty()) return failed_to_start(error);
  instance.listen([&running](tvk::Handover) { tvk::second_launch(running); });

  // 6. The event loop until the last window closes; the window states are written after it.
  running.run();

  // 7. Queued tasks would run against the commands and the shell, which go as main returns: they
  // are dropped. A task still running after a grace ends with the process, here, before anything
  // it may use is destroyed.
  if (!running.end_tasks()) {
    std::fflush(nullptr);
    std::_Exit(kExitOk);
  }
  return kExitOk;
}
