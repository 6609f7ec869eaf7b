// The window-state store: each window's last size, place and state, kept per label in
// ".window-state.json" and written once at exit.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tvk {

struct WindowRecord {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t prev_x = 0;
  int32_t prev_y = 0;
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;
  bool operator==(const WindowRecord&) const = default;
};

using WindowStates = std::map<std::string, WindowRecord, std::less<>>;

// Reads the file's text; anything but an object of well-formed records gives what was well formed
// (a text that is no JSON object gives an empty table).
WindowStates parse_window_states(std::string_view text);

// The file's text: two-space indentation, members of each record in their fixed order.
std::string format_window_states(const WindowStates& states);

// What the shell reads off a window when it closes or the program exits.
struct WindowSnapshot {
  uint32_t width, height;
  int32_t x, y;
  bool maximized, minimized, visible, decorated, fullscreen;
  bool sized_by_state() const { return maximized || minimized || fullscreen; }
};

class WindowStateStore {
 public:
  explicit WindowStateStore(std::filesystem::path file);

  void load();
  // Writes the whole table; an empty text on success.
  std::string save() const;

  std::optional<WindowRecord> saved(std::string_view label) const;
  void ensure(std::string_view label);
  // `sized_by_state`: maximised, minimised or in full screen, when the size is not the window's own.
  void resized(std::string_view label, uint32_t width, uint32_t height, bool sized_by_state);
  // `held`: minimised, maximised or in full screen, when the place is not the window's own.
  void moved(std::string_view label, int32_t x, int32_t y, bool held);
  void refresh(std::string_view label, const WindowSnapshot& now);
  const std::filesystem::path& file() const { return file_; }

 private:
  WindowRecord& at(std::string_view label);

  std::filesystem::path file_;
  mutable std::mutex lock_;
  WindowStates states_;
};

}  // namespace tvk
