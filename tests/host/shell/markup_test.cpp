/*
 * Tests that markup_escaped escapes text so it shows literally in markup.
 */
#include <gtest/gtest.h>

#include "host/shell/markup.h"

namespace tvk {
namespace {

TEST(MarkupEscaped, ShowsMarkupCharactersAsWritten) {
  // All five markup characters are escaped. An existing "&amp;" is escaped again, and non-ASCII
  // text passes untouched.
  const std::pair<const char*, const char*> cases[] = {
      {"EURUSD buy 0.10 filled", "EURUSD buy 0.10 filled"},
      {"<b>bold</b> & <a href='x'>", "&lt;b&gt;bold&lt;/b&gt; &amp; &lt;a href=&apos;x&apos;&gt;"},
      {"\"quoted\" &amp;", "&quot;quoted&quot; &amp;amp;"},
      {"Oʻzbek — Привет", "Oʻzbek — Привет"},
      {"", ""},
  };
  for (const auto& [text, escaped] : cases) EXPECT_EQ(markup_escaped(text), escaped) << text;
}

}  // namespace
}  // namespace tvk
