// What the page's windows may call of the shell's facilities, resolved at build time.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tvk::permissions {

// One grant: the windows it covers (label patterns) and the pages it covers.
struct Grant {
  std::array<std::string_view, 2> windows;
  bool shell_served_only;
};

// The one grant rule of the program's windows.
inline constexpr Grant kWindowsGrant{{"main", "term-*"}, true};

struct Entry {
  std::string_view facility;
  std::string_view command;
  unsigned grants;  // how many times kWindowsGrant is given; the maximise toggle has two
};

std::span<const Entry> resolved_set();

// "*" stands for any run of characters, none included; everything else matches itself.
bool label_matches(std::string_view pattern, std::string_view label);

// The refusal text when a page at `origin` in the window `label` may not call facility:command.
std::optional<std::string> refusal(std::string_view facility, std::string_view command,
                                   std::string_view label, std::string_view origin);

}  // namespace tvk::permissions
