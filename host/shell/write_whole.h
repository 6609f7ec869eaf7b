// Saves a file whole or not at all.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tvk {

// Writes a temporary file beside `path`, then renames it over `path`; an empty text means success.
std::string write_whole(const std::filesystem::path& path, std::string_view bytes);

}  // namespace tvk
