/*
 * Keeps each window's last size, place and state by label, and turns them to and from a JSON
 * object keyed by label. Parsing drops any record whose ten fields are not all present with the
 * right type and range, and yields an empty map on unparsable text or a non-object top level.
 * WindowStateStore holds the map behind a mutex that each public method takes; its private at()
 * creates a default record on first use and relies on the caller already holding the lock.
 */
#include "host/shell/window_state.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "host/shell/write_whole.h"

namespace tvk {

namespace {

using nlohmann::json;

// Fails and leaves out untouched when the key is missing, is not an integer, or lies outside T's
// range: for uint32_t both -1 and 4294967296 fail.
template <typename T>
bool read_int(const json& record, const char* key, T& out) {
  auto it = record.find(key);
  if (it == record.end() || !it->is_number_integer()) return false;
  if constexpr (std::is_unsigned_v<T>) {
    if (it->is_number_unsigned() ? it->get<uint64_t>() > std::numeric_limits<T>::max() : it->get<int64_t>() < 0)
      return false;
    out = static_cast<T>(it->get<uint64_t>());
  } else {
    // An unsigned value above int64's maximum would wrap negative through get<int64_t>, so it is
    // compared as uint64 first.
    if (it->is_number_unsigned()) {
      if (it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<T>::max())) return false;
      out = static_cast<T>(it->get<uint64_t>());
      return true;
    }
    int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) return false;
    out = static_cast<T>(v);
  }
  return true;
}

bool read_bool(const json& record, const char* key, bool& out) {
  auto it = record.find(key);
  if (it == record.end() || !it->is_boolean()) return false;
  out = it->get<bool>();
  return true;
}

std::optional<WindowRecord> read_record(const json& j) {
  WindowRecord r;
  if (!j.is_object()) return std::nullopt;
  bool ok = read_int(j, "width", r.width) && read_int(j, "height", r.height) && read_int(j, "x", r.x) &&
            read_int(j, "y", r.y) && read_int(j, "prev_x", r.prev_x) && read_int(j, "prev_y", r.prev_y) &&
            read_bool(j, "maximized", r.maximized) && read_bool(j, "visible", r.visible) &&
            read_bool(j, "decorated", r.decorated) && read_bool(j, "fullscreen", r.fullscreen);
  if (!ok) return std::nullopt;
  return r;
}

}  // namespace

WindowStates parse_window_states(std::string_view text) {
  WindowStates states;
  // The false argument makes a parse error yield a discarded value instead of throwing.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return states;
  // A bad record loses only its own label; the other labels are kept.
  for (const auto& [label, value] : doc.items())
    if (auto record = read_record(value)) states.emplace(label, *record);
  return states;
}

std::string format_window_states(const WindowStates& states) {
  nlohmann::ordered_json doc = nlohmann::ordered_json::object();
  for (const auto& [label, r] : states) {
    nlohmann::ordered_json record;
    record["width"] = r.width;
    record["height"] = r.height;
    record["x"] = r.x;
    record["y"] = r.y;
    record["prev_x"] = r.prev_x;
    record["prev_y"] = r.prev_y;
    record["maximized"] = r.maximized;
    record["visible"] = r.visible;
    record["decorated"] = r.decorated;
    record["fullscreen"] = r.fullscreen;
    doc[label] = std::move(record);
  }
  return doc.dump(2);
}

WindowStateStore::WindowStateStore(std::filesystem::path file) : file_(std::move(file)) {}

void WindowStateStore::load() {
  // The file is read before the lock is taken, so a slow read keeps no other caller of the store
  // waiting.
  std::string text = read_regular_file(file_);
  std::lock_guard guard(lock_);
  states_ = parse_window_states(text);
}

std::string WindowStateStore::save() const {
  std::string text;
  {
    // Only the formatting holds the lock; the file is written after the lock is released.
    std::lock_guard guard(lock_);
    text = format_window_states(states_);
  }
  return write_whole(file_, text);
}

std::optional<WindowRecord> WindowStateStore::saved(std::string_view label) const {
  std::lock_guard guard(lock_);
  auto it = states_.find(label);
  if (it == states_.end()) return std::nullopt;
  return it->second;
}

WindowRecord& WindowStateStore::at(std::string_view label) {
  auto it = states_.find(label);
  // Callers hold lock_ here; a label seen for the first time gets a default record.
  if (it == states_.end()) it = states_.emplace(std::string(label), WindowRecord{}).first;
  return it->second;
}

void WindowStateStore::ensure(std::string_view label) {
  std::lock_guard guard(lock_);
  at(label);
}

void WindowStateStore::resized(std::string_view label, uint32_t width, uint32_t height, bool sized_by_state) {
  if (sized_by_state) return;
  std::lock_guard guard(lock_);
  WindowRecord& r = at(label);
  r.width = width;
  r.height = height;
}

void WindowStateStore::moved(std::string_view label, int32_t x, int32_t y, bool held) {
  if (held) return;
  std::lock_guard guard(lock_);
  WindowRecord& r = at(label);
  // prev_x and prev_y shift only on a real change: from (10,20), a move to (30,40) sets prev to
  // (10,20), and a repeated report of (30,40) leaves it there.
  if (r.x == x && r.y == y) return;
  r.prev_x = r.x;
  r.prev_y = r.y;
  r.x = x;
  r.y = y;
}

void WindowStateStore::refresh(std::string_view label, const WindowSnapshot& now) {
  std::lock_guard guard(lock_);
  WindowRecord& r = at(label);
  r.maximized = now.maximized;
  r.fullscreen = now.fullscreen;
  r.decorated = now.decorated;
  r.visible = now.visible;
  // Maximised, minimised or in full screen, the window's size and place are not its own: the
  // saved ones are where leaving that state returns it.
  if (now.sized_by_state()) return;
  r.width = now.width;
  r.height = now.height;
  if (r.x != now.x || r.y != now.y) {
    r.prev_x = r.x;
    r.prev_y = r.y;
    r.x = now.x;
    r.y = now.y;
  }
}

}  // namespace tvk
