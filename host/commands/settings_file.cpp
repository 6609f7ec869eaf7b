#include "host/commands/settings_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "host/commands/utf8.h"

namespace tvk {

namespace {

constexpr std::string_view kFilterName = "TELVAROK";
constexpr std::string_view kFilterExtension = "json";

Error file_error(std::string_view what, const std::filesystem::path& path) {
  return fail(std::string(what) + " " + path.string() + ": " + std::strerror(errno));
}

}  // namespace

FileDialogRequest settings_dialog(FileDialog kind, std::string_view proposed_name) {
  return {kind, std::string(kFilterName), std::string(kFilterExtension), std::string(proposed_name)};
}

Result<std::string> read_settings_text(const std::filesystem::path& path) {
  std::error_code ec;
  uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) return fail("cannot read " + path.string() + ": " + ec.message());
  if (size > kMaxFileSize) return fail(std::string(kTooLarge));
  std::ifstream in(path, std::ios::binary);
  if (!in) return file_error("cannot open", path);
  // Read one byte past the bound: a file that grew after its size was asked is still refused.
  std::string text(kMaxFileSize + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return file_error("cannot read", path);
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxFileSize) return fail(std::string(kTooLarge));
  if (!valid_utf8(text)) return fail(std::string(kNotUtf8));
  return text;
}

}  // namespace tvk
