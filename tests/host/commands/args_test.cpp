/*
 * Checks read_text and read_optional_text: values read from a call's JSON arguments, and the exact
 * refusal text, which names the key and the command before the reason.
 */
#include <gtest/gtest.h>

#include "host/commands/args.h"

namespace tvk {
namespace {

// The arguments are parsed from JSON text; every call comes from window "main".
Call call_with(const char* name, const char* args) { return Call{name, Json::parse(args), "main"}; }

TEST(ArgumentReader, ReadsAStringMember) {
  // Members other than the one asked for are not examined.
  auto title = read_text(call_with("notify", R"({"title":"Fill","body":"x","extra":1})"), "title");
  ASSERT_TRUE(title.ok());
  EXPECT_EQ(title.value(), "Fill");
}

TEST(ArgumentReader, RejectsMissingAndMistypedTextsWithTheStandardText) {
  struct Case {
    const char* args;
    const char* text;
  };
  // Each non-string JSON type has its own "found" wording; an absent key gets "missing required
  // key" instead.
  const Case cases[] = {
      {R"({})", "invalid args `title` for command `notify`: command notify missing required key title"},
      {R"({"title":null})", "invalid args `title` for command `notify`: expected a string, found null"},
      {R"({"title":5})", "invalid args `title` for command `notify`: expected a string, found a number"},
      {R"({"title":true})", "invalid args `title` for command `notify`: expected a string, found a boolean"},
      {R"({"title":[]})", "invalid args `title` for command `notify`: expected a string, found an array"},
      {R"({"title":{}})", "invalid args `title` for command `notify`: expected a string, found an object"},
  };
  for (const Case& c : cases) {
    auto r = read_text(call_with("notify", c.args), "title");
    ASSERT_FALSE(r.ok()) << c.args;
    EXPECT_EQ(r.error(), c.text) << c.args;
  }
}

TEST(ArgumentReader, OptionalTextTakesAbsentAndNullAsNone) {
  // An absent key and an explicit null both read as success with no value.
  for (const char* args : {R"({})", R"({"hash":null})"}) {
    auto r = read_optional_text(call_with("new_window", args), "hash");
    ASSERT_TRUE(r.ok()) << args;
    EXPECT_FALSE(r.value().has_value()) << args;
  }
  auto given = read_optional_text(call_with("new_window", R"({"hash":"s=EURUSD"})"), "hash");
  ASSERT_TRUE(given.ok());
  EXPECT_EQ(given.value(), "s=EURUSD");
}

TEST(ArgumentReader, OptionalTextRejectsEveryOtherType) {
  // Only the standard prefix is checked here, not the reason after it.
  for (const char* args : {R"({"hash":5})", R"({"hash":false})", R"({"hash":["a"]})", R"({"hash":{}})"}) {
    auto r = read_optional_text(call_with("new_window", args), "hash");
    ASSERT_FALSE(r.ok()) << args;
    EXPECT_TRUE(r.error().starts_with("invalid args `hash` for command `new_window`: ")) << r.error();
  }
}

TEST(ArgumentReader, ArgumentsThatAreNoObjectMissEveryKey) {
  // Arguments that are an array rather than an object are read as if the key were missing.
  auto r = read_text(Call{"open_url", Json::array(), "main"}, "url");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "invalid args `url` for command `open_url`: command open_url missing required key url");
}

}  // namespace
}  // namespace tvk
