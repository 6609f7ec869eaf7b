// The updater: asks the update service for a newer release, fetches and verifies its package
// and stores the installer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/commands/update_manifest.h"

namespace tvk {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // tried in order
  std::string pubkey;                  // minisign public key
  std::string install_mode;            // passed to the installer as --<mode>
  std::string current_version;
  std::string ca_file;                 // trusted certificates instead of the system's; empty: the system's
};

// The largest package the updater takes.
inline constexpr uint64_t kMaxPackageSize = 256ull * 1024 * 1024;

// The program's own settings; each program variant is built with its own.
const UpdaterSettings& updater_settings();

struct Update {
  std::string version;  // canonical semantic-version text
  Release release;
};

// This platform's key in a manifest's `platforms`, e.g. "linux-x86_64".
std::string platform_key();
// The endpoint with its placeholders (plain or percent-encoded) filled in.
std::string endpoint_address(std::string_view endpoint, std::string_view current_version);

// None when the service has no newer release.
Result<std::optional<Update>> check_for_update(const UpdaterSettings& settings);
// An empty text when the package carries a valid signature by the configured key.
std::string verify_package(const UpdaterSettings& settings, const Release& release, std::string_view package);
// Downloads the package into a fresh private temporary folder as it arrives and checks its
// signature; the installer's path, executable by its owner only, when it holds. On any refusal
// the folder is removed.
Result<std::filesystem::path> fetch_installer(const UpdaterSettings& settings, const Release& release);

}  // namespace tvk
