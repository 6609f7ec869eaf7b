#include <cstdlib>
#include <sstream>
#include <string>

#include "host/commands/updater.h"
#include "host/manifest/config.h"

namespace tvk {

namespace {

// The test variant of the program names its own endpoints, key and trusted certificate at
// compile time; the program trusts the system's certificates.
#ifdef TVK_VARIANT_UPDATE_ENDPOINT
constexpr std::string_view kPubkey = TVK_VARIANT_UPDATE_PUBKEY;
constexpr std::string_view kCaFile = TVK_VARIANT_UPDATE_CA;

bool is_port(std::string_view text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string_view::npos) return false;
  int port = std::stoi(std::string(text));
  return port > 0 && port <= 65535;
}

// Its endpoints hold "%PORT%" for the loopback service's port: the one the variable
// TVK_VARIANT_UPDATE_PORT_VARIABLE names (several test runs at once, each with a service of its
// own), or the default one.
std::string endpoint_setting() {
  const char* chosen = std::getenv(TVK_VARIANT_UPDATE_PORT_VARIABLE);
  std::string port = chosen && is_port(chosen) ? chosen : TVK_VARIANT_UPDATE_PORT;
  std::string endpoints = TVK_VARIANT_UPDATE_ENDPOINT;
  constexpr std::string_view kMark = "%PORT%";
  for (size_t at; (at = endpoints.find(kMark)) != std::string::npos;) endpoints.replace(at, kMark.size(), port);
  return endpoints;
}
#else
constexpr std::string_view kPubkey = config::kUpdatePubkey;
constexpr std::string_view kCaFile = "";

std::string endpoint_setting() { return std::string(config::kUpdateEndpoint); }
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
  static const UpdaterSettings settings{endpoints_of(endpoint_setting()), std::string(kPubkey),
                                        std::string(config::kInstallMode), std::string(config::kVersion),
                                        std::string(kCaFile)};
  return settings;
}

}  // namespace tvk
