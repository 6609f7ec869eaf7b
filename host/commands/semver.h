// Semantic versions: parsing, precedence and the canonical text.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/shell/platform.h"

namespace tvk {

struct SemVer {
  uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;    // dot-separated pre-release identifiers
  std::vector<std::string> build;  // build metadata; no part in precedence

  std::string text() const;
};

// major.minor.patch[-pre][+build], numbers without leading zeros.
Result<SemVer> parse_semver(std::string_view text);
// Precedence order: a pre-release sorts before its release; build metadata is ignored.
std::strong_ordering compare(const SemVer& a, const SemVer& b);

}  // namespace tvk
