/*
 * Opens an https address with the platform's default handler and falls back to starting a separate
 * program with the address. Only when both fail are their two errors joined into one answer.
 */
#include "host/commands/args.h"

namespace tvk {

namespace {

constexpr std::string_view kOnlyHttps = "Faqat https havolalar";
constexpr std::string_view kFallbackProgram = "xdg-open";
constexpr std::string_view kFallbackJoin = "\n; zaxira: ";

}  // namespace

Answer open_url(CommandHost& host, const Call& call) {
  auto url = read_text(call, "url");
  if (!url.ok()) return fail(url.error());
  // Case-sensitive on purpose: "HTTPS://" and "http://" are refused alike.
  if (!url.value().starts_with("https://")) return fail(std::string(kOnlyHttps));
  std::string first = host.platform.open_with_default_handler(url.value());
  if (first.empty()) return Json(nullptr);
  // Reached only when the default handler returned an error text.
  std::string second = host.platform.start_program(std::string(kFallbackProgram), {url.value()});
  if (second.empty()) return Json(nullptr);
  return fail(first + std::string(kFallbackJoin) + second);
}

}  // namespace tvk
