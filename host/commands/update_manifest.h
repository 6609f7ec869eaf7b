// The update service's manifest: the version it offers and where each platform's package lies.
#pragma once

#include <string>
#include <string_view>

#include "host/commands/semver.h"
#include "host/shell/platform.h"

namespace tvk {

struct Release {
  std::string url;
  std::string signature;  // the package's minisign signature file, base64-encoded
};

struct Manifest {
  SemVer version;
  Json document;
};

// A JSON object whose `version` is a semantic version; other members are read by release_for.
Result<Manifest> parse_manifest(std::string_view text);
// The `platforms` entry for `platform_key` when the manifest has `platforms`, otherwise the
// top-level `url` and `signature`.
Result<Release> release_for(const Manifest& manifest, std::string_view platform_key);

}  // namespace tvk
