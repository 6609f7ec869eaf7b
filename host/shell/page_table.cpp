/*
 * Serves the embedded pages from a table of Brotli-compressed entries. find_page maps a request
 * path to an entry, with fallbacks; unpack restores the entry's bytes; content_type picks a MIME
 * type from the key's suffix.
 */
#include "host/shell/page_table.h"

#include <array>
#include <brotli/decode.h>
#include <utility>

namespace tvk {

namespace {

// Table keys carry a leading '/' and the lookup key does not. The scan is linear, and the first
// entry that matches wins.
const PageEntry* exact(std::span<const PageEntry> table, std::string_view key) {
  for (const PageEntry& e : table)
    if (e.key.size() == key.size() + 1 && e.key[0] == '/' && e.key.substr(1) == key) return &e;
  return nullptr;
}

constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
    {".html", "text/html"},
    {".htm", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".ico", "image/x-icon"},
    {".woff2", "font/woff2"},
    {".txt", "text/plain"},
    {".wasm", "application/wasm"},
}};

}  // namespace

const PageEntry* find_page(std::span<const PageEntry> table, std::string_view path) {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  std::string p = path.empty() ? "index.html" : std::string(path);
  // For "docs" this tries "docs", then "docs.html", then "docs/index.html", then "index.html". Any
  // unknown path therefore gets index.html, and nullptr comes back only when that page is missing
  // too.
  for (const std::string& key : {p, p + ".html", p + "/index.html", std::string("index.html")})
    if (const PageEntry* e = exact(table, key)) return e;
  return nullptr;
}

Result<std::string> unpack(const PageEntry& entry) {
  // The buffer holds exactly raw_size bytes. Output of any other length counts as damage,
  // including output that comes up short.
  std::string out(entry.raw_size, '\0');
  size_t decoded = out.size();
  auto status = BrotliDecoderDecompress(entry.size, entry.data, &decoded,
                                        reinterpret_cast<uint8_t*>(out.data()));
  if (status != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.raw_size)
    return fail("the embedded page " + std::string(entry.key) + " is damaged");
  return out;
}

std::string_view content_type(std::string_view key) {
  for (const auto& [ext, type] : kTypes)
    if (key.size() >= ext.size() && key.substr(key.size() - ext.size()) == ext) return type;
  return "application/octet-stream";
}

}  // namespace tvk
