// The system services behind the commands: file dialogs, notifications, the default handler,
// starting programs and ending the program.
#include <future>
#include <gtk/gtk.h>
#include <libnotify/notify.h>

#include "host/manifest/config.h"
#include "host/shell/gobj.h"
#include "host/shell/shell.h"

namespace tvk {

namespace {

using Chosen = Result<std::optional<ChosenFile>>;

struct DialogJob {
  FileDialogRequest request;
  std::promise<Chosen> done;
};

std::string take_error(GError* error) {
  std::string text = error ? error->message : "unknown error";
  if (error) g_error_free(error);
  return text;
}

// GTK names these dialogs so when a program gives no title of its own.
const char* default_title(FileDialog kind) { return kind == FileDialog::save ? "Save File" : "Open File"; }

Chosen chosen_file(GtkFileChooser* chooser) {
  GObj<GFile> file(gtk_file_chooser_get_file(chooser));
  if (!file) return fail("the file dialog gave no file");
  GStr path(g_file_get_path(file.get()));
  if (!path) {
    GStr uri(g_file_get_uri(file.get()));
    return fail(std::string("the chosen location is not a local file: ") + uri.get());
  }
  GStr display(g_filename_display_name(path.get()));
  return std::optional<ChosenFile>(ChosenFile{path.get(), display.get()});
}

void dialog_answered(GtkNativeDialog* dialog, gint response, gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  g_signal_handlers_disconnect_by_data(dialog, job);  // the waiting task and its job go with the answer
  if (response == GTK_RESPONSE_ACCEPT) job->done.set_value(chosen_file(GTK_FILE_CHOOSER(dialog)));
  else job->done.set_value(std::optional<ChosenFile>());
  // The dialog may not be freed inside its own signal.
  g_idle_add([](gpointer d) -> gboolean {
    g_object_unref(d);
    return G_SOURCE_REMOVE;
  }, dialog);
}

// Shown without a loop of its own, so several dialogs can be open and answered in any order.
gboolean show_dialog(gpointer data) {
  auto* job = static_cast<DialogJob*>(data);
  const FileDialogRequest& request = job->request;
  bool save = request.kind == FileDialog::save;
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      default_title(request.kind), nullptr, save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
      nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, request.filter_name.c_str());
  gtk_file_filter_add_pattern(filter, ("*." + request.filter_extension).c_str());
  gtk_file_chooser_add_filter(chooser, filter);
  if (save) {
    gtk_file_chooser_set_current_name(chooser, request.proposed_name.c_str());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(dialog_answered), job);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return G_SOURCE_REMOVE;
}

}  // namespace

Result<std::optional<ChosenFile>> Shell::choose_file(const FileDialogRequest& request) {
  // The dialog lives on the main loop; waiting for it there would stop the loop.
  if (g_main_context_is_owner(g_main_context_default())) return fail("a file dialog cannot wait on the main thread");
  DialogJob job{request, {}};
  std::future<Chosen> answer = job.done.get_future();
  g_main_context_invoke(nullptr, show_dialog, &job);
  return answer.get();
}

std::string Shell::show_notification(std::string_view title, std::string_view body) {
  if (!notify_is_initted() && !notify_init(config::kProductName.data())) return "the notification library could not start";
  GObj<NotifyNotification> note(
      notify_notification_new(std::string(title).c_str(), std::string(body).c_str(), nullptr));
  GError* error = nullptr;
  if (!notify_notification_show(note.get(), &error)) return take_error(error);
  return "";
}

std::string Shell::open_with_default_handler(std::string_view url) {
  GObj<GdkAppLaunchContext> launch(gdk_display_get_app_launch_context(gdk_display_get_default()));
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(std::string(url).c_str(), G_APP_LAUNCH_CONTEXT(launch.get()), &error))
    return take_error(error);
  return "";
}

std::string Shell::start_program(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  // Without DO_NOT_REAP_CHILD, GLib reaps the child itself; nobody waits for it.
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, &error))
    return take_error(error);
  return "";
}

void Shell::end_program() {
  // g_main_loop_quit may be called from any thread; run() then writes the window states.
  if (loop_) g_main_loop_quit(loop_);
}

}  // namespace tvk
