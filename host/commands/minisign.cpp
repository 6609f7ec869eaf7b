/*
 * Checks a minisign signature with libsodium. The key and signature lines are base64-decoded into
 * fixed blobs whose first two bytes name the algorithm and whose next eight hold the key id.
 * verify_minisign parses the key, then the four-line signature file, and requires matching key
 * ids. It then verifies the message signature, over the message itself for "Ed" or over its
 * 64-byte BLAKE2b hash for "ED". Last, it checks the global signature over the first signature
 * followed by the trusted comment. Each step returns a reason text on failure, and an empty text
 * means all passed.
 */
#include "host/commands/minisign.h"

#include <algorithm>
#include <array>
#include <optional>
#include <sodium.h>
#include <vector>

namespace tvk {

namespace {

constexpr size_t kAlgLen = 2, kKeyIdLen = 8;
constexpr size_t kKeyBlobLen = kAlgLen + kKeyIdLen + crypto_sign_PUBLICKEYBYTES;  // 42
constexpr size_t kSigBlobLen = kAlgLen + kKeyIdLen + crypto_sign_BYTES;          // 74
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

using Bytes = std::vector<unsigned char>;

std::optional<Bytes> base64(std::string_view text) {
  // Room for the decoded bytes plus slack: a 56-character text gets 45 bytes, although it decodes
  // to at most 42.
  Bytes out(text.size() / 4 * 3 + 3);
  size_t len = 0;
  const char* end = nullptr;
  // sodium_base642bin stops at the first character it cannot decode, so checking end against the
  // text's end refuses trailing garbage instead of returning a shortened result.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &len, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(len);
  return out;
}

std::string_view trim_line(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  return line;
}

// Splits on newline only and keeps any carriage return. A trailing newline adds no empty last
// line, so "a\nb\n" gives two lines while "a\n\nb" gives three.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    size_t nl = text.find('\n');
    out.push_back(nl == std::string_view::npos ? text : text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
  }
  return out;
}

bool starts_with(const Bytes& b, std::string_view prefix) {
  return b.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), b.begin());
}

struct PublicKey {
  std::array<unsigned char, kKeyIdLen> id;
  std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> key;
};

std::optional<PublicKey> key_from_line(std::string_view line) {
  auto blob = base64(trim_line(line));
  // A key blob must be exactly 42 bytes and begin with "Ed"; anything else is not read as a key.
  if (!blob || blob->size() != kKeyBlobLen || !starts_with(*blob, "Ed")) return std::nullopt;
  PublicKey k;
  std::copy_n(blob->begin() + kAlgLen, kKeyIdLen, k.id.begin());
  std::copy_n(blob->begin() + kAlgLen + kKeyIdLen, k.key.size(), k.key.begin());
  return k;
}

std::optional<PublicKey> read_public_key(std::string_view setting) {
  if (auto k = key_from_line(setting)) return k;
  // The whole key file, base64-encoded: its second line is the key.
  auto file = base64(trim_line(setting));
  if (!file) return std::nullopt;
  auto file_lines = lines(std::string_view(reinterpret_cast<const char*>(file->data()), file->size()));
  // A decoded file with fewer than two lines yields no key.
  return file_lines.size() >= 2 ? key_from_line(file_lines[1]) : std::nullopt;
}

struct Signature {
  bool prehashed;
  std::array<unsigned char, kKeyIdLen> key_id;
  std::array<unsigned char, crypto_sign_BYTES> sig;
  std::string trusted_comment;
  std::array<unsigned char, crypto_sign_BYTES> global_sig;
};

std::optional<Signature> read_signature(std::string_view file) {
  auto l = lines(file);
  if (l.size() < 4) return std::nullopt;
  std::string_view comment = l[2];
  // Only a trailing carriage return is removed, not other spaces, because the comment text is
  // covered by the global signature and must stay byte for byte as signed.
  if (comment.ends_with('\r')) comment.remove_suffix(1);
  if (!comment.starts_with(kTrustedPrefix)) return std::nullopt;
  auto blob = base64(trim_line(l[1]));
  auto global = base64(trim_line(l[3]));
  if (!blob || blob->size() != kSigBlobLen || !global || global->size() != crypto_sign_BYTES) return std::nullopt;
  Signature s;
  // "ED" marks a signature over the message's hash and "Ed" a signature over the message itself;
  // any other prefix is refused.
  if (starts_with(*blob, "ED")) s.prehashed = true;
  else if (starts_with(*blob, "Ed")) s.prehashed = false;
  else return std::nullopt;
  std::copy_n(blob->begin() + kAlgLen, kKeyIdLen, s.key_id.begin());
  std::copy_n(blob->begin() + kAlgLen + kKeyIdLen, s.sig.size(), s.sig.begin());
  s.trusted_comment = std::string(comment.substr(kTrustedPrefix.size()));
  std::copy(global->begin(), global->end(), s.global_sig.begin());
  return s;
}

bool message_verifies(const Signature& s, const PublicKey& k, std::string_view message) {
  const auto* data = reinterpret_cast<const unsigned char*>(message.data());
  if (!s.prehashed) return crypto_sign_verify_detached(s.sig.data(), data, message.size(), k.key.data()) == 0;
  std::array<unsigned char, crypto_generichash_BYTES_MAX> hash;
  // crypto_generichash at its maximum output length gives the 64-byte BLAKE2b digest that an "ED"
  // signature covers.
  crypto_generichash(hash.data(), hash.size(), data, message.size(), nullptr, 0);
  return crypto_sign_verify_detached(s.sig.data(), hash.data(), hash.size(), k.key.data()) == 0;
}

bool comment_verifies(const Signature& s, const PublicKey& k) {
  Bytes signed_part(s.sig.begin(), s.sig.end());
  signed_part.insert(signed_part.end(), s.trusted_comment.begin(), s.trusted_comment.end());
  return crypto_sign_verify_detached(s.global_sig.data(), signed_part.data(), signed_part.size(), k.key.data()) == 0;
}

}  // namespace

std::optional<std::string> decode_base64_text(std::string_view text) {
  auto bytes = base64(trim_line(text));
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::string verify_minisign(std::string_view public_key, std::string_view signature_file, std::string_view message) {
  if (sodium_init() < 0) return "the signature library could not start";
  auto key = read_public_key(public_key);
  if (!key) return "the update public key is not a minisign public key";
  auto sig = read_signature(signature_file);
  if (!sig) return "the update signature is not a minisign signature";
  // Comparing key ids first gives a specific reason before any signature check runs.
  if (sig->key_id != key->id) return "the update was signed with another key";
  if (!message_verifies(*sig, *key, message)) return "the update package does not match its signature";
  if (!comment_verifies(*sig, *key)) return "the update signature's trusted comment does not match";
  return "";
}

}  // namespace tvk
