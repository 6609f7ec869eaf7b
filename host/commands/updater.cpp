/*
 * Checks the update service for a newer release, then downloads and verifies its installer on
 * Linux. check_for_update parses the current version, asks each endpoint in turn for a manifest
 * through fetch_manifest, and returns an Update only when the offered version ranks above the
 * current one. fetch_installer writes the package straight into a new private folder and checks
 * its minisign signature over a read-only mapping of the written file. Only then does it make the
 * file executable and keep the folder; any earlier return lets PackageFolder's destructor remove
 * it.
 */
#include "host/commands/updater.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/commands/http_get.h"
#include "host/commands/minisign.h"

namespace tvk {

namespace {

// With kArch this forms the platform key and fills the target and arch placeholders; kArch comes
// from the compiler's target macros at build time and is "unknown" when none matches.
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
  // The search resumes past the inserted text, so a replacement that itself contains from is not
  // replaced again.
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// Where the endpoints give a manifest, or why none did.
Result<std::optional<Manifest>> fetch_manifest(const UpdaterSettings& settings) {
  // When no endpoint succeeds, the latest transport or manifest error is reported; non-2xx replies
  // other than 204 are skipped without replacing it.
  std::string remembered = kNotFound;
  for (const std::string& endpoint : settings.endpoints) {
    auto reply = http_get(endpoint_address(endpoint, settings.current_version), {"application/json", settings.ca_file});
    if (!reply.ok()) {
      remembered = reply.error();
      continue;
    }
    // 204 means the service has no update, which ends the search with none instead of trying later
    // endpoints.
    if (reply.value().status == 204) return std::optional<Manifest>();
    if (!is_success(reply.value().status)) continue;
    auto manifest = parse_manifest(reply.value().body);
    if (manifest.ok()) return std::optional<Manifest>(std::move(manifest.value()));
    remembered = manifest.error();
  }
  return fail(remembered);
}

// A fresh folder only the user may enter, removed with what it holds unless kept.
class PackageFolder {
 public:
  // mkdtemp replaces the trailing XXXXXX in place and creates the folder with mode 0700.
  static Result<std::unique_ptr<PackageFolder>> make() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) return fail("no temporary folder: " + ec.message());
    std::string folder = (base / "telvarok-update-XXXXXX").string();
    if (!::mkdtemp(folder.data())) return fail("cannot create a folder in " + base.string() + ": " + std::strerror(errno));
    return std::unique_ptr<PackageFolder>(new PackageFolder(folder));
  }
  // Removal errors go to ec, so the destructor never throws.
  ~PackageFolder() {
    std::error_code ec;
    if (!kept_) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  void keep() { kept_ = true; }

 private:
  explicit PackageFolder(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
  bool kept_ = false;
};

// Closes the descriptor at scope exit; a negative value, as a failed open returns, is left alone.
struct Fd {
  int fd;
  ~Fd() { if (fd >= 0) ::close(fd); }
};

// The signature check reads the stored package through a mapping, not a copy in memory.
std::string verify_file(const UpdaterSettings& settings, const Release& release, int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::string("cannot read the update package: ") + std::strerror(errno);
  size_t size = static_cast<size_t>(st.st_size);
  // mmap refuses a zero length, so an empty package is verified as an empty text instead.
  if (size == 0) return verify_package(settings, release, "");
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return std::string("cannot read the update package: ") + std::strerror(errno);
  std::string result = verify_package(settings, release, {static_cast<const char*>(map), size});
  ::munmap(map, size);
  return result;
}

}  // namespace

std::string platform_key() { return std::string(kTarget) + "-" + std::string(kArch); }

// Each placeholder is replaced in three spellings, {{name}} and its percent-encoded form in upper-
// and lower-case hex, so "…/{{target}}/{{arch}}" becomes "…/linux/x86_64" on x86_64.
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
  // A 204 reply, or an offered version equal to or below the current one (such as 1.2.0 against
  // 1.2.0), gives no update.
  if (!manifest.value() || compare(manifest.value()->version, current.value()) <= 0) return std::optional<Update>();
  auto release = release_for(*manifest.value(), platform_key());
  if (!release.ok()) return fail(release.error());
  return std::optional<Update>(Update{manifest.value()->version.text(), release.value()});
}

std::string verify_package(const UpdaterSettings& settings, const Release& release, std::string_view package) {
  // The manifest's signature member holds the whole signature file in base64, so it is decoded
  // before verification.
  auto signature_file = decode_base64_text(release.signature);
  if (!signature_file) return "the update signature is not base64";
  return verify_minisign(settings.pubkey, *signature_file, package);
}

Result<std::filesystem::path> fetch_installer(const UpdaterSettings& settings, const Release& release) {
  auto folder = PackageFolder::make();
  if (!folder.ok()) return fail(folder.error());
  std::filesystem::path installer = folder.value()->path() / kInstallerName;
  // O_EXCL and O_NOFOLLOW make the open fail instead of reusing or following anything already at
  // this name; mode 0600 keeps the file non-executable until it is verified.
  Fd file{::open(installer.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600)};
  if (file.fd < 0) return fail("cannot create " + installer.string() + ": " + std::strerror(errno));
  // The body is written to the descriptor as it arrives, with kMaxPackageSize passed as the limit.
  auto reply = http_download(release.url, {"application/octet-stream", settings.ca_file}, file.fd, kMaxPackageSize);
  if (!reply.ok()) return fail(reply.error());
  if (!is_success(reply.value().status))
    return fail("Download request failed with status: " + status_text(reply.value().status));
  // Nothing from the package is made executable or started unless its signature holds.
  if (std::string error = verify_file(settings, release, file.fd); !error.empty()) return fail(error);
  // fsync runs before fchmod, so the bytes are on disk before the file becomes runnable.
  if (::fsync(file.fd) != 0 || ::fchmod(file.fd, 0700) != 0)
    return fail("cannot make " + installer.string() + " executable: " + std::strerror(errno));
  // The folder is kept only at this point; every earlier return removes it along with the partial
  // file.
  folder.value()->keep();
  return installer;
}

}  // namespace tvk
