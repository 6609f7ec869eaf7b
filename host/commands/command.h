// One command call and what a command runs against.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "host/shell/platform.h"

namespace tvk {

struct Call {
  std::string name;
  Json args;           // an object; members a command does not read are ignored
  std::string window;  // label of the calling window
};

struct CommandHost {
  CommandHost(Platform& p, Tasks& t) : platform(p), tasks(t) {}
  Platform& platform;
  Tasks& tasks;  // where work that may take long goes, off the main thread
  std::atomic<uint64_t> next_window_number{1};
};

// A command reads its arguments, does its work and gives a value or an error text.
using CommandFn = Answer (*)(CommandHost&, const Call&);
// A command whose answer waits for a system service (a dialog, the notification service): it
// returns at once and gives its answer to `then` later, once, from any thread.
using Then = std::function<void(Answer)>;
using LaterFn = void (*)(CommandHost&, const Call&, Then then);

Answer new_window(CommandHost&, const Call&);
void save_file(CommandHost&, const Call&, Then);
void open_file(CommandHost&, const Call&, Then);
Answer update_check(CommandHost&, const Call&);
Answer update_install(CommandHost&, const Call&);
void notify(CommandHost&, const Call&, Then);
Answer open_url(CommandHost&, const Call&);
Answer win_minimize(CommandHost&, const Call&);
Answer win_toggle_max(CommandHost&, const Call&);
Answer win_close(CommandHost&, const Call&);
Answer win_fullscreen(CommandHost&, const Call&);

// Brings "main" back when the program is started a second time; arguments are ignored.
void second_launch(Platform& platform);

}  // namespace tvk
