/*
 * Validates the update service's JSON manifest and picks the release for one platform.
 * parse_manifest keeps the whole parsed document beside the parsed version, so release_for can
 * later read either a per-platform entry under platforms or the top-level url and signature. Every
 * failure text starts with the prefix from bad_manifest and names where the missing or mistyped
 * member was.
 */
#include "host/commands/update_manifest.h"

namespace tvk {

namespace {

Error bad_manifest(const std::string& why) { return fail("the update manifest is not usable: " + why); }

// where names the object in the message, e.g. "the manifest has no `version`".
Result<std::string> text_member(const Json& object, const char* key, const std::string& where) {
  std::string quoted = std::string("`").append(key).append("`");
  auto it = object.find(key);
  if (it == object.end()) return bad_manifest(where + " has no " + quoted);
  if (!it->is_string()) return bad_manifest(quoted + " of " + where + " is not a string");
  return it->get<std::string>();
}

Result<Release> release_in(const Json& object, const std::string& where) {
  auto url = text_member(object, "url", where);
  if (!url.ok()) return fail(url.error());
  auto signature = text_member(object, "signature", where);
  if (!signature.ok()) return fail(signature.error());
  return Release{url.value(), signature.value()};
}

}  // namespace

Result<Manifest> parse_manifest(std::string_view text) {
  // This is the non-throwing parse: invalid JSON gives a discarded value instead of an exception.
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded()) return bad_manifest("it is not JSON");
  if (!doc.is_object()) return bad_manifest("it is not a JSON object");
  auto version_text = text_member(doc, "version", "the manifest");
  if (!version_text.ok()) return fail(version_text.error());
  auto version = parse_semver(version_text.value());
  // The semver error already quotes the version text; here it only gains the manifest prefix.
  if (!version.ok()) return bad_manifest(version.error());
  return Manifest{version.value(), std::move(doc)};
}

Result<Release> release_for(const Manifest& manifest, std::string_view platform_key) {
  const Json& doc = manifest.document;
  auto platforms = doc.find("platforms");
  // Without platforms, the top-level url and signature apply to every platform key.
  if (platforms == doc.end()) return release_in(doc, "the manifest");
  std::string where = "platform " + std::string(platform_key);
  if (!platforms->is_object()) return bad_manifest("`platforms` is not an object");
  auto entry = platforms->find(platform_key);
  if (entry == platforms->end()) return bad_manifest("it has no entry for " + where);
  if (!entry->is_object()) return bad_manifest("the entry for " + where + " is not an object");
  return release_in(*entry, where);
}

}  // namespace tvk
