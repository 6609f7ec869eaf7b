#include <gtest/gtest.h>

#include "host/shell/reload_limit.h"

namespace tvk {
namespace {

using namespace std::chrono_literals;

TEST(ReloadLimit, ReloadsAtOnceThenAtMostOnceAMinute) {
  ReloadLimit limit;
  const ReloadLimit::Clock::time_point t0{};
  struct Step {
    std::chrono::seconds at, wait;
  } steps[] = {
      {0s, 0s},     // the first crash reloads at once
      {10s, 50s},   // a crash 10 s later waits for the minute to pass
      {20s, 100s},  // and one more waits for the minute after that reload
      {300s, 0s},   // long after: at once again
      {360s, 0s},   // exactly a minute later: at once
  };
  for (const Step& s : steps) EXPECT_EQ(limit.next_reload(t0 + s.at), s.wait) << s.at.count();
}

}  // namespace
}  // namespace tvk
