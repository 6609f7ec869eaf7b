/*
 * Holds the permission table resolved at build time and decides whether a window's page may call a
 * facility command. refusal scans kResolved for the facility and command. For each grant the entry
 * carries, it tests the single kWindowsGrant against the window label, matched through
 * label_matches, and against the page origin. The first covering grant allows the call; an unknown
 * command, or an uncovered window or page, yields the refusal text.
 */
#include "host/manifest/permissions.h"

#include "host/manifest/config.h"

namespace tvk::permissions {

namespace {

// Entries made by one carry a single grant; only the maximise toggle is written out with two.
constexpr Entry one(std::string_view facility, std::string_view command) { return {facility, command, 1}; }

// The shell core's default sets of its nine facilities, window dragging, and the maximise
// toggle granted a second time on its own.
constexpr std::array<Entry, 93> kResolved{{
    one("app", "name"), one("app", "version"), one("app", "identifier"), one("app", "bundle_type"),
    one("app", "shell_version"), one("app", "supports_multiple_windows"),
    one("app", "register_listener"), one("app", "remove_listener"),

    one("event", "listen"), one("event", "unlisten"), one("event", "emit"), one("event", "emit_to"),

    one("image", "new"), one("image", "from_bytes"), one("image", "from_path"), one("image", "rgba"),
    one("image", "size"),

    one("menu", "create"), one("menu", "append"), one("menu", "prepend"), one("menu", "insert"),
    one("menu", "remove"), one("menu", "remove_at"), one("menu", "items"), one("menu", "get"),
    one("menu", "popup"), one("menu", "default_menu"), one("menu", "set_as_app_menu"),
    one("menu", "set_as_window_menu"), one("menu", "text"), one("menu", "set_text"),
    one("menu", "is_enabled"), one("menu", "set_enabled"), one("menu", "set_accelerator"),
    one("menu", "is_checked"), one("menu", "set_checked"), one("menu", "set_icon"),
    one("menu", "set_as_help_menu"), one("menu", "set_as_windows_menu"),

    one("path", "basename"), one("path", "dirname"), one("path", "extname"), one("path", "is_absolute"),
    one("path", "join"), one("path", "normalize"), one("path", "resolve"), one("path", "resolve_directory"),

    one("resources", "close"),

    one("tray", "create"), one("tray", "find"), one("tray", "remove"), one("tray", "set_icon"),
    one("tray", "set_icon_as_template"), one("tray", "set_menu"), one("tray", "set_title"),
    one("tray", "set_tooltip"), one("tray", "set_visible"), one("tray", "set_menu_on_left_click"),
    one("tray", "set_temp_folder"), one("tray", "set_icon_with_template"),

    one("webview", "list"), one("webview", "position"), one("webview", "size"),
    one("webview", "toggle_devtools"),

    one("window", "list"), one("window", "scale_factor"), one("window", "inner_position"),
    one("window", "outer_position"), one("window", "inner_size"), one("window", "outer_size"),
    one("window", "is_fullscreen"), one("window", "is_minimized"), one("window", "is_maximized"),
    one("window", "is_focused"), one("window", "is_decorated"), one("window", "is_resizable"),
    one("window", "is_maximizable"), one("window", "is_minimizable"), one("window", "is_closable"),
    one("window", "is_visible"), one("window", "is_enabled"), one("window", "is_always_on_top"),
    one("window", "title"), one("window", "theme"), one("window", "current_monitor"),
    one("window", "primary_monitor"), one("window", "monitor_from_point"),
    one("window", "available_monitors"), one("window", "cursor_position"),
    one("window", "activity_name"), one("window", "scene_identifier"),
    one("window", "start_dragging"), {"window", "internal_toggle_maximize", 2},
}};

// A grant limited to shell-served pages covers only the exact origin config::kPageOrigin;
// otherwise any origin passes.
bool page_covered(const Grant& grant, std::string_view origin) {
  return !grant.shell_served_only || origin == config::kPageOrigin;
}

// Empty patterns are skipped, so an empty slot in Grant::windows matches no label, not even an
// empty one.
bool window_covered(const Grant& grant, std::string_view label) {
  for (std::string_view pattern : grant.windows)
    if (!pattern.empty() && label_matches(pattern, label)) return true;
  return false;
}

}  // namespace

std::span<const Entry> resolved_set() { return kResolved; }

// Pattern "term-*" on "term-3": head "term-" matches, and rest "" is tried against "3" and then
// "", where the empty tail equals the empty pattern, so it matches. "main" has no star and must
// equal the label exactly.
bool label_matches(std::string_view pattern, std::string_view label) {
  size_t star = pattern.find('*');
  if (star == std::string_view::npos) return pattern == label;
  std::string_view head = pattern.substr(0, star);
  // substr clips at the label's end, so a label shorter than head fails here instead of reading
  // past it.
  if (label.substr(0, head.size()) != head) return false;
  std::string_view rest = pattern.substr(star + 1);
  // Each later piece may start anywhere from here on: try every split point.
  for (size_t at = head.size(); at <= label.size(); ++at)
    if (label_matches(rest, label.substr(at))) return true;
  return false;
}

std::optional<std::string> refusal(std::string_view facility, std::string_view command,
                                   std::string_view label, std::string_view origin) {
  for (const Entry& e : kResolved) {
    // Entries for other commands are skipped; if none matches, the loop ends and the call is
    // refused.
    if (e.facility != facility || e.command != command) continue;
    // Each grant is tested against kWindowsGrant, and the call passes on the first one that covers
    // both the window and the page.
    for (unsigned i = 0; i < e.grants; ++i)
      if (window_covered(kWindowsGrant, label) && page_covered(kWindowsGrant, origin)) return std::nullopt;
  }
  // The refusal text reads, e.g., Command window:close not allowed for window "main".
  return "Command " + std::string(facility) + ":" + std::string(command) + " not allowed for window \"" +
         std::string(label) + "\"";
}

}  // namespace tvk::permissions
