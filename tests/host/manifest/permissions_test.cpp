/*
 * Tests the window permission rules: label patterns with "*", the fixed resolved command set, and
 * refusal, which answers nothing when a call is allowed and a message when it is not.
 */
#include <gtest/gtest.h>

#include <map>

#include "host/manifest/permissions.h"

namespace tvk::permissions {
namespace {

TEST(LabelMatcher, StarStandsForAnyRunIncludingNone) {
  struct Case {
    const char* pattern;
    const char* label;
    bool match;
  };
  // Matching is case-sensitive and covers the whole label. A star may match nothing, so "term-*"
  // accepts "term-" but not "term".
  const Case cases[] = {
      {"main", "main", true},     {"main", "main2", false},  {"main", "Main", false},
      {"term-*", "term-1", true}, {"term-*", "term-", true}, {"term-*", "term-12a", true},
      {"term-*", "term", false},  {"term-*", "xterm-1", false}, {"*", "", true},
      {"a*b*c", "abc", true},     {"a*b*c", "axxbyyc", true}, {"a*b*c", "axxbyy", false},
  };
  for (const Case& c : cases) EXPECT_EQ(label_matches(c.pattern, c.label), c.match) << c.pattern << " " << c.label;
}

// The expected counts add up to 93: 8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 29. The one entry with two
// grants is internal_toggle_maximize.
TEST(ResolvedSet, Holds93CommandsByFacilityWithTheMaximiseToggleGrantedTwice) {
  std::map<std::string_view, int> per_facility;
  int double_grants = 0;
  for (const Entry& e : resolved_set()) {
    per_facility[e.facility]++;
    if (e.grants == 2) {
      ++double_grants;
      EXPECT_EQ(e.command, "internal_toggle_maximize");
    }
  }
  EXPECT_EQ(resolved_set().size(), 93u);
  EXPECT_EQ(double_grants, 1);
  std::map<std::string_view, int> expected = {{"app", 8},  {"event", 4}, {"image", 5},   {"menu", 22}, {"path", 8},
                                              {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 29}};
  EXPECT_EQ(per_facility, expected);
}

TEST(PermissionCheck, AllowsTheSetToProgramWindowsOfShellServedPagesOnly) {
  struct Case {
    const char* facility;
    const char* command;
    const char* label;
    const char* origin;
    bool allowed;
  };
  const Case cases[] = {
      {"window", "start_dragging", "main", "tvk://localhost", true},
      {"window", "internal_toggle_maximize", "term-7", "tvk://localhost", true},
      {"window", "is_maximized", "term-1", "tvk://localhost", true},
      {"app", "version", "main", "tvk://localhost", true},
      {"tray", "create", "main", "tvk://localhost", true},  // allowed; fails later as no tray exists
      {"window", "set_title", "main", "tvk://localhost", false},
      {"window", "close", "main", "tvk://localhost", false},
      {"dialog", "open", "main", "tvk://localhost", false},
      {"notification", "notify", "term-1", "tvk://localhost", false},
      {"window", "start_dragging", "other", "tvk://localhost", false},
      {"window", "start_dragging", "main", "https://telvarok.example", false},
      {"window", "start_dragging", "main", "tvk://localhost.evil", false},
  };
  for (const Case& c : cases) {
    auto refused = refusal(c.facility, c.command, c.label, c.origin);
    EXPECT_EQ(!refused.has_value(), c.allowed) << c.facility << ":" << c.command << " " << c.label << " " << c.origin;
  }
  // The refusal text quotes the facility, the command and the window label.
  EXPECT_EQ(refusal("window", "set_title", "main", "tvk://localhost").value(),
            "Command window:set_title not allowed for window \"main\"");
}

}  // namespace
}  // namespace tvk::permissions
