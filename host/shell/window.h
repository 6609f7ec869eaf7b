// One GTK window holding one web view of the page.
#pragma once

#include <gtk/gtk.h>
#include <optional>
#include <string>
#include <webkit2/webkit2.h>

#include "host/shell/platform.h"
#include "host/shell/gobj.h"
#include "host/shell/reload_limit.h"
#include "host/shell/window_state.h"

namespace tvk {

class Shell;

class Window {
 public:
  Window(Shell& shell, const WindowRequest& request, bool centred);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk() const { return gtk_; }
  WebKitWebView* view() const { return view_; }
  GdkWindowState state() const { return state_; }
  bool maximized() const { return state_ & GDK_WINDOW_STATE_MAXIMIZED; }
  bool minimized() const { return state_ & GDK_WINDOW_STATE_ICONIFIED; }
  bool fullscreen() const { return state_ & GDK_WINDOW_STATE_FULLSCREEN; }
  int scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(gtk_)); }
  // The page's origin as the shell sees it (scheme://host of the view's address).
  std::string origin() const;

  WindowSnapshot snapshot() const;
  // Moves the window by the pointer from the last primary press on its page.
  void start_drag();
  // Hands the view to a WebDriver session, once per session (a later session may drive it again).
  WebKitWebView* take_for_automation(unsigned session);

 private:
  void apply_saved(const std::optional<WindowRecord>& record, bool centred);
  static gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_release(GtkWidget*, GdkEventButton* event, gpointer self);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean on_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  void leave_page();
  static void on_page_left(GObject* view, GAsyncResult* result, gpointer self);
  static gboolean on_leave_late(gpointer self);
  void close_now();
  static void on_destroy(GtkWidget*, gpointer self);
  static void on_view_close(WebKitWebView*, gpointer self);
  static gboolean on_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                            gpointer self);
  static void on_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self);
  static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void reload_after_crash();

  Shell& shell_;
  std::string label_;
  GtkWindow* gtk_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GObj<WebKitUserContentManager> content_;
  GdkEvent* last_press_ = nullptr;
  GdkWindowState state_ = GdkWindowState(0);
  unsigned automation_session_ = 0;  // the session that drives this view, by number
  ReloadLimit reloads_;
  unsigned reload_timer_ = 0;
  bool tell_page_of_crash_ = false;  // once the reloaded page has loaded
  GObj<GCancellable> leaving_;       // the page is told it goes, while the window waits for it
  unsigned leave_timer_ = 0;
  bool page_left_ = false;           // the page has run its leaving handlers, or had its time
};

// True for an address of the page scheme's own host.
bool shell_served(std::string_view uri);

}  // namespace tvk
