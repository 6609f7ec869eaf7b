// The application's command dispatcher: the eleven commands, matched exactly by name.
#pragma once

#include <span>
#include <string_view>

#include "host/commands/command.h"
#include "host/shell/task_pool.h"

namespace tvk {

enum class Runs { now, as_task };

struct CommandRow {
  std::string_view name;
  Runs runs;
  CommandFn fn;
};

std::span<const CommandRow> command_table();

class Dispatcher {
 public:
  Dispatcher(CommandHost& host, Tasks& tasks) : host_(host), tasks_(tasks) {}

  // False for a name outside the table (the responder is left to the caller); otherwise the
  // responder is taken and answered now or by a task.
  bool dispatch(Call call, Responder& responder);

 private:
  CommandHost& host_;
  Tasks& tasks_;
};

// The shell's text for a name outside the table.
std::string command_not_found(std::string_view name);

}  // namespace tvk
