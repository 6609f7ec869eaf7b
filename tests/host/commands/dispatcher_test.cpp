/*
 * Tests the Dispatcher and its command table through a CommandHost over a FakePlatform: exact name
 * lookup, argument checks, size refusals, and when answers arrive. HeldTasks queues every task, so
 * a test sees task commands answer only after run_all while immediate commands answer within
 * dispatch. Answers collects each answer a Responder gives, so tests count answers as well as read
 * them.
 */
#include <gtest/gtest.h>

#include <set>

#include "fake_platform.h"
#include "host/commands/dispatcher.h"

namespace tvk {
namespace {

// Holds tasks until the test runs them, so "answered later" is visible.
class HeldTasks : public Tasks {
 public:
  std::vector<std::function<void()>> held;
  void run(std::function<void()> task) override { held.push_back(std::move(task)); }
  // Moving the list out first means a task queued while these run waits for the next run_all.
  void run_all() {
    auto tasks = std::move(held);
    for (auto& t : tasks) t();
  }
};

struct Answers {
  std::vector<Answer> got;
  // The Responder captures this, so Answers must outlive it; the fixture owns both.
  Responder responder() {
    return Responder([this](Answer a) { got.push_back(std::move(a)); });
  }
};

class DispatcherTest : public ::testing::Test {
 protected:
  testing::FakePlatform platform;
  HeldTasks tasks;
  CommandHost host{platform, tasks};
  Dispatcher dispatcher{host};
  Answers answers;

  // For an unknown name the caller rejects with command_not_found, as the shell does, so each call
  // gets one answer either way.
  bool dispatch(const char* name, std::string args, const char* window = "main") {
    Responder r = answers.responder();
    bool known = dispatcher.dispatch(Message{name, std::move(args), window}, r);
    if (!known) r.reject(command_not_found(name));
    return known;
  }
};

TEST_F(DispatcherTest, TheTableHoldsTheElevenCommandsWithTheirWayOfRunning) {
  // Five commands run as tasks and six at once, eleven in all; each row's Runs must match its set.
  std::set<std::string_view> tasks_ = {"new_window", "save_file", "open_file", "update_check", "update_install"};
  std::set<std::string_view> now = {"notify", "open_url", "win_minimize", "win_toggle_max", "win_close",
                                    "win_fullscreen"};
  ASSERT_EQ(command_table().size(), 11u);
  for (const CommandRow& row : command_table())
    EXPECT_TRUE(row.runs == Runs::as_task ? tasks_.contains(row.name) : now.contains(row.name)) << row.name;
}

TEST_F(DispatcherTest, NamesAreMatchedExactlyAndUnknownOnesGetTheNotFoundText) {
  // A case change, a trailing space, an extra character and the empty name are all unknown;
  // nothing reaches the platform.
  for (const char* name : {"Notify", "notify ", "win_close2", ""}) {
    answers.got.clear();
    EXPECT_FALSE(dispatch(name, "{}")) << name;
    ASSERT_EQ(answers.got.size(), 1u);
    EXPECT_EQ(answers.got[0].error(), "Command " + std::string(name) + " not found");
  }
  EXPECT_TRUE(platform.log.empty());
}

TEST_F(DispatcherTest, NotifyWithNoArgumentsIsRejectedForTitleFirst) {
  // The name is known, so dispatch returns true and the argument error is the answer.
  EXPECT_TRUE(dispatch("notify", "{}"));
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(answers.got[0].error(),
            "invalid args `title` for command `notify`: command notify missing required key title");
}

TEST_F(DispatcherTest, ImmediateCommandsAnswerBeforeDispatchReturns) {
  // Unread members are ignored; the window label "term-2" passes straight to the platform.
  EXPECT_TRUE(dispatch("win_close", R"({"ignored":[1,2]})", "term-2"));
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_TRUE(answers.got[0].value().is_null());
  EXPECT_EQ(platform.log, std::vector<std::string>{"close term-2"});
  EXPECT_TRUE(tasks.held.empty());
}

TEST_F(DispatcherTest, TaskCommandsAnswerFromTheirTaskIncludingBadArguments) {
  // Even the bad hash is answered only when its task runs. Answers follow task order; only the
  // good call opens a window, "term-1".
  EXPECT_TRUE(dispatch("new_window", R"({"hash":5})"));
  EXPECT_TRUE(dispatch("new_window", R"({"hash":"s=EURUSD"})"));
  EXPECT_TRUE(answers.got.empty());
  tasks.run_all();
  ASSERT_EQ(answers.got.size(), 2u);
  EXPECT_TRUE(answers.got[0].error().starts_with("invalid args `hash` for command `new_window`"));
  EXPECT_EQ(answers.got[1].value(), "term-1");
  ASSERT_EQ(platform.opened.size(), 1u);
}

TEST_F(DispatcherTest, ATaskDroppedUnrunStillAnswersOnce) {
  EXPECT_TRUE(dispatch("update_check", "{}"));
  // Dropping the task unrun still yields exactly one answer, the kUnanswered error.
  tasks.held.clear();
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(answers.got[0].error(), Responder::kUnanswered);
}

TEST_F(DispatcherTest, ArgumentsThatAreNoObjectOrNoJsonGetTheInvalidArgumentTextAndRunNothing) {
  struct Case {
    const char* args;
    const char* reason;
  };
  const Case cases[] = {
      {"5", "expected an object of arguments, found a number"},
      {R"("s=EURUSD")", "expected an object of arguments, found a string"},
      {"[]", "expected an object of arguments, found an array"},
      {"null", "expected an object of arguments, found null"},
      {"{", "the arguments are not JSON"},
      {"", "the arguments are not JSON"},
  };
  // win_close answers at once while new_window waits for run_all, hence the reversed indexes;
  // neither command runs on such arguments.
  for (const Case& c : cases) {
    answers.got.clear();
    EXPECT_TRUE(dispatch("new_window", c.args));
    EXPECT_TRUE(dispatch("win_close", c.args));
    tasks.run_all();
    ASSERT_EQ(answers.got.size(), 2u) << c.args;
    EXPECT_EQ(answers.got[0].error(), std::string("invalid args for command `win_close`: ") + c.reason) << c.args;
    EXPECT_EQ(answers.got[1].error(), std::string("invalid args for command `new_window`: ") + c.reason) << c.args;
  }
  EXPECT_TRUE(platform.opened.empty());
  EXPECT_TRUE(platform.log.empty());
}

TEST_F(DispatcherTest, ArgumentTextsPastTheirBoundAreRefusedWithTheCommandsSizeText) {
  const CommandRow* save = find_command("save_file");
  const CommandRow* notify = find_command("notify");
  ASSERT_TRUE(save && notify);
  // 24 MiB is past save_file's bound, while the file bound plus 4096 bytes for the name and
  // escapes is not. For notify, kSmallArguments is the largest size allowed.
  EXPECT_EQ(refusal_by_size(*save, 24 * 1024 * 1024), "Fayl juda katta");
  // A content of exactly the file bound, with its name and escapes, still reaches the command.
  EXPECT_EQ(refusal_by_size(*save, 20 * 1024 * 1024 + 4096), std::nullopt);
  EXPECT_EQ(refusal_by_size(*notify, kSmallArguments), std::nullopt);
  EXPECT_EQ(refusal_by_size(*notify, kSmallArguments + 1),
            "invalid args for command `notify`: the arguments are larger than 65536 bytes");
  EXPECT_EQ(find_command("Notify"), nullptr);
}

// An unknown name is refused as not found whatever its size. Names with a colon are not refused by
// name and face only the small bound.
TEST_F(DispatcherTest, TheShellHearsBeforeReadingWhyACallIsRefusedByItsNameOrLength) {
  struct Case {
    const char* name;
    size_t size;
    std::optional<std::string> refusal;
  };
  const Case cases[] = {
      {"Notify", 0, "Command Notify not found"},
      {"win_close2", kSmallArguments + 1, "Command win_close2 not found"},
      {"notify", kSmallArguments, std::nullopt},
      {"notify", kSmallArguments + 1, "invalid args for command `notify`: the arguments are larger than 65536 bytes"},
      {"save_file", 24 * 1024 * 1024, "Fayl juda katta"},
      // The shell's facility calls are not in the table; they share the small bound.
      {"window:is_maximized", kSmallArguments, std::nullopt},
      {"app:nonsense", 0, std::nullopt},
      {"window:title", kSmallArguments + 1,
       "invalid args for command `window:title`: the arguments are larger than 65536 bytes"},
  };
  const Commands& commands = dispatcher;
  for (const Case& c : cases) EXPECT_EQ(commands.refusal(c.name, c.size), c.refusal) << c.name << " " << c.size;
}

TEST_F(DispatcherTest, RunAnswersEvenANameThatWasNotCheckedFirst) {
  Responder r = answers.responder();
  // Unlike dispatch, run answers an unknown name itself.
  static_cast<Commands&>(dispatcher).run(Message{"nope", "{}", "main"}, r);
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(answers.got[0].error(), "Command nope not found");
}

TEST_F(DispatcherTest, AFurtherWindowForADriverSessionOpensAsNewWindowDoes) {
  // Labelled "term-1" and loading "index.html", as new_window would.
  Answer label = static_cast<Commands&>(dispatcher).open_further_window();
  ASSERT_TRUE(label.ok());
  EXPECT_EQ(label.value(), "term-1");
  ASSERT_EQ(platform.opened.size(), 1u);
  EXPECT_EQ(platform.opened[0].address, "index.html");
}

TEST_F(DispatcherTest, ATextHoldingANulIsRefusedNotCut) {
  // The JSON escape decodes to a NUL inside the text; the reader refuses it rather than pass a
  // shortened string.
  EXPECT_TRUE(dispatch("open_url", R"({"url":"https://a\u0000b"})"));
  ASSERT_EQ(answers.got.size(), 1u);
  EXPECT_EQ(answers.got[0].error(), "invalid args `url` for command `open_url`: the text holds a NUL character");
}

TEST(Guarded, AnExceptionOfAnyTypeIsAnsweredAsAnError) {
  std::vector<Answer> got;
  Then then = [&got](Answer a) { got.push_back(std::move(a)); };
  // A std::exception answers with its own text; any other thrown type, a std::string included,
  // gets the fixed unknown-error text.
  guarded(then, [] { throw std::runtime_error("disk on fire"); });
  guarded(then, [] { throw 42; });
  guarded(then, [] { throw std::string("a text"); });
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].error(), "disk on fire");
  EXPECT_EQ(got[1].error(), "the command failed with an unknown error");
  EXPECT_EQ(got[2].error(), "the command failed with an unknown error");
}

}  // namespace
}  // namespace tvk
