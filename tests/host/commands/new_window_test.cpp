/*
 * Tests the new-window and window commands through a CommandHost over FakePlatform, which records
 * every window it opens and every action in its log. window_address turns an optional hash into
 * the page address. new_window numbers windows term-1, term-2 and so on per host, whoever calls
 * it.
 */
#include <gtest/gtest.h>

#include "fake_platform.h"
#include "host/commands/command.h"
#include "host/commands/new_window.h"

namespace tvk {
namespace {

// Only a hash made of ASCII letters, digits and "=" is appended after "#". Any other character, an
// empty string or no hash at all gives the bare page.
TEST(HashAcceptance, AcceptsOnlyAsciiLettersDigitsAndEquals) {
  struct Case {
    std::optional<std::string> hash;
    const char* address;
  };
  const Case cases[] = {
      {"s=EURUSD", "index.html#s=EURUSD"},
      {"s=eurusd", "index.html#s=eurusd"},
      {"s=XAU2", "index.html#s=XAU2"},
      {"s=EUR/USD", "index.html"},
      {"s=EUR_USD", "index.html"},
      {"#s=EURUSD", "index.html"},
      {"s=EUR\xC3\x9CSD", "index.html"},  // a non-ASCII letter
      {"s=EUR USD", "index.html"},
      {"", "index.html"},
      {std::nullopt, "index.html"},
  };
  for (const Case& c : cases) EXPECT_EQ(window_address(c.hash), c.address) << c.hash.value_or("(none)");
}

// Numbering comes from the host, not the caller, so a call from term-1 still yields term-2. The
// title carries the number after an em dash, and every window gets the same size and minimum size.
TEST(NewWindow, NumbersWindowsFromOneWithLabelsAndTitles) {
  testing::FakePlatform platform;
  CommandHost host(platform, testing::inline_tasks());
  auto first = new_window(host, Call{"new_window", Json::parse(R"({"hash":"s=EURUSD"})"), "main"});
  auto second = new_window(host, Call{"new_window", Json::parse(R"({"hash":null})"), "term-1"});
  ASSERT_TRUE(first.ok() && second.ok());
  EXPECT_EQ(first.value(), "term-1");
  EXPECT_EQ(second.value(), "term-2");
  ASSERT_EQ(platform.opened.size(), 2u);
  EXPECT_EQ(platform.opened[0].title, "TELVAROK Terminal \u2014 1");
  EXPECT_EQ(platform.opened[0].address, "index.html#s=EURUSD");
  EXPECT_EQ(platform.opened[1].address, "index.html");
  EXPECT_EQ(platform.opened[1].width, 1280);
  EXPECT_EQ(platform.opened[1].height, 800);
  EXPECT_EQ(platform.opened[1].min_width, 1024);
  EXPECT_EQ(platform.opened[1].min_height, 640);
}

// The counter advances even when the platform fails to build the window, so the next window is
// term-2 and never reuses term-1.
TEST(NewWindow, AWindowThatFailsToBuildUsesUpItsNumber) {
  testing::FakePlatform platform;
  CommandHost host(platform, testing::inline_tasks());
  platform.build_error = "a window labelled term-1 already exists";
  auto failed = new_window(host, Call{"new_window", Json::object(), "main"});
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error(), "a window labelled term-1 already exists");
  platform.build_error.clear();
  EXPECT_EQ(new_window(host, Call{"new_window", Json::object(), "main"}).value(), "term-2");
}

// A hash that is not a string or null is rejected before a number is taken and before the platform
// opens anything.
TEST(NewWindow, ABadHashOpensNothingAndKeepsTheCounter) {
  testing::FakePlatform platform;
  CommandHost host(platform, testing::inline_tasks());
  EXPECT_FALSE(new_window(host, Call{"new_window", Json::parse(R"({"hash":5})"), "main"}).ok());
  EXPECT_TRUE(platform.opened.empty());
  EXPECT_EQ(new_window(host, Call{"new_window", Json::object(), "main"}).value(), "term-1");
}

// Each command acts on the label of the calling window and ignores the arguments. The toggles
// alternate, starting on, and every command answers null.
TEST(WindowCommands, ActOnTheCallingWindowAndToggleBack) {
  testing::FakePlatform platform;
  CommandHost host(platform, testing::inline_tasks());
  Call call{"", Json::parse(R"({"any":"member"})"), "term-3"};
  for (CommandFn fn : {win_toggle_max, win_toggle_max, win_fullscreen, win_fullscreen, win_minimize, win_close}) {
    auto answer = fn(host, call);
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer.value().is_null());
  }
  std::vector<std::string> expected = {"maximize term-3 on", "maximize term-3 off", "fullscreen term-3 on",
                                       "fullscreen term-3 off", "minimize term-3", "close term-3"};
  EXPECT_EQ(platform.log, expected);
}

}  // namespace
}  // namespace tvk
