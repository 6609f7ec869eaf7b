// The one reader of command arguments and the only writer of the invalid-argument text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/commands/command.h"

namespace tvk {

// The arguments of a call as the page sent them (JSON text): an object, or the invalid-argument
// text when they are no JSON or not an object.
Result<Json> read_arguments(std::string_view command, std::string_view json_text);
// The invalid-argument text for arguments larger than `bound` bytes.
std::string arguments_too_large(std::string_view command, size_t bound);

// A text holding a NUL character is refused: the system would cut it there.
Result<std::string> read_text(const Call& call, std::string_view key);
// Absent or null is none; anything but a string is an invalid argument.
Result<std::optional<std::string>> read_optional_text(const Call& call, std::string_view key);

}  // namespace tvk
