// Files saved whole or not at all, and read only when they are regular files.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tvk {

// Writes a temporary file beside `path`, then renames it over `path`; an empty text means success.
// When `path` is a symbolic link, the file it names is written the same way and the link stays.
std::string write_whole(const std::filesystem::path& path, std::string_view bytes);

// From now on write_whole keeps a note in `folder` of each temporary file while it exists, so that
// one left by a killed program can be removed at its next start.
void note_unfinished_writes_in(const std::filesystem::path& folder);
// Removes the temporary files that the notes in `folder` name, then the notes.
void remove_unfinished_writes(const std::filesystem::path& folder);

// The text of `file` when it is a regular file, else nothing: opening a named pipe would wait for a
// writer, and a device may never end.
std::string read_regular_file(const std::filesystem::path& file);

// The file that `path` names once its symbolic links are followed (it may not exist yet).
std::filesystem::path link_target(const std::filesystem::path& path);

}  // namespace tvk
