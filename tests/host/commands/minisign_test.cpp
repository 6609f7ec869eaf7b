/*
 * Tests verify_minisign and verify_package against real keys and signatures made once per suite by
 * the minisign program, which must be on the PATH. SetUpTestSuite writes the package and generates
 * two key pairs. It then signs the package three times: prehashed and legacy with our key, and
 * once with the other key. Every test reads these files back through key_line and sig. Each case
 * passes a public key line, signature text and message, and expects an empty string on success or
 * a specific refusal text.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sodium.h>

#include "host/commands/minisign.h"
#include "host/commands/updater.h"

namespace tvk {
namespace {

namespace fs = std::filesystem;

// Reads the whole file as raw bytes, so the signature and key text arrive exactly as minisign
// wrote them.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string to_base64(std::string_view bytes) {
  // The encoded length from sodium includes room for a terminating NUL. For example, 3 bytes need
  // 4 characters plus 1, so the buffer is one longer than the base64 text.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating zero
  return out;
}

std::string line(const std::string& text, int n) {
  size_t start = 0;
  // Each pass moves start just past the next newline.
  for (int i = 0; i < n; ++i) start = text.find('\n', start) + 1;
  return text.substr(start, text.find('\n', start) - start);
}

// Replaces the first occurrence of line n's text anywhere in text, which is line n itself as long
// as no earlier text repeats it.
std::string replace_line(std::string text, int n, const std::string& with) {
  std::string old = line(text, n);
  text.replace(text.find(old), old.size(), with);
  return text;
}

// Keys and signatures made by the minisign program itself, once for the suite.
class Minisign : public ::testing::Test {
 protected:
  // Runs once before any test in the suite. The directory is named after the process id so
  // concurrent runs do not share files.
  static void SetUpTestSuite() {
    dir = fs::temp_directory_path() / ("tvk-minisign-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "package", std::ios::binary) << kPackage;
    auto run = [](const std::string& args) {
      // Runs in the suite directory so the relative key, package and signature names resolve
      // there; output is discarded and only the exit status is checked.
      std::string cmd = "cd '" + dir.string() + "' && minisign " + args + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    };
    // -W makes key pairs without a password, so the signing steps run unattended.
    run("-G -W -p our.pub -s our.key");
    run("-G -W -p other.pub -s other.key");
    // The default signature is the prehashed ED kind; the -l run below makes the legacy Ed kind,
    // both with the same trusted comment.
    run("-S -s our.key -m package -x ED.sig -t 'telvarok 1.5.0'");
    run("-S -l -s our.key -m package -x Ed.sig -t 'telvarok 1.5.0'");
    run("-S -s other.key -m package -x other.sig -t 'telvarok 1.5.0'");
  }
  static void TearDownTestSuite() { fs::remove_all(dir); }

  static std::string key_line(const char* file) { return line(read_file(dir / file), 1); }
  static std::string sig(const char* file) { return read_file(dir / file); }

  // Shared by the suite setup, the helpers and every test; it is removed in TearDownTestSuite.
  static inline fs::path dir;
  static constexpr std::string_view kPackage = "#!/bin/sh\necho installing TELVAROK Terminal 1.5.0\n";
};

TEST_F(Minisign, OnlyTheValidSignaturesByOurKeyVerify) {
  std::string ed = sig("ED.sig"), legacy = sig("Ed.sig");
  std::string flipped_package(kPackage);
  // XOR with 1 flips the lowest bit of byte 10, a change of a single bit in the signed message.
  flipped_package[10] ^= 0x01;
  std::string sig_blob = line(ed, 1);
  std::string flipped_sig_blob = sig_blob;
  // Swaps character 40 of the signature blob for a different base64 letter, so it still decodes
  // but carries other bytes.
  flipped_sig_blob[40] = flipped_sig_blob[40] == 'A' ? 'B' : 'A';
  std::string comment = line(ed, 2);
  struct Case {
    const char* what;
    std::string key, signature, message;
    bool verifies;
  };
  const Case cases[] = {
      {"prehashed ED", key_line("our.pub"), ed, std::string(kPackage), true},
      {"legacy Ed", key_line("our.pub"), legacy, std::string(kPackage), true},
      {"the whole key file base64-encoded", to_base64(read_file(dir / "our.pub")), ed, std::string(kPackage), true},
      {"one flipped byte of the package (ED)", key_line("our.pub"), ed, flipped_package, false},
      {"one flipped byte of the package (Ed)", key_line("our.pub"), legacy, flipped_package, false},
      {"a flipped signature character", key_line("our.pub"), replace_line(ed, 1, flipped_sig_blob),
       std::string(kPackage), false},
      {"an edited trusted comment", key_line("our.pub"), replace_line(ed, 2, comment + "x"), std::string(kPackage),
       false},
      {"a trusted comment moved to another signature", key_line("our.pub"),
       replace_line(legacy, 2, "trusted comment: another release"), std::string(kPackage), false},
      {"signed with another key", key_line("our.pub"), sig("other.sig"), std::string(kPackage), false},
      {"checked against another key", key_line("other.pub"), ed, std::string(kPackage), false},
      {"the placeholder key", "UPDATER_PUBLIC_KEY", ed, std::string(kPackage), false},
      {"an empty key", "", ed, std::string(kPackage), false},
      {"a garbage signature", key_line("our.pub"), "garbage\nnot base64 !!\ntrusted comment: x\n???\n",
       std::string(kPackage), false},
      {"an empty signature", key_line("our.pub"), "", std::string(kPackage), false},
      {"a signature without its global part", key_line("our.pub"), ed.substr(0, ed.find("trusted comment")),
       std::string(kPackage), false},
  };
  // An empty error string is the only sign of a verified signature.
  for (const Case& c : cases) {
    std::string error = verify_minisign(c.key, c.signature, c.message);
    EXPECT_EQ(error.empty(), c.verifies) << c.what << ": " << error;
  }
}

// Each kind of failure maps to its own message: a key that is not a minisign key, a key id that
// differs from the signer's, a message that does not match, and text that is not a signature.
TEST_F(Minisign, RefusalsSayWhy) {
  EXPECT_EQ(verify_minisign("UPDATER_PUBLIC_KEY", sig("ED.sig"), kPackage),
            "the update public key is not a minisign public key");
  EXPECT_EQ(verify_minisign(key_line("our.pub"), sig("other.sig"), kPackage), "the update was signed with another key");
  EXPECT_EQ(verify_minisign(key_line("our.pub"), sig("ED.sig"), "other bytes"),
            "the update package does not match its signature");
  EXPECT_EQ(verify_minisign(key_line("our.pub"), "garbage", kPackage), "the update signature is not a minisign signature");
}

TEST_F(Minisign, TheManifestCarriesTheSignatureFileBase64Encoded) {
  UpdaterSettings settings{{"https://u/latest.json"}, key_line("our.pub"), "passive", "1.4.3"};
  // The release signature is the whole .sig file in base64, so the raw file text is refused as not
  // base64 before any minisign check.
  Release release{"https://u/package", to_base64(sig("ED.sig"))};
  EXPECT_EQ(verify_package(settings, release, kPackage), "");
  EXPECT_EQ(verify_package(settings, Release{"https://u/package", sig("ED.sig")}, kPackage),
            "the update signature is not base64");
  settings.pubkey = "UPDATER_PUBLIC_KEY";
  EXPECT_EQ(verify_package(settings, release, kPackage), "the update public key is not a minisign public key");
}

}  // namespace
}  // namespace tvk
