// Plain HTTP(S) GET for the updater, through libcurl.
#pragma once

#include <string>
#include <string_view>

#include "host/shell/result.h"

namespace tvk {

struct HttpReply {
  long status = 0;
  std::string body;
};

enum class HttpPurpose { manifest, package };

// Follows redirects (http and https only); a reply of any status is a reply, only a transfer
// that fails is an error (curl's text).
Result<HttpReply> http_get(const std::string& url, std::string_view accept, HttpPurpose purpose);

// "404 Not Found": the code and its standard reason phrase (the code alone when it has none).
std::string status_text(long status);

}  // namespace tvk
