#include <sstream>

#include "host/commands/updater.h"
#include "host/manifest/config.h"

namespace tvk {

namespace {

// The test variant of the program names its own endpoints, key and trusted certificate at
// compile time; the program trusts the system's certificates.
#ifdef TVK_VARIANT_UPDATE_ENDPOINT
constexpr std::string_view kEndpoints = TVK_VARIANT_UPDATE_ENDPOINT;
constexpr std::string_view kPubkey = TVK_VARIANT_UPDATE_PUBKEY;
constexpr std::string_view kCaFile = TVK_VARIANT_UPDATE_CA;
#else
constexpr std::string_view kEndpoints = config::kUpdateEndpoint;
constexpr std::string_view kPubkey = config::kUpdatePubkey;
constexpr std::string_view kCaFile = "";
#endif

// Addresses hold no blanks, so the setting lists several endpoints separated by them.
std::vector<std::string> endpoints_of(std::string_view setting) {
  std::istringstream words{std::string(setting)};
  std::vector<std::string> list;
  for (std::string w; words >> w;) list.push_back(w);
  return list;
}

}  // namespace

const UpdaterSettings& updater_settings() {
  static const UpdaterSettings settings{endpoints_of(kEndpoints), std::string(kPubkey),
                                        std::string(config::kInstallMode), std::string(config::kVersion),
                                        std::string(kCaFile)};
  return settings;
}

}  // namespace tvk
