// Verification of minisign signatures ("ED" prehashed and legacy "Ed", with the trusted comment).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tvk {

// `public_key`: the key line of a minisign public key file, or the whole file base64-encoded.
// `signature_file`: the text of a minisign signature file. An empty text means the message
// verifies; otherwise the reason it does not.
std::string verify_minisign(std::string_view public_key, std::string_view signature_file, std::string_view message);

// The signature file that an update manifest carries base64-encoded; none when it is not base64.
std::optional<std::string> decode_base64_text(std::string_view base64);

}  // namespace tvk
