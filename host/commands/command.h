// One command call and what a command runs against.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "host/commands/platform.h"
#include "host/shell/responder.h"

namespace tvk {

struct Call {
  std::string name;
  Json args;           // an object; members a command does not read are ignored
  std::string window;  // label of the calling window
};

struct CommandHost {
  explicit CommandHost(Platform& p) : platform(p) {}
  Platform& platform;
  std::atomic<uint64_t> next_window_number{1};
};

// A command reads its arguments, does its work and gives a value or an error text.
using CommandFn = Answer (*)(CommandHost&, const Call&);

Answer new_window(CommandHost&, const Call&);
Answer save_file(CommandHost&, const Call&);
Answer open_file(CommandHost&, const Call&);
Answer update_check(CommandHost&, const Call&);
Answer update_install(CommandHost&, const Call&);
Answer notify(CommandHost&, const Call&);
Answer open_url(CommandHost&, const Call&);
Answer win_minimize(CommandHost&, const Call&);
Answer win_toggle_max(CommandHost&, const Call&);
Answer win_close(CommandHost&, const Call&);
Answer win_fullscreen(CommandHost&, const Call&);

// Brings "main" back when the program is started a second time; arguments are ignored.
void second_launch(Platform& platform);

}  // namespace tvk
