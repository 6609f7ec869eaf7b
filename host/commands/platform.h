// What the commands need from the windowing side; the shell implements it, tests pass a fake.
#pragma once

#include <string>
#include <string_view>

#include "host/shell/result.h"

namespace tvk {

struct WindowSpec {
  std::string label;
  std::string address;  // page path with an optional fragment, e.g. "index.html#s=EURUSD"
  std::string title;
  int width, height;
  int min_width, min_height;
};

// Window operations name their window by label. Each may be called on the main thread only,
// except open_window, which task commands call from a worker.
class Platform {
 public:
  virtual ~Platform() = default;

  // An empty text when the window was built.
  virtual std::string open_window(const WindowSpec& spec) = 0;
  virtual bool has_window(std::string_view label) = 0;
  virtual void minimize(std::string_view label) = 0;
  virtual void unminimize(std::string_view label) = 0;
  virtual void focus(std::string_view label) = 0;
  virtual bool is_maximized(std::string_view label) = 0;
  virtual void set_maximized(std::string_view label, bool on) = 0;
  virtual bool is_fullscreen(std::string_view label) = 0;
  virtual void set_fullscreen(std::string_view label, bool on) = 0;
  // The normal close path: the window's state is recorded and the window goes.
  virtual void close(std::string_view label) = 0;
};

}  // namespace tvk
