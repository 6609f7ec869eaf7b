#include "host/commands/updater.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdlib>

#include "host/commands/http_get.h"
#include "host/commands/minisign.h"
#include "host/shell/write_whole.h"

namespace tvk {

namespace {

constexpr std::string_view kTarget = "linux";
#if defined(__x86_64__)
constexpr std::string_view kArch = "x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kArch = "aarch64";
#elif defined(__i386__)
constexpr std::string_view kArch = "i686";
#elif defined(__arm__)
constexpr std::string_view kArch = "armv7";
#else
constexpr std::string_view kArch = "unknown";
#endif
// The package is an installer program.
constexpr std::string_view kBundleType = "installer";
constexpr std::string_view kInstallerName = "telvarok-terminal-installer";
constexpr const char* kNotFound = "no update manifest was found at the update endpoints";

bool is_success(long status) { return status >= 200 && status <= 299; }

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// Where the endpoints give a manifest, or why none did.
Result<std::optional<Manifest>> fetch_manifest(const UpdaterSettings& settings) {
  std::string remembered = kNotFound;
  for (const std::string& endpoint : settings.endpoints) {
    auto reply = http_get(endpoint_address(endpoint, settings.current_version), "application/json",
                          HttpPurpose::manifest);
    if (!reply.ok()) {
      remembered = reply.error();
      continue;
    }
    if (reply.value().status == 204) return std::optional<Manifest>();
    if (!is_success(reply.value().status)) continue;
    auto manifest = parse_manifest(reply.value().body);
    if (manifest.ok()) return std::optional<Manifest>(std::move(manifest.value()));
    remembered = manifest.error();
  }
  return fail(remembered);
}

}  // namespace

std::string platform_key() { return std::string(kTarget) + "-" + std::string(kArch); }

std::string endpoint_address(std::string_view endpoint, std::string_view current_version) {
  const std::array<std::pair<std::string_view, std::string_view>, 4> values{{
      {"current_version", current_version}, {"target", kTarget}, {"arch", kArch}, {"bundle_type", kBundleType}}};
  std::string address(endpoint);
  for (const auto& [name, value] : values) {
    replace_all(address, "{{" + std::string(name) + "}}", value);
    replace_all(address, "%7B%7B" + std::string(name) + "%7D%7D", value);
    replace_all(address, "%7b%7b" + std::string(name) + "%7d%7d", value);
  }
  return address;
}

Result<std::optional<Update>> check_for_update(const UpdaterSettings& settings) {
  if (settings.endpoints.empty()) return fail("the updater has no endpoint configured");
  auto current = parse_semver(settings.current_version);
  if (!current.ok()) return fail(current.error());
  auto manifest = fetch_manifest(settings);
  if (!manifest.ok()) return fail(manifest.error());
  if (!manifest.value() || compare(manifest.value()->version, current.value()) <= 0) return std::optional<Update>();
  auto release = release_for(*manifest.value(), platform_key());
  if (!release.ok()) return fail(release.error());
  return std::optional<Update>(Update{manifest.value()->version.text(), release.value()});
}

Result<std::string> download_package(const Release& release) {
  auto reply = http_get(release.url, "application/octet-stream", HttpPurpose::package);
  if (!reply.ok()) return fail(reply.error());
  if (!is_success(reply.value().status))
    return fail("Download request failed with status: " + status_text(reply.value().status));
  return std::move(reply.value().body);
}

std::string verify_package(const UpdaterSettings& settings, const Release& release, std::string_view package) {
  auto signature_file = decode_base64_text(release.signature);
  if (!signature_file) return "the update signature is not base64";
  return verify_minisign(settings.pubkey, *signature_file, package);
}

Result<std::filesystem::path> store_installer(std::string_view package) {
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) return fail("no temporary folder: " + ec.message());
  std::string folder = (base / "telvarok-update-XXXXXX").string();
  if (!::mkdtemp(folder.data())) return fail("cannot create a folder in " + base.string() + ": " + std::strerror(errno));
  std::filesystem::path installer = std::filesystem::path(folder) / kInstallerName;
  if (std::string error = write_whole(installer, package); !error.empty()) return fail(error);
  std::filesystem::permissions(installer, std::filesystem::perms::owner_all, ec);
  if (ec) return fail("cannot make " + installer.string() + " executable: " + ec.message());
  return installer;
}

}  // namespace tvk
