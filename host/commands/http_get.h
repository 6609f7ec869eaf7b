// Plain HTTP(S) GET for the updater, through libcurl.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/shell/platform.h"

namespace tvk {

struct HttpReply {
  long status = 0;
  std::string body;  // empty for a reply written to a file
};

struct HttpOptions {
  std::string_view accept;
  std::string_view ca_file;  // trusted certificates instead of the system's; empty: the system's
};

// Follows redirects (http and https only; from an https address, https only); a reply of any
// status is a reply, only a transfer that fails is an error (curl's text, or ours for a refused
// redirect or a body past its bound). Manifests: the body in memory, up to kMaxManifestSize.
Result<HttpReply> http_get(const std::string& url, const HttpOptions& options);
// Packages: the body written to `fd` as it arrives, up to `max_bytes`, within an overall limit.
Result<HttpReply> http_download(const std::string& url, const HttpOptions& options, int fd, uint64_t max_bytes);

inline constexpr uint64_t kMaxManifestSize = 1024 * 1024;

// "404 Not Found": the code and its standard reason phrase (the code alone when it has none).
std::string status_text(long status);

}  // namespace tvk
