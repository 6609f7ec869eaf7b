// The system services behind the commands: file dialogs, notifications, the default handler,
// starting programs and ending the program.
#include <condition_variable>
#include <deque>
#include <gtk/gtk.h>
#include <libnotify/notify.h>
#include <mutex>
#include <thread>

#include "host/manifest/config.h"
#include "host/shell/gobj.h"
#include "host/shell/main_thread.h"
#include "host/shell/markup.h"
#include "host/shell/shell.h"

namespace tvk {

namespace {

using Chosen = Platform::Chosen;

struct DialogJob {
  FileDialogRequest request;
  std::function<void(Chosen)> done;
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
  std::unique_ptr<DialogJob> job(static_cast<DialogJob*>(data));
  g_signal_handlers_disconnect_by_data(dialog, job.get());  // the job goes with the answer
  if (response == GTK_RESPONSE_ACCEPT) job->done(chosen_file(GTK_FILE_CHOOSER(dialog)));
  else job->done(std::optional<ChosenFile>());
  // The dialog may not be freed inside its own signal.
  g_idle_add([](gpointer d) -> gboolean {
    g_object_unref(d);
    return G_SOURCE_REMOVE;
  }, dialog);
}

// Shown without a loop of its own, so several dialogs can be open and answered in any order.
void show_dialog(DialogJob* job) {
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
}

// libnotify waits for the notification service on the calling thread, so every call goes to one
// thread of its own, in order; a service that hangs holds up notifications, never the windows.
class NotificationThread {
 public:
  struct Job {
    std::string title, body;
    std::function<void(std::string)> done;
  };

  void add(Job job) {
    std::unique_lock guard(lock_);
    if (jobs_.size() >= kMaxWaiting) {
      guard.unlock();
      job.done("the notification service is not answering");
      return;
    }
    jobs_.push_back(std::move(job));
    if (!started_) {
      started_ = true;
      std::thread([this] { work(); }).detach();  // lives as long as the program
    }
    wake_.notify_one();
  }

 private:
  static constexpr size_t kMaxWaiting = 16;

  void work() {
    for (;;) {
      Job job;
      {
        std::unique_lock guard(lock_);
        wake_.wait(guard, [this] { return !jobs_.empty(); });
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job.done(show(job.title, job.body));
    }
  }

  // Servers that read markup in a body would take "<b>" or "&" in a message as markup.
  bool server_reads_markup() {
    if (reads_markup_) return *reads_markup_;
    GList* caps = notify_get_server_caps();
    if (!caps) return true;  // unknown yet: escaped text is the safe form; asked again next time
    reads_markup_ = g_list_find_custom(caps, "body-markup", reinterpret_cast<GCompareFunc>(g_strcmp0)) != nullptr;
    g_list_free_full(caps, g_free);
    return *reads_markup_;
  }

  std::string show(const std::string& title, const std::string& body) {
    if (!notify_is_initted() && !notify_init(config::kProductName.data())) return "the notification library could not start";
    std::string shown = server_reads_markup() ? markup_escaped(body) : body;
    GObj<NotifyNotification> note(notify_notification_new(title.c_str(), shown.c_str(), nullptr));
    GError* error = nullptr;
    if (!notify_notification_show(note.get(), &error)) return take_error(error);
    return "";
  }

  std::mutex lock_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool started_ = false;
  std::optional<bool> reads_markup_;  // touched by the notification thread only
};

}  // namespace

void Shell::choose_file(const FileDialogRequest& request, std::function<void(Chosen)> done) {
  // The dialog lives on the main loop and answers there; nobody waits for it.
  auto* job = new DialogJob{request, std::move(done)};
  on_main_thread([job] { show_dialog(job); });
}

void Shell::show_notification(std::string_view title, std::string_view body, std::function<void(std::string)> done) {
  static NotificationThread* thread = new NotificationThread;  // never destroyed: it may be waiting
  thread->add({std::string(title), std::string(body), std::move(done)});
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
  // Called from any thread: the main loop closes every window as its close button does, so each
  // page saves what is due before the program ends; run() then writes the window states.
  g_idle_add(
      +[](gpointer self) -> gboolean {
        static_cast<Shell*>(self)->close_every_window();
        return G_SOURCE_REMOVE;
      },
      this);
}

}  // namespace tvk
