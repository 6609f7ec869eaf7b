/*
 * Supports the settings-file commands: it builds a dialog request with the settings filter, runs
 * the chosen file's work on a task worker after the dialog closes, and reads a settings file whole
 * with its size and encoding checked. after_dialog hands its callback to the platform's dialog and
 * queues with_choice on host.tasks only once a file is chosen, so no worker waits on the user.
 */
#include "host/commands/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "host/commands/utf8.h"

namespace tvk {

namespace {

constexpr std::string_view kFilterName = "TELVAROK";
constexpr std::string_view kFilterExtension = "json";

Error file_error(std::string_view what, const std::filesystem::path& path) {
  // errno is read when this is called, so it must be built right after the failing operation.
  return fail(std::string(what) + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

FileDialogRequest settings_dialog(FileDialog kind, std::string_view proposed_name) {
  return {kind, std::string(kFilterName), std::string(kFilterExtension), std::string(proposed_name)};
}

void after_dialog(CommandHost& host, const FileDialogRequest& request, Then then,
                  std::function<Answer(const ChosenFile&)> with_choice) {
  Tasks& tasks = host.tasks;
  // tasks is captured by reference, so host.tasks must outlive the dialog callback.
  host.platform.choose_file(request, [&tasks, then = std::move(then),
                                      with_choice = std::move(with_choice)](Platform::Chosen chosen) mutable {
    if (!chosen.ok()) return then(fail(chosen.error()));
    // A cancelled dialog, with no file chosen, answers null without queueing a task.
    if (!chosen.value()) return then(Json(nullptr));
    // The chosen file is captured by value, so the task does not depend on the callback's
    // argument.
    tasks.run([then = std::move(then), with_choice = std::move(with_choice), file = *chosen.value()] {
      guarded(then, [&] { then(with_choice(file)); });
    });
  });
}

Result<std::string> read_settings_text(const std::filesystem::path& path) {
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read " + path.string() + ": " + ec.message());
  if (size > kMaxFileSize) return fail(std::string(kTooLarge));
  std::ifstream in(path, std::ios::binary);
  if (!in) return file_error("cannot open", path);
  // Room for what the file holds and one byte more: a file that grew after its size was asked is
  // still refused, and no more is allocated than it holds.
  std::string text;
  text.reserve(static_cast<size_t>(size) + 1);
  char chunk[64 * 1024];
  // The loop stops once more than kMaxFileSize bytes are held, so a file that grows is read at
  // most one chunk past the limit before the next check refuses it.
  while (text.size() <= kMaxFileSize && in.read(chunk, sizeof chunk).gcount() > 0)
    text.append(chunk, static_cast<size_t>(in.gcount()));
  // bad() signals a read error; the eof and fail bits that the final short read sets are expected
  // and pass.
  if (in.bad()) return file_error("cannot read", path);
  if (text.size() > kMaxFileSize) return fail(std::string(kTooLarge));
  if (!valid_utf8(text)) return fail(std::string(kNotUtf8));
  return text;
}

}  // namespace tvk
