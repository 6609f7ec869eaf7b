/*
 * Tests that second_launch restores and focuses the main window, in that order, and only when it
 * exists.
 */
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "host/commands/command.h"

namespace tvk {
namespace {

TEST(SecondLaunch, RestoresAndFocusesMainOnly) {
  testing::FakePlatform platform;
  second_launch(platform);
  EXPECT_EQ(platform.log, (std::vector<std::string>{"unminimize main", "focus main"}));
}

TEST(SecondLaunch, DoesNothingWithoutMain) {
  testing::FakePlatform platform;
  // With no main window the platform log stays empty.
  platform.main_exists = false;
  second_launch(platform);
  EXPECT_TRUE(platform.log.empty());
}

}  // namespace
}  // namespace tvk
