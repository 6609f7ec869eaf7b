// The settings file as the two file commands see it: a bounded UTF-8 text behind one filter.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/commands/command.h"

namespace tvk {

inline constexpr uintmax_t kMaxFileSize = 20 * 1024 * 1024;  // 20,971,520 bytes
inline constexpr std::string_view kTooLarge = "Fayl juda katta";
inline constexpr std::string_view kNotUtf8 = "stream did not contain valid UTF-8";

FileDialogRequest settings_dialog(FileDialog kind, std::string_view proposed_name = "");

// Shows the dialog without holding a worker while it is open; `with_choice` then runs on a worker
// with the chosen file. A cancel answers null, a dialog failure its text.
void after_dialog(CommandHost& host, const FileDialogRequest& request, Then then,
                  std::function<Answer(const ChosenFile&)> with_choice);

// The whole file as stored (a byte-order mark included): kTooLarge past kMaxFileSize, kNotUtf8
// for bytes that are not UTF-8, or the file system's text.
Result<std::string> read_settings_text(const std::filesystem::path& path);

}  // namespace tvk
