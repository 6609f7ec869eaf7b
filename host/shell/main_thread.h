// The one way back to the event loop's thread, for answers and work that GTK and WebKit must see there.
#pragma once

#include <functional>
#include <future>

namespace tvk {

// Any thread. Runs `task` on the main thread: at once when called there, otherwise from the default
// main loop when it is next free.
void on_main_thread(std::function<void()> task);

// Any thread. Runs `fn` on the main thread and waits for its value.
template <typename F>
auto wait_on_main_thread(F fn) -> decltype(fn()) {
  std::promise<decltype(fn())> done;
  std::future<decltype(fn())> value = done.get_future();
  on_main_thread([&] { done.set_value(fn()); });
  return value.get();
}

}  // namespace tvk
