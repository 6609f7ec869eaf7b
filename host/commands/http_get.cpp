/*
 * Performs one GET with libcurl and streams the body into a string or a file descriptor through
 * take_body. take_body enforces a byte bound, which get also passes to curl as a declared-size
 * limit. http_get and http_download only set up a Sink and choose the manifest or package limits.
 * get configures the handle, runs the transfer, and turns the Sink's flags and curl's code into
 * either an error or a reply carrying the HTTP status.
 */
#include "host/commands/http_get.h"

#include <cerrno>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <unistd.h>
#include <mutex>
#include <utility>

#include "host/manifest/config.h"

namespace tvk {

namespace {

constexpr long kConnectTimeoutS = 15;
constexpr long kManifestTimeoutS = 30;
// A package may be large: a stalled transfer ends soon, a slow one within the overall limit.
constexpr long kStallBytesPerS = 1;
// With the stall settings, a package transfer averaging under 1 byte per second for 60 seconds is
// aborted. A steady slow transfer runs until the 30-minute overall limit.
constexpr long kStallTimeS = 60;
constexpr long kPackageTimeoutS = 30 * 60;
constexpr long kMaxRedirects = 10;

constexpr std::pair<long, std::string_view> kReasons[] = {
    {100, "Continue"}, {101, "Switching Protocols"}, {102, "Processing"}, {103, "Early Hints"},
    {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"},
    {204, "No Content"}, {205, "Reset Content"}, {206, "Partial Content"}, {207, "Multi-Status"},
    {208, "Already Reported"}, {226, "IM Used"},
    {300, "Multiple Choices"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"},
    {304, "Not Modified"}, {305, "Use Proxy"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"},
    {400, "Bad Request"}, {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"},
    {404, "Not Found"}, {405, "Method Not Allowed"}, {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"}, {410, "Gone"},
    {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"},
    {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"},
    {417, "Expectation Failed"}, {418, "I'm a teapot"}, {421, "Misdirected Request"},
    {422, "Unprocessable Entity"}, {423, "Locked"}, {424, "Failed Dependency"}, {425, "Too Early"},
    {426, "Upgrade Required"}, {428, "Precondition Required"}, {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
    {500, "Internal Server Error"}, {501, "Not Implemented"}, {502, "Bad Gateway"},
    {503, "Service Unavailable"}, {504, "Gateway Timeout"}, {505, "HTTP Version Not Supported"},
    {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"}, {508, "Loop Detected"},
    {510, "Not Extended"}, {511, "Network Authentication Required"},
};

// One deleter type serves both unique_ptrs; overload resolution picks the cleanup that matches the
// pointer type.
struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// curl_global_init is not safe to race with other threads' first transfers.
void curl_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Where a body goes and how much of it may come.
struct Sink {
  std::string* memory = nullptr;
  int fd = -1;
  uint64_t max_bytes = 0;
  uint64_t received = 0;
  bool too_large = false;
  std::string write_error;
};

// Called by curl for each chunk. Returning anything other than the chunk size makes curl stop the
// transfer with an error, which get then explains through the Sink's flags. Example: with a bound
// of 1048576 and 1048000 already received, a 1000-byte chunk makes 1049000 and is refused without
// writing any of it.
size_t take_body(char* data, size_t size, size_t count, void* target) {
  auto* sink = static_cast<Sink*>(target);
  size_t n = size * count;
  if (sink->received + n > sink->max_bytes) {
    sink->too_large = true;
    return 0;  // curl ends the transfer
  }
  sink->received += n;
  if (sink->memory) {
    sink->memory->append(data, n);
    return n;
  }
  // write may store fewer bytes than asked, so the loop continues from where it stopped and
  // retries a write interrupted by a signal. A zero or failing write records errno's text and
  // stops.
  for (size_t done = 0; done < n;) {
    ssize_t w = ::write(sink->fd, data + done, n - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      sink->write_error = std::string("cannot write the update package: ") + std::strerror(errno);
      return 0;
    }
    done += static_cast<size_t>(w);
  }
  return n;
}

Result<HttpReply> get(const std::string& url, const HttpOptions& options, Sink& sink, bool package) {
  curl_once();
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return fail("the HTTP client could not start");
  // curl does not copy the header list, so it must stay alive until curl_easy_perform returns, as
  // it does within this scope.
  std::unique_ptr<curl_slist, CurlFree> headers(
      curl_slist_append(nullptr, ("Accept: " + std::string(options.accept)).c_str()));
  std::string user_agent = std::string(config::kPackageName) + "/" + std::string(config::kVersion);
  std::string ca_file(options.ca_file);
  bool secure = url.starts_with("https://");
  HttpReply reply;
  // curl writes its own failure message here; the buffer is declared before the transfer and
  // outlives it.
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_USERAGENT, user_agent.c_str());
  // Addresses come from the manifest: only the web's two protocols, and never from https down
  // to plain http, where anyone on the way could swap the reply.
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // From an https start only https redirects are allowed. curl refuses any other with
  // CURLE_UNSUPPORTED_PROTOCOL, which is turned into a clearer text below.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for timeouts
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, take_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  // A declared length past the bound is refused before the body comes.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.max_bytes));
  if (!ca_file.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca_file.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, package ? kPackageTimeoutS : kManifestTimeoutS);
  if (package) {
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerS);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kStallTimeS);
  }
  CURLcode code = curl_easy_perform(c);
  // The size check comes first because a too-large body also makes curl report a write failure;
  // the sink's write error is checked next for the same reason.
  if (sink.too_large || code == CURLE_FILESIZE_EXCEEDED)
    return fail(std::string(package ? "the update package" : "the update manifest") + " is larger than " +
                std::to_string(sink.max_bytes) + " bytes");
  if (!sink.write_error.empty()) return fail(sink.write_error);
  // With an https start the first request was https, so an unsupported-protocol failure here can
  // only come from a redirect.
  if (code == CURLE_UNSUPPORTED_PROTOCOL && secure)
    return fail("the update service redirected from https to another protocol; refused");
  if (code != CURLE_OK) return fail(error[0] ? std::string(error) : curl_easy_strerror(code));
  // The status is read only after a completed transfer; any status, 404 included, returns a reply
  // rather than an error.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  return reply;
}

}  // namespace

// Linear search over the phrase table: 404 gives "404 Not Found", while 299, which is not listed,
// gives "299".
std::string status_text(long status) {
  for (const auto& [code, reason] : kReasons)
    if (code == status) return std::to_string(status) + " " + std::string(reason);
  return std::to_string(status);
}

Result<HttpReply> http_get(const std::string& url, const HttpOptions& options) {
  std::string body;
  Sink sink;
  sink.memory = &body;
  sink.max_bytes = kMaxManifestSize;
  auto reply = get(url, options, sink, false);
  // The body is moved into the reply only on success; on failure whatever arrived is dropped with
  // the local string.
  if (reply.ok()) reply.value().body = std::move(body);
  return reply;
}

Result<HttpReply> http_download(const std::string& url, const HttpOptions& options, int fd, uint64_t max_bytes) {
  Sink sink;
  sink.fd = fd;
  sink.max_bytes = max_bytes;
  // The descriptor is only written to and is not closed here; the caller keeps it.
  return get(url, options, sink, true);
}

}  // namespace tvk
