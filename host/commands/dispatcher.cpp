#include "host/commands/dispatcher.h"

#include <array>
#include <memory>

namespace tvk {

namespace {

constexpr std::array<CommandRow, 11> kCommands{{
    {"new_window", Runs::as_task, new_window},
    {"save_file", Runs::as_task, save_file},
    {"open_file", Runs::as_task, open_file},
    {"update_check", Runs::as_task, update_check},
    {"update_install", Runs::as_task, update_install},
    {"notify", Runs::now, notify},
    {"open_url", Runs::now, open_url},
    {"win_minimize", Runs::now, win_minimize},
    {"win_toggle_max", Runs::now, win_toggle_max},
    {"win_close", Runs::now, win_close},
    {"win_fullscreen", Runs::now, win_fullscreen},
}};

// A command that throws still answers: the exception's text becomes the error.
Answer run_guarded(const CommandRow& row, CommandHost& host, const Call& call) {
  try {
    return row.fn(host, call);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}

}  // namespace

std::span<const CommandRow> command_table() { return kCommands; }

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

bool Dispatcher::dispatch(Call call, Responder& responder) {
  const CommandRow* row = nullptr;
  for (const CommandRow& r : kCommands)
    if (r.name == call.name) row = &r;
  if (!row) return false;
  if (row->runs == Runs::now) {
    responder.answer(run_guarded(*row, host_, call));
    return true;
  }
  // std::function needs a copyable callable: the move-only responder rides in a shared box.
  auto box = std::make_shared<std::pair<Call, Responder>>(std::move(call), std::move(responder));
  CommandHost& host = host_;
  tasks_.run([row, &host, box] { box->second.answer(run_guarded(*row, host, box->first)); });
  return true;
}

}  // namespace tvk
