// Labels, addresses and titles of further windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvk {

// Present, not empty, and only ASCII letters, digits and "=".
bool hash_accepted(std::string_view hash);
// "index.html", or "index.html#" + the hash when it is accepted.
std::string window_address(const std::optional<std::string>& hash);

}  // namespace tvk
