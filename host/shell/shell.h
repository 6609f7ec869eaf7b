// The desktop shell: one GTK main loop, one web context and data manager, the page scheme,
// the bridge and the windows.
#pragma once

#include <gtk/gtk.h>
#include <map>
#include <memory>
#include <string>
#include <webkit2/webkit2.h>

#include "host/shell/app_context.h"
#include "host/shell/gobj.h"
#include "host/shell/platform.h"
#include "host/shell/task_pool.h"
#include "host/shell/window_state.h"

namespace tvk {

class Window;

struct ShellOptions {
  bool automation = false;  // let WebKitWebDriver drive the program
};

class Shell final : public Platform {
 public:
  // Needs gtk_init done; an error text when the shell cannot start. It has no window yet.
  static Result<std::unique_ptr<Shell>> start(const AppContext& context, ShellOptions options);
  // The commands that answer the page's calls, before the first window opens.
  void answer_calls_with(Commands& commands) { commands_ = &commands; }
  // An empty text when the main window was built.
  std::string open_main_window();
  ~Shell() override;
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // Runs the loop until the last window closes or SIGTERM/SIGINT; then writes the window states.
  void run();
  // After the loop: drops the tasks still queued and waits a moment for the running ones. True
  // once none runs; else one is still at work (a download, say) and may use anything until the
  // process ends.
  bool end_tasks();

  // Platform.
  std::string open_window(const WindowRequest& request) override;
  bool has_window(std::string_view label) override;
  void minimize(std::string_view label) override;
  void unminimize(std::string_view label) override;
  void focus(std::string_view label) override;
  bool is_maximized(std::string_view label) override;
  void set_maximized(std::string_view label, bool on) override;
  bool is_fullscreen(std::string_view label) override;
  void set_fullscreen(std::string_view label, bool on) override;
  void close(std::string_view label) override;
  // System services (desktop_services.cpp).
  void choose_file(const FileDialogRequest& request, std::function<void(Chosen)> done) override;
  void show_notification(std::string_view title, std::string_view body,
                         std::function<void(std::string)> done) override;
  std::string open_with_default_handler(std::string_view url) override;
  std::string start_program(const std::string& program, const std::vector<std::string>& args) override;
  void end_program() override;

  // Used by the windows and the bridge.
  WebKitWebContext* web_context() const { return web_context_.get(); }
  const AppContext& app() const { return app_; }
  const std::string& call_key() const { return call_key_; }
  // The web view's data folder when it could not be made (nothing is stored then), else empty.
  const std::string& unsaved_data_folder() const { return unsaved_data_folder_; }
  bool automation() const { return options_.automation; }
  WindowStateStore& states() { return states_; }
  Commands& commands() { return *commands_; }
  Tasks& tasks() { return *pool_; }
  Window* window(std::string_view label);
  const std::map<std::string, std::unique_ptr<Window>, std::less<>>& windows() const { return windows_; }
  void window_gone(std::string_view label);

 private:
  Shell(const AppContext& context, ShellOptions options);
  std::string build_window(const WindowRequest& request, bool centred);
  void register_scheme();
  void start_automation_support();
  static void serve(WebKitURISchemeRequest* request, gpointer self);
  void close_every_window();

  AppContext app_;
  ShellOptions options_;
  std::string call_key_;
  std::string unsaved_data_folder_;
  GObj<WebKitWebsiteDataManager> data_manager_;
  GObj<WebKitWebContext> web_context_;
  WindowStateStore states_;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows_;
  std::unique_ptr<TaskPool> pool_;
  Commands* commands_ = nullptr;
  GMainLoop* loop_ = nullptr;
  bool ending_ = false;  // a terminate signal has asked every window to close
};

}  // namespace tvk
