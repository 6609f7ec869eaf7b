/*
 * Answers the page's facility commands (app details, window state and geometry, monitors, cursor,
 * theme, dragging) from GTK, GDK and WebKit queries on the calling window. run_facility looks the
 * facility and command up in a static table of rows and runs the matching row with the shell, the
 * caller and the parsed arguments. Geometry comes from GTK in logical units and is multiplied by a
 * scale factor before it is answered, while a point sent in by the page is divided by the window's
 * scale. Identifiers with no meaning here answer null.
 */
#include "host/shell/facilities.h"

#include <array>
#include <functional>
#include <gtk/gtk.h>

#include "host/manifest/config.h"
#include "host/shell/shell.h"
#include "host/shell/window.h"

namespace tvk {

namespace {


Json point(int x, int y) { return {{"x", x}, {"y", y}}; }
Json size(int w, int h) { return {{"width", w}, {"height", h}}; }

// A null monitor answers null. Otherwise position and size are multiplied by the monitor's own
// scale: a 1920×1080 monitor at scale 2 is reported as 3840×2160. A monitor with no model string
// gets a null name.
Json monitor_json(GdkMonitor* m) {
  if (!m) return nullptr;
  GdkRectangle g;
  gdk_monitor_get_geometry(m, &g);
  int s = gdk_monitor_get_scale_factor(m);
  const char* model = gdk_monitor_get_model(m);
  return {{"name", model ? Json(model) : Json(nullptr)}, {"position", point(g.x * s, g.y * s)},
          {"size", size(g.width * s, g.height * s)}, {"scale_factor", s}};
}

GdkDisplay* display_of(Window& w) { return gtk_widget_get_display(GTK_WIDGET(w.gtk())); }

// A window that is not yet realized has no GdkWindow, so current_monitor answers null for it.
GdkMonitor* monitor_of(Window& w) {
  GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(w.gtk()));
  return g ? gdk_display_get_monitor_at_window(display_of(w), g) : nullptr;
}

// Scaled by the window's factor: (100, 50) at scale 2 is answered as (200, 100). inner_position
// uses this as well, so both positions are always equal.
Json outer_position(Window& w) {
  int x = 0, y = 0, s = w.scale();
  gtk_window_get_position(w.gtk(), &x, &y);
  return point(x * s, y * s);
}

// gtk_window_get_size gives the logical content size, without any decorations the window manager
// draws.
Json inner_size(Window& w) {
  int width = 0, height = 0, s = w.scale();
  gtk_window_get_size(w.gtk(), &width, &height);
  return size(width * s, height * s);
}

// The frame extents include the window manager's decorations. A window that is not yet realized
// falls back to its inner size.
Json outer_size(Window& w) {
  GdkWindow* g = gtk_widget_get_window(GTK_WIDGET(w.gtk()));
  if (!g) return inner_size(w);
  GdkRectangle frame;
  gdk_window_get_frame_extents(g, &frame);
  return size(frame.width * w.scale(), frame.height * w.scale());
}

// Labels come in the order that shell.windows() iterates. webview:list answers the same list.
Json window_list(Shell& shell) {
  Json labels = Json::array();
  for (const auto& [label, w] : shell.windows()) labels.push_back(label);
  return labels;
}

// Both values are checked to be numbers before get<int> reads them. Integer division maps the
// page's device pixels back to logical units: x = 3001 at scale 2 becomes 1500.
Answer monitor_from_point(Window& w, const Json& args) {
  if (!args.contains("x") || !args.contains("y") || !args["x"].is_number() || !args["y"].is_number())
    return fail("monitor_from_point needs numbers x and y");
  int s = w.scale();
  GdkMonitor* m = gdk_display_get_monitor_at_point(display_of(w), args["x"].get<int>() / s, args["y"].get<int>() / s);
  return monitor_json(m);
}

// Monitors are listed in GDK's index order, each one scaled by its own factor.
Json all_monitors(Window& w) {
  Json list = Json::array();
  GdkDisplay* d = display_of(w);
  for (int i = 0; i < gdk_display_get_n_monitors(d); ++i) list.push_back(monitor_json(gdk_display_get_monitor(d, i)));
  return list;
}

// Without a default seat the answer stays (0, 0). A found position is scaled by the window's
// factor, not the monitor's.
Json cursor_position(Window& w) {
  GdkSeat* seat = gdk_display_get_default_seat(display_of(w));
  int x = 0, y = 0;
  if (seat) gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
  return point(x * w.scale(), y * w.scale());
}

// Only GTK's prefer-dark setting is read. When it is false or unset, the answer is "light".
Json theme() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark ? "dark" : "light";
}

// Flips the shell's own record of the window's maximized state rather than GTK's. This is the
// command a double press on a drag region sends.
Answer toggle_maximize(Shell& shell, Window& w) {
  shell.set_maximized(w.label(), !shell.is_maximized(w.label()));
  return Json(nullptr);
}

// One facility command. run receives the shell, the calling window and the arguments that were
// already read.
struct Row {
  std::string_view facility, command;
  std::function<Answer(Shell&, Window&, const Json&)> run;
};

// GTK's own answers; the two mobile identifiers have no meaning on this system.
const std::vector<Row>& rows() {
  // Built once on the first lookup. Lookup walks the rows in order, so with duplicate pairs the
  // first one wins.
  static const std::vector<Row> table = {
      {"app", "name", [](Shell&, Window&, const Json&) -> Answer { return Json(config::kProductName); }},
      {"app", "version", [](Shell&, Window&, const Json&) -> Answer { return Json(config::kVersion); }},
      {"app", "identifier", [](Shell&, Window&, const Json&) -> Answer { return Json(config::kIdentifier); }},
      {"app", "bundle_type", [](Shell&, Window&, const Json&) -> Answer { return Json(nullptr); }},
      {"app", "shell_version",
       [](Shell&, Window&, const Json&) -> Answer {
         // The WebKit library's runtime version, as three numbers joined by dots.
         return Json(std::to_string(webkit_get_major_version()) + "." + std::to_string(webkit_get_minor_version()) +
                     "." + std::to_string(webkit_get_micro_version()));
       }},
      {"app", "supports_multiple_windows", [](Shell&, Window&, const Json&) -> Answer { return Json(true); }},
      {"window", "list", [](Shell& s, Window&, const Json&) -> Answer { return window_list(s); }},
      {"window", "scale_factor", [](Shell&, Window& w, const Json&) -> Answer { return Json(w.scale()); }},
      {"window", "inner_position", [](Shell&, Window& w, const Json&) -> Answer { return outer_position(w); }},
      {"window", "outer_position", [](Shell&, Window& w, const Json&) -> Answer { return outer_position(w); }},
      {"window", "inner_size", [](Shell&, Window& w, const Json&) -> Answer { return inner_size(w); }},
      {"window", "outer_size", [](Shell&, Window& w, const Json&) -> Answer { return outer_size(w); }},
      {"window", "is_fullscreen", [](Shell&, Window& w, const Json&) -> Answer { return Json(w.fullscreen()); }},
      {"window", "is_minimized", [](Shell&, Window& w, const Json&) -> Answer { return Json(w.minimized()); }},
      {"window", "is_maximized",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(gtk_window_is_maximized(w.gtk()))); }},
      {"window", "is_focused",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(gtk_window_is_active(w.gtk()))); }},
      {"window", "is_decorated",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(gtk_window_get_decorated(w.gtk()))); }},
      {"window", "is_resizable",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(gtk_window_get_resizable(w.gtk()))); }},
      {"window", "is_maximizable", [](Shell&, Window&, const Json&) -> Answer { return Json(true); }},
      {"window", "is_minimizable", [](Shell&, Window&, const Json&) -> Answer { return Json(true); }},
      {"window", "is_closable",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(gtk_window_get_deletable(w.gtk()))); }},
      {"window", "is_visible",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(gtk_widget_get_visible(GTK_WIDGET(w.gtk())))); }},
      {"window", "is_enabled",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(gtk_widget_get_sensitive(GTK_WIDGET(w.gtk())))); }},
      {"window", "is_always_on_top",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(bool(w.state() & GDK_WINDOW_STATE_ABOVE)); }},
      {"window", "title",
       [](Shell&, Window& w, const Json&) -> Answer { return Json(gtk_window_get_title(w.gtk()) ?: ""); }},
      {"window", "theme", [](Shell&, Window&, const Json&) -> Answer { return theme(); }},
      {"window", "current_monitor", [](Shell&, Window& w, const Json&) -> Answer { return monitor_json(monitor_of(w)); }},
      {"window", "primary_monitor",
       [](Shell&, Window& w, const Json&) -> Answer {
         // GDK may have no primary monitor; monitor_json then answers null.
         return monitor_json(gdk_display_get_primary_monitor(display_of(w)));
       }},
      {"window", "monitor_from_point", [](Shell&, Window& w, const Json& a) { return monitor_from_point(w, a); }},
      {"window", "available_monitors", [](Shell&, Window& w, const Json&) -> Answer { return all_monitors(w); }},
      {"window", "cursor_position", [](Shell&, Window& w, const Json&) -> Answer { return cursor_position(w); }},
      {"window", "activity_name", [](Shell&, Window&, const Json&) -> Answer { return Json(nullptr); }},
      {"window", "scene_identifier", [](Shell&, Window&, const Json&) -> Answer { return Json(nullptr); }},
      {"window", "start_dragging",
       [](Shell&, Window& w, const Json&) -> Answer {
         // Only starts the drag, then answers null without waiting for the drag to end.
         w.start_drag();
         return Json(nullptr);
       }},
      {"window", "internal_toggle_maximize", [](Shell& s, Window& w, const Json&) { return toggle_maximize(s, w); }},
      {"webview", "list", [](Shell& s, Window&, const Json&) -> Answer { return window_list(s); }},
      {"webview", "position", [](Shell&, Window&, const Json&) -> Answer { return point(0, 0); }},
      {"webview", "size", [](Shell&, Window& w, const Json&) -> Answer { return inner_size(w); }},
  };
  return table;
}

}  // namespace

// Facility and command must match a row exactly. tray is refused before the table is searched,
// whatever the command.
Answer run_facility(Shell& shell, Window& caller, std::string_view facility, std::string_view command,
                    const Json& args) {
  // No tray is registered on this system, although the page may call it.
  if (facility == "tray") return fail("Facility tray not found");
  for (const Row& row : rows())
    if (row.facility == facility && row.command == command) return row.run(shell, caller, args);
  // An unmatched pair answers with its full name, for example "window:foo is not available in this
  // shell".
  return fail(std::string(facility) + ":" + std::string(command) + " is not available in this shell");
}

}  // namespace tvk
