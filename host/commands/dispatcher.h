// The application's command dispatcher: the eleven commands, matched exactly by name.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "host/commands/command.h"

namespace tvk {

enum class Runs { now, as_task };

struct CommandRow {
  std::string_view name;
  Runs runs;
  std::variant<CommandFn, LaterFn> fn;
  size_t max_args;             // the longest argument text read, in characters of the page's JSON
  std::string_view too_large;  // the answer past max_args; empty: the invalid-argument text
};

// Most commands take a few short texts at most.
inline constexpr size_t kSmallArguments = 64 * 1024;

std::span<const CommandRow> command_table();
// The row named exactly `name`, or none.
const CommandRow* find_command(std::string_view name);
// The refusal of an argument text `size` characters long when it is past the row's bound; it is
// answered before the text is read.
std::optional<std::string> refusal_by_size(const CommandRow& row, size_t size);

// The commands as the shell sees them.
class Dispatcher final : public Commands {
 public:
  explicit Dispatcher(CommandHost& host) : host_(host) {}

  // False for a name outside the table (the responder is left to the caller); otherwise the
  // responder is taken and answered now or later.
  bool dispatch(Message message, Responder& responder);

  std::optional<std::string> refusal(std::string_view name, size_t args_size) const override;
  Result<Json> read_arguments(std::string_view name, std::string_view json_text) const override;
  void run(Message message, Responder& responder) override;
  Answer open_further_window() override;

 private:
  CommandHost& host_;
};

// The shell's text for a name outside the table.
std::string command_not_found(std::string_view name);

}  // namespace tvk
