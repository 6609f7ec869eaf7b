/*
 * Routes a named command message to its row in a fixed table of eleven commands. The command then
 * runs either on the calling thread or through the host's task queue. The shell first asks refusal
 * to check the name and the argument size before the argument text is read. run then dispatches,
 * and run_row parses the arguments and calls the command, whose answer goes back through one
 * shared responder.
 */
#include "host/commands/dispatcher.h"

#include <array>
#include <memory>

#include "host/commands/args.h"
#include "host/commands/settings_file.h"

namespace tvk {

namespace {

// The content of a settings file may be up to kMaxFileSize bytes; its message carries a name and
// the escapes of its quotes and line ends besides.
constexpr size_t kSaveArguments = kMaxFileSize + 1024 * 1024;

// Lookup is a linear exact match over this array, so adding a command means adding a row and
// enlarging the array's size. Rows with a non-empty too_large give that fixed text instead of the
// generic size refusal.
constexpr std::array<CommandRow, 11> kCommands{{
    {"new_window", Runs::as_task, new_window, kSmallArguments, ""},
    {"save_file", Runs::as_task, save_file, kSaveArguments, kTooLarge},
    {"open_file", Runs::as_task, open_file, kSmallArguments, ""},
    {"update_check", Runs::as_task, update_check, kSmallArguments, ""},
    {"update_install", Runs::as_task, update_install, kSmallArguments, ""},
    {"notify", Runs::now, notify, kSmallArguments, ""},
    {"open_url", Runs::now, open_url, kSmallArguments, ""},
    {"win_minimize", Runs::now, win_minimize, kSmallArguments, ""},
    {"win_toggle_max", Runs::now, win_toggle_max, kSmallArguments, ""},
    {"win_close", Runs::now, win_close, kSmallArguments, ""},
    {"win_fullscreen", Runs::now, win_fullscreen, kSmallArguments, ""},
}};

// Reads the arguments, then runs the command; every path answers through `then`.
void run_row(const CommandRow& row, CommandHost& host, const Message& message, const Then& then) {
  guarded(then, [&] {
    auto args = read_arguments(row.name, message.args_json);
    if (!args.ok()) return then(fail(args.error()));
    Call call{message.name, std::move(args.value()), message.window};
    // An immediate command's answer is passed to then here; a later command receives then and
    // answers through it on its own.
    if (auto fn = std::get_if<CommandFn>(&row.fn)) return then((*fn)(host, call));
    std::get<LaterFn>(row.fn)(host, call, then);
  });
}

}  // namespace

std::span<const CommandRow> command_table() { return kCommands; }

const CommandRow* find_command(std::string_view name) {
  for (const CommandRow& r : kCommands)
    if (r.name == name) return &r;
  return nullptr;
}

std::optional<std::string> refusal_by_size(const CommandRow& row, size_t size) {
  // A size equal to the bound is accepted: with kSmallArguments at 65536, 65536 characters pass
  // and 65537 are refused.
  if (size <= row.max_args) return std::nullopt;
  return row.too_large.empty() ? arguments_too_large(row.name, row.max_args) : std::string(row.too_large);
}

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

bool Dispatcher::dispatch(Message message, Responder& responder) {
  const CommandRow* row = find_command(message.name);
  if (!row) return false;
  // std::function needs a copyable callable: the move-only responder rides in a shared box.
  auto box = std::make_shared<Responder>(std::move(responder));
  // Every copy of then shares the one boxed responder, which lives as long as the last copy.
  Then then = [box](Answer answer) { box->answer(std::move(answer)); };
  if (row->runs == Runs::now) {
    run_row(*row, host_, message, then);
    return true;
  }
  CommandHost& host = host_;
  // The row points into the static table and the message is moved into the task. host is captured
  // by reference, so the CommandHost must outlive every queued task.
  host.tasks.run([row, &host, message = std::move(message), then] { run_row(*row, host, message, then); });
  return true;
}

std::optional<std::string> Dispatcher::refusal(std::string_view name, size_t args_size) const {
  // Names holding a colon skip the table lookup and are held only to the small bound.
  if (name.find(':') != std::string_view::npos) {
    if (args_size > kSmallArguments) return arguments_too_large(name, kSmallArguments);
    return std::nullopt;
  }
  const CommandRow* row = find_command(name);
  if (!row) return command_not_found(name);
  return refusal_by_size(*row, args_size);
}

Result<Json> Dispatcher::read_arguments(std::string_view name, std::string_view json_text) const {
  return tvk::read_arguments(name, json_text);
}

void Dispatcher::run(Message message, Responder& responder) {
  // The name is copied first because dispatch takes the message by move. When dispatch returns
  // false it has not taken the responder, so rejecting through it here still works.
  std::string name = message.name;
  if (!dispatch(std::move(message), responder)) responder.reject(command_not_found(name));
}

Answer Dispatcher::open_further_window() { return new_window(host_, Call{"new_window", Json::object(), ""}); }

}  // namespace tvk
