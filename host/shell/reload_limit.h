// How often a window reloads its page after its web process ended: a crash that repeats must not
// become a loop of reloads.
#pragma once

#include <chrono>
#include <optional>

namespace tvk {

class ReloadLimit {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kGap{60};

  // How long to wait before the next reload, counted from `now`: zero for at once, the rest of
  // the minute after the last one otherwise. Reserves that reload.
  Clock::duration next_reload(Clock::time_point now) {
    Clock::time_point at = last_ && now < *last_ + kGap ? *last_ + kGap : now;
    last_ = at;
    return at - now;
  }

 private:
  std::optional<Clock::time_point> last_;
};

}  // namespace tvk
