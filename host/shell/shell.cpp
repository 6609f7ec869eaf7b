#include "host/shell/shell.h"
#include "host/shell/window_icon.h"

#include <cstdio>
#include <glib-unix.h>
#include <random>
#include <vector>

#include "host/manifest/config.h"
#include "host/shell/main_thread.h"
#include "host/shell/window.h"
#include "host/shell/write_whole.h"

namespace tvk {

namespace {

std::filesystem::path user_folder(const char* base) { return std::filesystem::path(base) / config::kIdentifier; }

// The folder, made when missing; false when it cannot be, as when a plain file stands in its way.
bool make_folder(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  return std::filesystem::is_directory(folder, ec);
}

// The web view keeps its storage in the data folder. Without one, WebKit would seem to store and
// lose it all at exit: then the storage lives in memory for this run only, and the page says so.
WebKitWebsiteDataManager* data_manager_in(const std::filesystem::path& data, const std::filesystem::path& cache) {
  if (!make_folder(data)) return webkit_website_data_manager_new_ephemeral();
  return webkit_website_data_manager_new("base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(),
                                         nullptr);
}

// A fresh key per run: only the bridge script of our own page knows it.
std::string random_key() {
  std::random_device rd;
  std::string key;
  for (int i = 0; i < 32; ++i) key += "0123456789abcdef"[rd() % 16];
  return key;
}

constexpr const char* kUnfinishedWrites = "unfinished-writes";
constexpr unsigned kWorkers = 4;
// Far more than the page ever runs at once; past it, tasks queue.
constexpr unsigned kMaxWorkers = 64;
// Long enough for a file being written to be done; a download is not waited for.
constexpr std::chrono::milliseconds kTaskGrace{2000};

}  // namespace

Shell::Shell(const AppContext& context, ShellOptions options)
    : app_(context),
      options_(options),
      call_key_(random_key()),
      states_(user_folder(g_get_user_config_dir()) / config::kWindowStateFile),
      pool_(std::make_unique<TaskPool>(kWorkers, kMaxWorkers)) {}

Shell::~Shell() {
  windows_.clear();
  if (loop_) g_main_loop_unref(loop_);
}

Result<std::unique_ptr<Shell>> Shell::start(const AppContext& context, ShellOptions options) {
  std::unique_ptr<Shell> shell(new Shell(context, options));
  std::filesystem::path data = user_folder(g_get_user_data_dir());
  shell->data_manager_.reset(data_manager_in(data, user_folder(g_get_user_cache_dir())));
  if (webkit_website_data_manager_is_ephemeral(shell->data_manager_.get())) {
    shell->unsaved_data_folder_ = data.string();
    std::fprintf(stderr, "the data folder %s cannot be made: nothing is stored in this run\n", data.c_str());
  }
  shell->web_context_.reset(webkit_web_context_new_with_website_data_manager(shell->data_manager_.get()));
  shell->register_scheme();
  if (options.automation) shell->start_automation_support();
  // Temporary files of writes that a killed run left unfinished go before anything is written.
  std::filesystem::path notes = user_folder(g_get_user_config_dir()) / kUnfinishedWrites;
  remove_unfinished_writes(notes);
  note_unfinished_writes_in(notes);
  shell->states_.load();
  return shell;
}

std::string Shell::open_main_window() {
  WindowRequest main{std::string(config::kMainLabel),
                  std::string(config::kMainAddress),
                  std::string(config::kMainTitle),
                  config::kMainWidth,
                  config::kMainHeight,
                  config::kMinWidth,
                  config::kMinHeight};
  std::string error = build_window(main, true);
  // The icon is drawn once the page is on its way: rendering the mark at every size holds the main
  // thread for milliseconds that the web view's start need not wait for.
  if (error.empty())
    g_idle_add_full(G_PRIORITY_LOW, +[](gpointer self) -> gboolean {
      std::vector<GtkWindow*> open;
      for (const auto& [label, w] : static_cast<Shell*>(self)->windows())
        if (w->gtk()) open.push_back(w->gtk());
      set_default_window_icon(open);
      return G_SOURCE_REMOVE;
    }, this, nullptr);
  return error;
}

void Shell::register_scheme() {
  webkit_web_context_register_uri_scheme(web_context_.get(), config::kScheme.data(), serve, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_.get());
  // Secure and CORS-enabled, never local: local breaks same-scheme fetches and taints canvases.
  webkit_security_manager_register_uri_scheme_as_secure(security, config::kScheme.data());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config::kScheme.data());
}

void Shell::serve(WebKitURISchemeRequest* request, gpointer self) {
  auto* shell = static_cast<Shell*>(self);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  const PageEntry* entry = shell_served(uri ? uri : "")
                               ? find_page(shell->app_.pages, webkit_uri_scheme_request_get_path(request) ?: "")
                               : nullptr;
  auto page = entry ? unpack(*entry) : Result<std::string>(fail("no such page"));
  if (!page.ok()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, page.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  std::string type(content_type(entry->key));
  if (type.starts_with("text/")) type += "; charset=utf-8";
  gsize size = page.value().size();
  GObj<GInputStream> stream(
      g_memory_input_stream_new_from_data(g_memdup2(page.value().data(), size), static_cast<gssize>(size), g_free));
  GObj<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  webkit_uri_scheme_response_set_status(response.get(), 200, nullptr);
  webkit_uri_scheme_response_set_content_type(response.get(), type.c_str());
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", type.c_str());
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void Shell::start_automation_support() {
  webkit_web_context_set_automation_allowed(web_context_.get(), TRUE);
  g_signal_connect(web_context_.get(), "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
                     auto* info = webkit_application_info_new();
                     webkit_application_info_set_name(info, config::kProductName.data());
                     webkit_application_info_set_version(info, config::kVersionMajor, config::kVersionMinor, config::kVersionPatch);
                     webkit_automation_session_set_application_info(session, info);
                     webkit_application_info_unref(info);
                     // Sessions are told apart by number: a new one may get the address of one gone.
                     static unsigned sessions = 0;
                     g_object_set_data(G_OBJECT(session), "tvk-session", GUINT_TO_POINTER(++sessions));
                     g_signal_connect(session, "create-web-view",
                                      G_CALLBACK(+[](WebKitAutomationSession* session, gpointer self) -> WebKitWebView* {
                                        // The session drives "main" first, then windows of its own.
                                        auto* shell = static_cast<Shell*>(self);
                                        unsigned number = GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(session), "tvk-session"));
                                        if (Window* main = shell->window(config::kMainLabel))
                                          if (WebKitWebView* view = main->take_for_automation(number)) return view;
                                        auto answer = shell->commands().open_further_window();
                                        if (!answer.ok()) return nullptr;
                                        Window* w = shell->window(answer.value().get<std::string>());
                                        return w ? w->take_for_automation(number) : nullptr;
                                      }),
                                      self);
                   }),
                   this);
}

std::string Shell::build_window(const WindowRequest& request, bool centred) {
  if (windows_.contains(request.label)) return "a window labelled " + request.label + " already exists";
  windows_.emplace(request.label, std::make_unique<Window>(*this, request, centred));
  return "";
}

Window* Shell::window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

void Shell::window_gone(std::string_view label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  std::unique_ptr<Window> gone = std::move(it->second);
  windows_.erase(it);
  if (windows_.empty() && loop_) g_main_loop_quit(loop_);
}

// A terminate or interrupt signal, or an update about to install, closes every window as its close
// button does, so that each page saves what is due first (the loop ends with the last window); a
// second request ends the loop at once.
void Shell::close_every_window() {
  if (ending_ || windows_.empty()) {
    if (loop_) g_main_loop_quit(loop_);
    return;
  }
  ending_ = true;
  for (const auto& [label, w] : windows_) gtk_window_close(w->gtk());
}

void Shell::run() {
  loop_ = g_main_loop_new(nullptr, FALSE);
  auto end = +[](gpointer self) -> gboolean {
    static_cast<Shell*>(self)->close_every_window();
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, end, this);
  g_unix_signal_add(SIGINT, end, this);
  if (!windows_.empty()) g_main_loop_run(loop_);
  for (const auto& [label, w] : windows_) states_.refresh(label, w->snapshot());
  states_.save();  // a failed write is dropped: the program still ends normally
}

bool Shell::end_tasks() { return pool_->stop(kTaskGrace); }

std::string Shell::open_window(const WindowRequest& request) {
  return wait_on_main_thread([&] { return build_window(request, false); });
}

bool Shell::has_window(std::string_view label) { return window(label) != nullptr; }

void Shell::minimize(std::string_view label) {
  if (Window* w = window(label)) gtk_window_iconify(w->gtk());
}

void Shell::unminimize(std::string_view label) {
  if (Window* w = window(label)) gtk_window_deiconify(w->gtk());
}

void Shell::focus(std::string_view label) {
  if (Window* w = window(label)) gtk_window_present(w->gtk());
}

bool Shell::is_maximized(std::string_view label) {
  Window* w = window(label);
  return w && gtk_window_is_maximized(w->gtk());
}

void Shell::set_maximized(std::string_view label, bool on) {
  if (Window* w = window(label)) on ? gtk_window_maximize(w->gtk()) : gtk_window_unmaximize(w->gtk());
}

bool Shell::is_fullscreen(std::string_view label) {
  Window* w = window(label);
  return w && w->fullscreen();
}

void Shell::set_fullscreen(std::string_view label, bool on) {
  if (Window* w = window(label)) on ? gtk_window_fullscreen(w->gtk()) : gtk_window_unfullscreen(w->gtk());
}

void Shell::close(std::string_view label) {
  if (Window* w = window(label)) gtk_window_close(w->gtk());
}

}  // namespace tvk
