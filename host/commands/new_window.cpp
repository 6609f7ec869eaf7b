/*
 * Builds a further window. new_window reads an optional hash and takes the next window number,
 * deriving the label and title from it. It then asks the platform to open the window at the
 * address that window_address builds.
 */
#include "host/commands/new_window.h"

#include "host/manifest/config.h"
#include "host/commands/args.h"
#include "host/commands/command.h"

namespace tvk {

namespace {

bool hash_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '=';
}

}  // namespace

bool hash_accepted(std::string_view hash) {
  if (hash.empty()) return false;
  for (char c : hash)
    if (!hash_char(c)) return false;
  return true;
}

std::string window_address(const std::optional<std::string>& hash) {
  std::string address(config::kMainAddress);
  // A hash that fails the check is dropped rather than refused: "s=EURUSD" is appended, but
  // "s=EUR/USD" is not.
  if (hash && hash_accepted(*hash)) address += "#" + *hash;
  return address;
}

Answer new_window(CommandHost& host, const Call& call) {
  auto hash = read_optional_text(call, "hash");
  if (!hash.ok()) return fail(hash.error());
  // The number is used up even when the window cannot be built.
  uint64_t n = host.next_window_number.fetch_add(1);
  std::string label = std::string(config::kFurtherLabelPrefix) + std::to_string(n);
  WindowRequest request{label,
                  window_address(hash.value()),
                  std::string(config::kFurtherTitlePrefix) + std::to_string(n),
                  config::kFurtherWidth,
                  config::kFurtherHeight,
                  config::kMinWidth,
                  config::kMinHeight};
  std::string error = host.platform.open_window(request);
  if (!error.empty()) return fail(error);
  return Json(label);
}

}  // namespace tvk
