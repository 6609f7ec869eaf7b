#include "host/commands/utf8.h"

namespace tvk {

namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of the sequence led by `lead`, and the allowed range of its second byte (which rules
// out overlong forms, surrogates and code points past U+10FFFF); 0 for a byte that cannot lead.
struct Lead {
  int length;
  unsigned char second_min, second_max;
};

Lead lead_of(unsigned char c) {
  if (c < 0x80) return {1, 0, 0};
  if (c >= 0xC2 && c <= 0xDF) return {2, 0x80, 0xBF};
  if (c == 0xE0) return {3, 0xA0, 0xBF};
  if (c == 0xED) return {3, 0x80, 0x9F};
  if (c >= 0xE1 && c <= 0xEF) return {3, 0x80, 0xBF};
  if (c == 0xF0) return {4, 0x90, 0xBF};
  if (c >= 0xF1 && c <= 0xF3) return {4, 0x80, 0xBF};
  if (c == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

bool valid_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    Lead lead = lead_of(static_cast<unsigned char>(bytes[i]));
    if (lead.length == 0 || bytes.size() - i < static_cast<size_t>(lead.length)) return false;
    if (lead.length > 1) {
      auto second = static_cast<unsigned char>(bytes[i + 1]);
      if (second < lead.second_min || second > lead.second_max) return false;
      for (int k = 2; k < lead.length; ++k)
        if (!continuation(static_cast<unsigned char>(bytes[i + k]))) return false;
    }
    i += lead.length;
  }
  return true;
}

}  // namespace tvk
