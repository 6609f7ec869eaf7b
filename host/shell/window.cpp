#include "host/shell/window.h"

#include <algorithm>
#include <cstdint>

#include "host/manifest/config.h"
#include "host/shell/bridge.h"
#include "host/shell/shell.h"

namespace tvk {

namespace {

std::string page_uri(std::string_view address) {
  return std::string(config::kPageOrigin) + "/" + std::string(address);
}

// The frameless window shows the page's ground colour before the page paints.
void paint_background(GtkWindow* window, WebKitWebView* view) {
  static GtkCssProvider* css = [] {
    GtkCssProvider* p = gtk_css_provider_new();
    std::string rule = "window { background-color: " + std::string(config::kBackground) + "; }";
    gtk_css_provider_load_from_data(p, rule.c_str(), -1, nullptr);
    return p;
  }();
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  const auto& c = config::kBackgroundRgb;
  GdkRGBA rgba{c[0], c[1], c[2], 1.0};
  webkit_web_view_set_background_color(view, &rgba);
}

// The smallest rectangle that holds every connected screen.
GdkRectangle all_screens() {
  GdkDisplay* display = gdk_display_get_default();
  GdkRectangle all{0, 0, 0, 0};
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle m;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &m);
    if (i == 0) all = m;
    else gdk_rectangle_union(&all, &m, &all);
  }
  return all;
}

// A saved place that lies on no connected screen would put the window out of reach. Summed
// wide, since a damaged file may hold any 32-bit place and size.
bool on_some_screen(int x, int y, int width, int height) {
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkRectangle m;
    gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &m);
    if (x < int64_t{m.x} + m.width && int64_t{x} + width > m.x && y < int64_t{m.y} + m.height &&
        int64_t{y} + height > m.y)
      return true;
  }
  return false;
}

// Whether the primary button is down now as the display server sees it: its release may still
// wait in the event queue, behind the page's request.
bool primary_held(GtkWidget* widget) {
  GdkWindow* window = gtk_widget_get_window(widget);
  if (!window) return false;
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
  GdkModifierType mask{};
  gdk_window_get_device_position(window, pointer, nullptr, nullptr, &mask);
  return (mask & GDK_BUTTON1_MASK) != 0;
}

int display_scale() {
  GdkMonitor* m = gdk_display_get_primary_monitor(gdk_display_get_default());
  if (!m) m = gdk_display_get_monitor(gdk_display_get_default(), 0);
  return m ? std::max(1, gdk_monitor_get_scale_factor(m)) : 1;
}

// A view destroyed with its window runs none of the page's pagehide handlers, where the page
// saves what the trader made since its last save: the page hears pagehide before its window goes.
constexpr const char* kLeavePage = "window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false }));";
// A page that does not answer (hung, or its web process gone) holds its window no longer than this.
constexpr unsigned kLeavePageMs = 2000;

}  // namespace

bool shell_served(std::string_view uri) {
  std::string origin(config::kPageOrigin);
  return uri.substr(0, origin.size()) == origin && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

Window::Window(Shell& shell, const WindowRequest& request, bool centred) : shell_(shell), label_(request.label) {
  content_.reset(webkit_user_content_manager_new());
  install_bridge(shell, *this, content_.get());
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", shell.web_context(),
                                       "user-content-manager", content_.get(), "is-controlled-by-automation",
                                       shell.automation(), nullptr));
  gtk_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(gtk_, request.title.c_str());
  gtk_window_set_decorated(gtk_, FALSE);
  gtk_window_set_default_size(gtk_, request.width, request.height);
  GdkGeometry hints{};
  hints.min_width = request.min_width;
  hints.min_height = request.min_height;
  gtk_window_set_geometry_hints(gtk_, nullptr, &hints, GDK_HINT_MIN_SIZE);
  paint_background(gtk_, view_);
  gtk_container_add(GTK_CONTAINER(gtk_), GTK_WIDGET(view_));

  g_signal_connect(view_, "button-press-event", G_CALLBACK(on_press), this);
  g_signal_connect(view_, "button-release-event", G_CALLBACK(on_release), this);
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_policy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_ended), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load), this);
  g_signal_connect(gtk_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(gtk_, "window-state-event", G_CALLBACK(on_state), this);
  g_signal_connect(gtk_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(gtk_, "destroy", G_CALLBACK(on_destroy), this);

  apply_saved(shell.states().saved(label_), centred);
  shell.states().ensure(label_);
  webkit_web_view_load_uri(view_, page_uri(request.address).c_str());
  gtk_widget_show_all(GTK_WIDGET(gtk_));
  gtk_window_present(gtk_);
}

Window::~Window() {
  if (reload_timer_) g_source_remove(reload_timer_);
  if (leave_timer_) g_source_remove(leave_timer_);
  if (leaving_) g_cancellable_cancel(leaving_.get());
  if (last_press_) gdk_event_free(last_press_);
  remove_bridge(content_.get());
  // Also when GTK is destroying the window (on_destroy): its view is still alive then and may
  // outlive this object when anyone else holds it.
  g_signal_handlers_disconnect_by_data(view_, this);
  if (gtk_) {
    g_signal_handlers_disconnect_by_data(gtk_, this);
    gtk_widget_destroy(GTK_WIDGET(gtk_));
  }
}

void Window::apply_saved(const std::optional<WindowRecord>& record, bool centred) {
  bool placed = false;
  if (record) {
    int scale = display_scale();
    // A saved size beyond every screen (a damaged file) would leave the window's own controls,
    // and for a huge one the page, out of reach: it is cut to the screens' extent.
    GdkRectangle screens = all_screens();
    int width = static_cast<int>(std::min<uint32_t>(record->width / scale, screens.width));
    int height = static_cast<int>(std::min<uint32_t>(record->height / scale, screens.height));
    if (width > 0 && height > 0) gtk_window_set_default_size(gtk_, width, height);
    gtk_window_get_default_size(gtk_, &width, &height);
    if (on_some_screen(record->x / scale, record->y / scale, width, height)) {
      gtk_window_move(gtk_, record->x / scale, record->y / scale);
      placed = true;
    }
    gtk_window_set_decorated(gtk_, record->decorated);
    if (record->maximized) gtk_window_maximize(gtk_);
    if (record->fullscreen) gtk_window_fullscreen(gtk_);
    // A window saved as hidden is shown all the same: the page has no way to show it again.
  }
  if (!placed && centred) gtk_window_set_position(gtk_, GTK_WIN_POS_CENTER);
}

std::string Window::origin() const {
  const char* uri = webkit_web_view_get_uri(view_);
  std::string_view u = uri ? uri : "";
  size_t scheme_end = u.find("://");
  if (scheme_end == std::string_view::npos) return "";
  size_t host_end = u.find('/', scheme_end + 3);
  return std::string(u.substr(0, host_end));
}

WindowSnapshot Window::snapshot() const {
  int w = 0, h = 0, x = 0, y = 0, s = scale();
  gtk_window_get_size(gtk_, &w, &h);
  gtk_window_get_position(gtk_, &x, &y);
  return {static_cast<uint32_t>(w * s), static_cast<uint32_t>(h * s), x * s, y * s, maximized(), minimized(),
          static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(gtk_))), static_cast<bool>(gtk_window_get_decorated(gtk_)),
          fullscreen()};
}

// Only while the press that asked for it is held: a move begun after its release would hold the
// pointer until the next release, so that next click would move the window instead of reaching
// the page. The page asks after the fact, through the bridge, so on a busy machine a short click
// on the bar is often over by then.
void Window::start_drag() {
  if (!last_press_ || !primary_held(GTK_WIDGET(gtk_))) return;
  const GdkEventButton& b = last_press_->button;
  gtk_window_begin_move_drag(gtk_, static_cast<int>(b.button), static_cast<int>(b.x_root),
                             static_cast<int>(b.y_root), b.time);
}

WebKitWebView* Window::take_for_automation(unsigned session) {
  if (automation_session_ == session) return nullptr;
  automation_session_ = session;
  return view_;
}

// Dragging needs the press that started it; the page only asks after the fact.
gboolean Window::on_press(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<Window*>(self);
  if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
  if (w->last_press_) gdk_event_free(w->last_press_);
  w->last_press_ = gdk_event_copy(reinterpret_cast<GdkEvent*>(event));
  return FALSE;
}

gboolean Window::on_release(GtkWidget*, GdkEventButton* event, gpointer self) {
  auto* w = static_cast<Window*>(self);
  if (event->button != GDK_BUTTON_PRIMARY || !w->last_press_) return FALSE;
  gdk_event_free(w->last_press_);
  w->last_press_ = nullptr;
  return FALSE;
}

gboolean Window::on_configure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  auto* w = static_cast<Window*>(self);
  WindowSnapshot now = w->snapshot();
  w->shell_.states().resized(w->label_, now.width, now.height, now.sized_by_state());
  w->shell_.states().moved(w->label_, now.x, now.y, now.sized_by_state());
  return FALSE;
}

gboolean Window::on_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  static_cast<Window*>(self)->state_ = event->new_window_state;
  return FALSE;
}

gboolean Window::on_delete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* w = static_cast<Window*>(self);
  w->shell_.states().refresh(w->label_, w->snapshot());
  if (w->page_left_) return FALSE;
  w->leave_page();
  return TRUE;
}

// The window closes once the page has run its leaving handlers (see kLeavePage), or once it has had its time.
void Window::leave_page() {
  if (leaving_) return;
  leaving_.reset(g_cancellable_new());
  webkit_web_view_evaluate_javascript(view_, kLeavePage, -1, nullptr, nullptr, leaving_.get(), on_page_left, this);
  leave_timer_ = g_timeout_add(kLeavePageMs, on_leave_late, this);
}

void Window::on_page_left(GObject* view, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error))
    g_object_unref(value);
  // Cancelled: the window has gone meanwhile, and `self` with it.
  const bool gone = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  if (!gone) static_cast<Window*>(self)->close_now();
}

gboolean Window::on_leave_late(gpointer self) {
  auto* w = static_cast<Window*>(self);
  w->leave_timer_ = 0;
  w->close_now();
  return G_SOURCE_REMOVE;
}

void Window::close_now() {
  if (leave_timer_) g_source_remove(leave_timer_);
  leave_timer_ = 0;
  page_left_ = true;
  if (gtk_) gtk_window_close(gtk_);
}

void Window::on_destroy(GtkWidget*, gpointer self) {
  auto* w = static_cast<Window*>(self);
  w->gtk_ = nullptr;
  w->shell_.window_gone(w->label_);  // deletes w
}

// A WebDriver session ends its windows this way: their pages are closed already, and are not asked again.
void Window::on_view_close(WebKitWebView*, gpointer self) { static_cast<Window*>(self)->close_now(); }

// Only the page scheme's own pages load here (and the page's own blank frames, which inherit its
// origin); links elsewhere leave through open_url.
gboolean Window::on_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  std::string_view uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)) ?: "";
  bool own = shell_served(uri) || uri == "about:blank" || uri == "about:srcdoc";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && own) return FALSE;
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// A page whose web process ended shows its last prices as if they were live: load it again, and
// let it say why once it runs.
void Window::on_web_process_ended(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer self) {
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;  // ended on purpose
  auto* w = static_cast<Window*>(self);
  if (w->reload_timer_) return;  // a reload is already on its way
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(w->reloads_.next_reload(ReloadLimit::Clock::now()));
  w->reload_timer_ = g_timeout_add(static_cast<guint>(wait.count()), +[](gpointer self) -> gboolean {
    auto* w = static_cast<Window*>(self);
    w->reload_timer_ = 0;
    w->reload_after_crash();
    return G_SOURCE_REMOVE;
  }, w);
}

void Window::reload_after_crash() {
  tell_page_of_crash_ = true;
  webkit_web_view_reload(view_);
}

void Window::on_load(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
  auto* w = static_cast<Window*>(self);
  if (event != WEBKIT_LOAD_FINISHED || !w->tell_page_of_crash_) return;
  w->tell_page_of_crash_ = false;
  static constexpr const char* kTell = "window.dispatchEvent(new Event('tvk-web-process-ended'))";
  webkit_web_view_evaluate_javascript(view, kTell, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tvk
