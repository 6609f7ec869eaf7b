/*
 * Tests parse_manifest, release_for and endpoint_address from the update checker. Manifests are
 * written for the x86-64 entry and rewritten for the running processor. parse_manifest must accept
 * the document and its version. release_for then picks this platform's url and signature or fails.
 */
#include <gtest/gtest.h>

#include "host/commands/update_manifest.h"
#include "host/commands/updater.h"

namespace tvk {
namespace {

// The cases name the x86-64 entry; on another processor they name that processor's entry.
std::string for_this_platform(std::string text) {
  // 12 is the length of "linux-x86_64"; every occurrence is replaced with this processor's key.
  for (size_t at = text.find("linux-x86_64"); at != std::string::npos; at = text.find("linux-x86_64", at + 1))
    text.replace(at, 12, platform_key());
  return text;
}

TEST(UpdateManifest, TakesThisPlatformsEntryOrTheTopLevelRelease) {
  struct Case {
    const char* manifest;
    const char* url;  // nullptr: no release for this platform
  };
  // The platform entry wins over a top-level release. When "platforms" exists without this
  // platform, the top-level release is not used. A release needs both url and signature as
  // strings, inside an object entry.
  const Case cases[] = {
      {R"({"version":"1.5.0","platforms":{"linux-x86_64":{"url":"https://u/p","signature":"c2ln"},
          "windows-x86_64":{"url":"https://u/w","signature":"x"}}})", "https://u/p"},
      {R"({"version":"1.5.0","url":"https://u/top","signature":"c2ln","notes":"n","pub_date":"2026-01-01T00:00:00Z"})",
       "https://u/top"},
      {R"({"version":"1.5.0","platforms":{"linux-x86_64":{"url":"https://u/p","signature":"s"}},"url":"https://u/t","signature":"s"})",
       "https://u/p"},
      {R"({"version":"1.5.0","platforms":{"windows-x86_64":{"url":"https://u/w","signature":"x"}}})", nullptr},
      {R"({"version":"1.5.0","platforms":{"windows-x86_64":{"url":"https://u/w","signature":"x"}},"url":"https://u/t","signature":"s"})",
       nullptr},
      {R"({"version":"1.5.0","platforms":{"linux-x86_64":{"url":"https://u/p"}}})", nullptr},
      {R"({"version":"1.5.0","platforms":{"linux-x86_64":"https://u/p"}})", nullptr},
      {R"({"version":"1.5.0","platforms":[]})", nullptr},
      {R"({"version":"1.5.0","url":"https://u/top"})", nullptr},
      {R"({"version":"1.5.0","signature":"s"})", nullptr},
      {R"({"version":"1.5.0","url":5,"signature":"s"})", nullptr},
  };
  // Every case parses; only the release lookup may fail.
  for (const Case& c : cases) {
    auto manifest = parse_manifest(for_this_platform(c.manifest));
    ASSERT_TRUE(manifest.ok()) << c.manifest << ": " << manifest.error();
    EXPECT_EQ(manifest.value().version.text(), "1.5.0");
    auto release = release_for(manifest.value(), platform_key());
    if (c.url) {
      ASSERT_TRUE(release.ok()) << c.manifest << ": " << release.error();
      EXPECT_EQ(release.value().url, c.url);
    } else {
      EXPECT_FALSE(release.ok()) << c.manifest;
    }
  }
}

TEST(UpdateManifest, RefusesADocumentWithoutAUsableVersion) {
  // Covers empty and truncated text, a top level that is not an object, a missing or null version,
  // a number version, and version strings that are not semantic versions.
  const char* bad[] = {"", "not json", "[]", "null", "\"1.5.0\"", R"({"url":"u","signature":"s"})",
                       R"({"version":150})", R"({"version":"1.5"})", R"({"version":"v1.5.0"})", R"({"version":null})",
                       R"({"version":"1.5.0")"};
  for (const char* text : bad) {
    auto manifest = parse_manifest(text);
    ASSERT_FALSE(manifest.ok()) << text;
    // Every refusal shares this prefix.
    EXPECT_TRUE(manifest.error().starts_with("the update manifest is not usable: ")) << manifest.error();
  }
}

TEST(UpdateManifest, MissingEntryNamesThePlatform) {
  auto manifest = parse_manifest(R"({"version":"2.0.0","platforms":{}})").value();
  EXPECT_EQ(release_for(manifest, "linux-x86_64").error(),
            "the update manifest is not usable: it has no entry for platform linux-x86_64");
  // The tests assume a Linux build, since platform_key starts with "linux-".
  EXPECT_EQ(platform_key().substr(0, 6), "linux-");
}

TEST(UpdateEndpoint, FillsEachPlaceholderPlainOrPercentEncoded) {
  // Each placeholder is filled wherever it occurs. {{arch}} becomes the part of platform_key after
  // "linux-", and {{bundle_type}} becomes installer.
  EXPECT_EQ(endpoint_address("https://u/{{target}}/{{arch}}/{{current_version}}?b={{bundle_type}}&again={{target}}",
                             "1.4.3"),
            "https://u/linux/" + platform_key().substr(6) + "/1.4.3?b=installer&again=linux");
  // Percent-encoded braces are recognised in upper or lower case hex.
  EXPECT_EQ(endpoint_address("https://u/%7B%7Bcurrent_version%7D%7D/%7b%7btarget%7d%7d", "1.4.3"),
            "https://u/1.4.3/linux");
  // An address without placeholders comes back unchanged.
  EXPECT_EQ(endpoint_address("https://telvarok.example/desktop/latest.json", "1.4.3"),
            "https://telvarok.example/desktop/latest.json");
}

}  // namespace
}  // namespace tvk
