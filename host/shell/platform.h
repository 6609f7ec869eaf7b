// The seam between the shell and the commands, and all that host/commands sees of the shell: what
// the commands ask of it (Platform, Tasks) and what it asks of them (Commands). The shell implements
// Platform and Tasks, host/commands implements Commands, src/main.cpp joins the two; tests pass fakes.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell/responder.h"
#include "host/shell/result.h"

namespace tvk {

struct WindowRequest {
  std::string label;
  std::string address;  // page path with an optional fragment, e.g. "index.html#s=EURUSD"
  std::string title;
  int width, height;
  int min_width, min_height;
};

enum class FileDialog { save, open };

// A file dialog with one filter; `proposed_name` is used by the save dialog only.
struct FileDialogRequest {
  FileDialog kind;
  std::string filter_name;
  std::string filter_extension;  // without the dot
  std::string proposed_name;
};

struct ChosenFile {
  std::string path;     // the file system's name, for opening the file
  std::string display;  // the same path as the system shows it
};

// Window operations name their window by label. Each may be called on the main thread only,
// except open_window, which task commands call from a worker.
class Platform {
 public:
  virtual ~Platform() = default;

  // An empty text when the window was built.
  virtual std::string open_window(const WindowRequest& request) = 0;
  virtual bool has_window(std::string_view label) = 0;
  virtual void minimize(std::string_view label) = 0;
  virtual void unminimize(std::string_view label) = 0;
  virtual void focus(std::string_view label) = 0;
  virtual bool is_maximized(std::string_view label) = 0;
  virtual void set_maximized(std::string_view label, bool on) = 0;
  virtual bool is_fullscreen(std::string_view label) = 0;
  virtual void set_fullscreen(std::string_view label, bool on) = 0;
  // The normal close path: the window's state is recorded and the window goes.
  virtual void close(std::string_view label) = 0;

  // Any thread; `bytes` saved to `path` whole or not at all, as every save of the program is (an
  // empty text when written).
  virtual std::string write_file(const std::filesystem::path& path, std::string_view bytes);

  // The services below answer "not available" on a platform that has none.
  using Chosen = Result<std::optional<ChosenFile>>;
  // Any thread; returns at once. `done` runs once, on the main thread, when the user closes the
  // dialog (none when cancelled); no thread waits meanwhile.
  virtual void choose_file(const FileDialogRequest& request, std::function<void(Chosen)> done);
  // Any thread; returns at once. `done` runs once, on any thread, with an empty text when the
  // notification was shown, otherwise the notification service's text.
  virtual void show_notification(std::string_view title, std::string_view body,
                                 std::function<void(std::string)> done);
  // Main thread; an empty text when the system's default handler took the address.
  virtual std::string open_with_default_handler(std::string_view url);
  // Any thread; starts `program` (a path, or a name looked up on PATH) without waiting for it.
  virtual std::string start_program(const std::string& program, const std::vector<std::string>& args);
  // Any thread; closes every window the normal way (each page saves first), after which the
  // program exits 0.
  virtual void end_program() {}
};

// Where work that may take long goes, off the main thread.
class Tasks {
 public:
  virtual ~Tasks() = default;
  virtual void run(std::function<void()> task) = 0;
};

// One call as the bridge gives it: the arguments still as the page's JSON text, read where the
// command runs (a task command's on its worker).
struct Message {
  std::string name;
  std::string args_json;
  std::string window;
};

// What the shell asks of the commands. A name with a colon ("window:is_maximized") is one of the
// shell's own facility calls, any other name an application command.
class Commands {
 public:
  virtual ~Commands() = default;
  // Why a call is refused before its argument text is read: a command name outside the table, or
  // arguments `args_size` characters long past the bound of the command or of the facility calls.
  // None when the call may go on.
  virtual std::optional<std::string> refusal(std::string_view name, size_t args_size) const = 0;
  // The one argument reader, for the facility calls too: an object, or the invalid-argument text.
  virtual Result<Json> read_arguments(std::string_view name, std::string_view json_text) const = 0;
  // Runs a command that was not refused; `responder` is answered now or later.
  virtual void run(Message message, Responder& responder) = 0;
  // A further window as new_window opens it (for a WebDriver session): its label, or the error text.
  virtual Answer open_further_window() = 0;
};

}  // namespace tvk
