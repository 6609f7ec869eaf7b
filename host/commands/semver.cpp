/*
 * Parses semantic-version text into a SemVer, writes it back as text, and orders two versions by
 * precedence. parse_semver works from the right: build metadata after the first '+', then the
 * pre-release after the first '-' of what remains, then exactly three dot-separated numbers. Each
 * part is checked by the helpers in the anonymous namespace, and any failure becomes one error
 * that names the whole text. compare orders by the three numbers, then by the pre-release
 * identifiers one at a time, and ignores build metadata.
 */
#include "host/commands/semver.h"

#include <charconv>
#include <tuple>

namespace tvk {

namespace {

bool all_digits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool identifier_char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
}

bool valid_identifier(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!identifier_char(c)) return false;
  return true;
}

// A single "0" passes, while "01" and the empty text fail.
bool numeric_without_leading_zero(std::string_view s) { return all_digits(s) && (s.size() == 1 || s[0] != '0'); }

// Empty pieces are kept: "1..2" gives "1", "", "2", and an empty text gives one empty piece, so
// the callers' checks reject doubled or trailing separators.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t end = s.find(sep, start);
    parts.push_back(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// from_chars also reports values past uint64_t's range, e.g. "18446744073709551616", so such a
// number fails instead of wrapping.
bool read_number(std::string_view s, uint64_t& out) {
  if (!numeric_without_leading_zero(s)) return false;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size();
}

Error not_a_version(std::string_view text, std::string_view why) {
  std::string message = "\"";
  message.append(text).append("\" is not a semantic version: ").append(why);
  return fail(std::move(message));
}

std::string joined(const std::vector<std::string>& parts) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : ".") + p;
  return s;
}

// Numeric identifiers compare by value, a numeric one sorts below any alphanumeric one, and
// alphanumeric ones compare bytewise, e.g. "2" < "10" < "alpha" < "beta".
std::strong_ordering compare_identifier(const std::string& a, const std::string& b) {
  bool a_num = all_digits(a), b_num = all_digits(b);
  if (a_num && b_num) {
    if (a.size() != b.size()) return a.size() <=> b.size();  // no leading zeros: longer is larger
    return a.compare(b) <=> 0;
  }
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a.compare(b) <=> 0;
}

}  // namespace

std::string SemVer::text() const {
  std::string s = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  if (!pre.empty()) s.append("-").append(joined(pre));
  if (!build.empty()) s.append("+").append(joined(build));
  return s;
}

Result<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  std::string_view rest = text;
  // Build metadata is split off first so that a '-' inside it is not taken as the start of the
  // pre-release: "1.0.0+a-b" has build "a-b" and no pre-release.
  if (size_t plus = rest.find('+'); plus != std::string_view::npos) {
    for (std::string_view id : split(rest.substr(plus + 1), '.')) {
      if (!valid_identifier(id)) return not_a_version(text, "bad build metadata");
      v.build.emplace_back(id);
    }
    rest = rest.substr(0, plus);
  }
  if (size_t dash = rest.find('-'); dash != std::string_view::npos) {
    for (std::string_view id : split(rest.substr(dash + 1), '.')) {
      // Numeric pre-release identifiers may not have leading zeros, so "01" fails, while an
      // alphanumeric one such as "0a" passes.
      if (!valid_identifier(id) || (all_digits(id) && !numeric_without_leading_zero(id)))
        return not_a_version(text, "bad pre-release");
      v.pre.emplace_back(id);
    }
    rest = rest.substr(0, dash);
  }
  std::vector<std::string_view> core = split(rest, '.');
  if (core.size() != 3 || !read_number(core[0], v.major) || !read_number(core[1], v.minor) ||
      !read_number(core[2], v.patch))
    return not_a_version(text, "expected major.minor.patch");
  return v;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto c = std::tie(a.major, a.minor, a.patch) <=> std::tie(b.major, b.minor, b.patch); c != 0) return c;
  // When either side has no pre-release, the side without one ranks higher, since true <=> false
  // is greater: 1.0.0 > 1.0.0-rc.1, and two empty lists compare equal.
  if (a.pre.empty() || b.pre.empty()) return a.pre.empty() <=> b.pre.empty();
  for (size_t i = 0; i < a.pre.size() && i < b.pre.size(); ++i)
    if (auto c = compare_identifier(a.pre[i], b.pre[i]); c != 0) return c;
  // When all shared identifiers are equal, the longer list ranks higher, so 1.0.0-a < 1.0.0-a.1.
  return a.pre.size() <=> b.pre.size();
}

}  // namespace tvk
