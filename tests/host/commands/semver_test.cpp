/*
 * Tests parse_semver and compare against the semantic versioning rules: exact round trips of text,
 * refusal of malformed forms, and precedence ordering.
 */
#include <gtest/gtest.h>

#include "host/commands/semver.h"

namespace tvk {
namespace {

// text() must reproduce the input exactly, including pre-release and build parts.
TEST(SemVer, ReadsTheFullFormAndWritesItBack) {
  const char* forms[] = {"1.4.3", "0.0.0", "10.20.30", "1.4.4-beta.2", "2.0.0-rc.1+build.5", "1.0.0+20260101",
                         "1.0.0-alpha-1.x-y"};
  for (const char* text : forms) {
    auto v = parse_semver(text);
    ASSERT_TRUE(v.ok()) << text << ": " << v.error();
    EXPECT_EQ(v.value().text(), text);
  }
}

TEST(SemVer, RefusesWhatIsNotASemanticVersion) {
  // Refused forms include leading zeros, empty identifiers, a trailing "-" or "+", underscores,
  // surrounding spaces, and a major number too large to hold.
  const char* bad[] = {"", "1", "1.4", "1.4.3.0", "v1.4.3", "01.4.3", "1.04.3", "1.4.3-", "1.4.3-beta..1",
                       "1.4.3-01", "1.4.3+", "1.4.3+a_b", " 1.4.3", "1.4.3 ", "1.-4.3", "a.b.c",
                       "99999999999999999999.0.0"};
  for (const char* text : bad) EXPECT_FALSE(parse_semver(text).ok()) << text;
}

// Pre-releases sort below their release. Numeric identifiers compare as numbers, so beta.2 is
// below beta.11, and numeric parts rank below alphanumeric ones.
TEST(SemVer, OrdersByPrecedence) {
  // Each version is lower than the next.
  const char* ascending[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                             "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.4.3", "1.4.10", "1.10.0", "2.0.0"};
  // Checks each adjacent pair both ways, so compare must be antisymmetric.
  for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
    auto lower = parse_semver(ascending[i]).value(), higher = parse_semver(ascending[i + 1]).value();
    EXPECT_TRUE(compare(lower, higher) < 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_TRUE(compare(higher, lower) > 0) << ascending[i + 1] << " > " << ascending[i];
  }
}

// Versions that differ only after "+" compare equal.
TEST(SemVer, BuildMetadataDoesNotCount) {
  EXPECT_TRUE(compare(parse_semver("1.4.3+abc").value(), parse_semver("1.4.3").value()) == 0);
  EXPECT_TRUE(compare(parse_semver("1.4.3-rc.1+x").value(), parse_semver("1.4.3-rc.1+y").value()) == 0);
}

}  // namespace
}  // namespace tvk
