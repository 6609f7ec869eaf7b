#include <gtest/gtest.h>

#include "fake_services.h"
#include "host/commands/command.h"

namespace tvk {
namespace {

Answer open(CommandHost& host, const char* url) { return open_url(host, Call{"open_url", Json{{"url", url}}, "main"}); }

TEST(OpenUrl, OnlyLowerCaseHttpsReachesTheSystem) {
  struct Case {
    const char* url;
    bool passes;
  };
  const Case cases[] = {
      {"https://telvarok.example/kabinet/", true}, {"https://", true},      {"http://telvarok.example/", false},
      {"HTTPS://telvarok.example/", false},        {"Https://x", false},    {"https:/", false},
      {"", false},                                 {"file:///etc/passwd", false}, {" https://x", false},
  };
  for (const Case& c : cases) {
    // A fresh platform each case keeps opened_urls to this case's address.
    testing::FakeServices platform;
    CommandHost host(platform, testing::inline_tasks());
    auto answer = open(host, c.url);
    if (c.passes) {
      EXPECT_TRUE(answer.ok()) << c.url;
      EXPECT_EQ(platform.opened_urls, std::vector<std::string>{c.url});
    } else {
      EXPECT_EQ(answer.error(), "Faqat https havolalar") << c.url;
      EXPECT_TRUE(platform.opened_urls.empty()) << c.url;
    }
  }
}

TEST(OpenUrl, FallsBackToXdgOpenAndJoinsBothFailures) {
  testing::FakeServices platform;
  CommandHost host(platform, testing::inline_tasks());
  // Handler fails and xdg-open starts: the answer is still a null success, with the address as
  // xdg-open's only argument.
  platform.default_handler_error = "No application is registered as handling this file";
  EXPECT_EQ(open(host, "https://telvarok.example/").value(), nullptr);
  ASSERT_EQ(platform.started.size(), 1u);
  EXPECT_EQ(platform.started[0], (std::vector<std::string>{"xdg-open", "https://telvarok.example/"}));

  platform.start_error = "Failed to execute child process \xE2\x80\x9Cxdg-open\xE2\x80\x9D (No such file or directory)";
  // Both fail: the handler's error, a newline, a fixed joining text, then the start error.
  EXPECT_EQ(open(host, "https://telvarok.example/").error(),
            "No application is registered as handling this file\n; zaxira: "
            "Failed to execute child process \xE2\x80\x9Cxdg-open\xE2\x80\x9D (No such file or directory)");
}

TEST(OpenUrl, TheFallbackIsNotTriedWhenTheDefaultHandlerTookTheAddress) {
  testing::FakeServices platform;
  CommandHost host(platform, testing::inline_tasks());
  // The handler's empty error means success, so nothing is started.
  EXPECT_EQ(open(host, "https://telvarok.example/").value(), nullptr);
  EXPECT_TRUE(platform.started.empty());
}

TEST(Notify, ShowsTitleAndBodyAndPassesTheServiceTextOn) {
  testing::FakeServices platform;
  CommandHost host(platform, testing::inline_tasks());
  // The extra "icon" member, though not a string, is ignored.
  auto call = Call{"notify", Json{{"title", "TELVAROK"}, {"body", "EURUSD buy 0.10 filled"}, {"icon", 5}}, "main"};
  EXPECT_EQ(testing::answer_of(notify, host, call).value(), nullptr);
  EXPECT_EQ(platform.notifications, std::vector<std::string>{"TELVAROK|EURUSD buy 0.10 filled"});
  platform.notification_error = "Could not connect: No such file or directory";
  EXPECT_EQ(testing::answer_of(notify, host, call).error(), "Could not connect: No such file or directory");
}

TEST(Notify, TitleIsReadBeforeBody) {
  testing::FakeServices platform;
  CommandHost host(platform, testing::inline_tasks());
  // With no members, the title error comes first and nothing is shown.
  EXPECT_EQ(testing::answer_of(notify, host, Call{"notify", Json::object(), "main"}).error(),
            "invalid args `title` for command `notify`: command notify missing required key title");
  EXPECT_TRUE(platform.notifications.empty());
}

}  // namespace
}  // namespace tvk
