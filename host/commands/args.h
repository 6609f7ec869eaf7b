// The one reader of command arguments and the only writer of the invalid-argument text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/commands/command.h"

namespace tvk {

Result<std::string> read_text(const Call& call, std::string_view key);
// Absent or null is none; anything but a string is an invalid argument.
Result<std::optional<std::string>> read_optional_text(const Call& call, std::string_view key);

}  // namespace tvk
