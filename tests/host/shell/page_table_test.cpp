/*
 * Tests the page table: find_page maps a request path to a PageEntry, unpack inflates its Brotli
 * data and checks the size, and content_type picks a type from the extension. Table builds entries
 * over freshly compressed text. The last test checks the real embedded_pages table.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>
#include <vector>

#include "host/shell/page_table.h"

namespace tvk {
namespace {

std::vector<unsigned char> pack(std::string_view text) {
  // The buffer is the worst-case compressed size plus slack, then cut to the size the encoder
  // reports.
  std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  size_t size = out.size();
  BrotliEncoderCompress(11, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                        reinterpret_cast<const uint8_t*>(text.data()), &size, out.data());
  out.resize(size);
  return out;
}

// Each entry points into the matching element of bytes, so a Table must outlive every lookup and
// unpack on its entries.
struct Table {
  std::vector<std::vector<unsigned char>> bytes;
  std::vector<PageEntry> entries;
  Table(std::initializer_list<std::pair<std::string_view, std::string_view>> pages) {
    // Reserving up front keeps the byte vectors in place as more are added.
    bytes.reserve(pages.size());
    for (auto [key, text] : pages) {
      bytes.push_back(pack(text));
      entries.push_back({key, bytes.back().data(), bytes.back().size(), text.size()});
    }
  }
};

std::string served(const Table& t, std::string_view path) {
  const PageEntry* e = find_page(t.entries, path);
  // "(none)" marks a path with no entry.
  return e ? unpack(*e).value() : "(none)";
}

TEST(PageTable, AnyPathIsAnsweredByTheLookupOrder) {
  Table t{{"/index.html", "main page"}, {"/about.html", "about"}, {"/docs/index.html", "docs"}, {"/raw", "raw"}};
  struct Case {
    const char* path;
    const char* page;
  };
  // "/about" finds "/about.html" and "/docs" finds "/docs/index.html". An empty path, a path
  // without a leading slash, or an unknown path falls back to "/index.html".
  const Case cases[] = {
      {"/", "main page"},      {"", "main page"},        {"/index.html", "main page"},
      {"/about", "about"},     {"/about.html", "about"}, {"/docs", "docs"},
      {"/raw", "raw"},         {"/missing", "main page"}, {"/deep/missing/path.js", "main page"},
      {"index.html", "main page"},
  };
  for (const Case& c : cases) EXPECT_EQ(served(t, c.path), c.page) << c.path;
}

TEST(PageTable, ATableWithoutTheMainPageAnswersNothingForUnknownPaths) {
  Table t{{"/about.html", "about"}};
  // The fallback only exists when "/index.html" is in the table.
  EXPECT_EQ(find_page(t.entries, "/nope"), nullptr);
}

TEST(PageTable, DamagedContentIsAnErrorNotAPage) {
  Table t{{"/index.html", "main page"}};
  PageEntry e = t.entries[0];
  // A raw size one larger than the real text must fail the unpack, as must bytes that are not
  // Brotli.
  e.raw_size += 1;
  EXPECT_FALSE(unpack(e).ok());
  std::vector<unsigned char> junk = {1, 2, 3, 4};
  EXPECT_FALSE(unpack(PageEntry{"/index.html", junk.data(), junk.size(), 9}).ok());
}

TEST(PageTable, ContentTypeFollowsTheExtension) {
  EXPECT_EQ(content_type("/index.html"), "text/html");
  EXPECT_EQ(content_type("/a.js"), "text/javascript");
  EXPECT_EQ(content_type("/a.css"), "text/css");
  EXPECT_EQ(content_type("/noext"), "application/octet-stream");
}

TEST(PageTable, TheEmbeddedTableHoldsEveryBuiltFileWithThePageFirst) {
  auto pages = embedded_pages();
  ASSERT_GE(pages.size(), 1u);
  EXPECT_EQ(pages[0].key, "/index.html");
  for (const PageEntry& e : pages) {
    // Every embedded entry is smaller compressed than raw and unpacks to exactly raw_size bytes.
    EXPECT_LT(e.size, e.raw_size) << e.key;
    auto text = unpack(e);
    ASSERT_TRUE(text.ok()) << e.key;
    EXPECT_EQ(text.value().size(), e.raw_size) << e.key;
  }
  std::string page = unpack(pages[0]).value();
  EXPECT_NE(page.find("<html"), std::string::npos);
  EXPECT_EQ(find_page(pages, "/no/such/page.js")->key, "/index.html");
}

}  // namespace
}  // namespace tvk
