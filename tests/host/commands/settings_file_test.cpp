/*
 * Tests save_file and open_file, which ask FakeServices for a file dialog and then write or read
 * the chosen local path. The fixture gives each test its own temporary folder and records every
 * dialog request in platform.dialogs. Tests set the dialog's answer in advance with choose or a
 * failure. Both commands share the kMaxFileSize bound, and open_file only accepts valid UTF-8.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "fake_services.h"
#include "host/commands/command.h"
#include "host/commands/settings_file.h"
#include "host/commands/utf8.h"

namespace tvk {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
 protected:
  // The folder name joins the process id and the test name, so tests never see each other's files.
  void SetUp() override {
    folder = fs::temp_directory_path() / ("tvk-settings-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  // The fake dialog answers this path for every following dialog until the answer is changed.
  void choose(const fs::path& path) { platform.dialog_answer = std::optional<ChosenFile>(ChosenFile{path, path}); }
  void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
  std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  Answer save(const std::string& content) {
    return testing::answer_of(save_file, host, Call{"save_file", Json{{"name", "QZ-terminal-2026-01-02.json"}, {"content", content}}, "main"});
  }
  Answer open() { return testing::answer_of(open_file, host, Call{"open_file", Json::object(), "main"}); }

  fs::path folder;
  testing::FakeServices platform;
  // Declared after platform so the FakeServices it binds to is constructed first.
  CommandHost host{platform, testing::inline_tasks()};
};

TEST_F(SettingsFileTest, SaveWritesContentOfExactlyTheBoundAndRefusesOneByteMoreWithoutADialog) {
  fs::path target = folder / "settings.json";
  choose(target);
  // A bound of 20971520 is 20 × 1024 × 1024 bytes.
  std::string at_bound(kMaxFileSize, 'a');
  ASSERT_EQ(kMaxFileSize, 20971520u);
  auto written = save(at_bound);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(written.value(), target.string());
  EXPECT_EQ(fs::file_size(target), kMaxFileSize);

  // One byte over the bound is refused before any dialog, which is why the dialog count stays at
  // 1.
  auto refused = save(at_bound + "a");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "Fayl juda katta");
  EXPECT_EQ(platform.dialogs.size(), 1u);  // only the first call showed a dialog
}

TEST_F(SettingsFileTest, SaveShowsOneJsonFilterWithTheProposedNameAndWritesTheBytesUnchanged) {
  fs::path target = folder / "chosen.json";
  // A longer existing file checks that saving truncates rather than overwriting in place.
  write_file(target, "an older and much longer file that must not leave a tail");
  choose(target);
  std::string content = "{\n \"app\": \"TELVAROK Terminal\",\n \"data\": {\n  \"qzlang\": \"ru\\u2014\u00fc\"\n }\n}";
  auto written = save(content);
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(read_file(target), content);
  ASSERT_EQ(platform.dialogs.size(), 1u);
  const FileDialogRequest& request = platform.dialogs[0];
  EXPECT_EQ(request.kind, FileDialog::save);
  EXPECT_EQ(request.filter_name, "TELVAROK");
  EXPECT_EQ(request.filter_extension, "json");
  EXPECT_EQ(request.proposed_name, "QZ-terminal-2026-01-02.json");
  // The folder must hold only the target, so no temporary or backup file remains.
  for (const auto& entry : fs::directory_iterator(folder)) EXPECT_EQ(entry.path(), target) << "left behind";
}

TEST_F(SettingsFileTest, CancelledDialogsAnswerNullAndDialogFailuresPassTheirText) {
  // With no dialog answer set, the dialog counts as cancelled and both commands answer null.
  EXPECT_EQ(save("{}").value(), nullptr);
  EXPECT_EQ(open().value(), nullptr);
  platform.dialog_answer = fail("the chosen location is not a local file: sftp://host/x.json");
  EXPECT_EQ(save("{}").error(), "the chosen location is not a local file: sftp://host/x.json");
  EXPECT_EQ(open().error(), "the chosen location is not a local file: sftp://host/x.json");
  // All four calls showed a dialog; the second, the first open, uses the same JSON filter.
  ASSERT_EQ(platform.dialogs.size(), 4u);
  EXPECT_EQ(platform.dialogs[1].kind, FileDialog::open);
  EXPECT_EQ(platform.dialogs[1].filter_name, "TELVAROK");
}

TEST_F(SettingsFileTest, SaveIntoAMissingFolderAnswersTheFileSystemText) {
  fs::path blocked = folder / "a-file";
  write_file(blocked, "x");
  // The parent of the chosen path is a regular file, so the write fails and the operating system's
  // text is passed on.
  choose(blocked / "settings.json");  // a folder that is a file
  auto answer = save("{}");
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("Not a directory"), std::string::npos) << answer.error();
}

TEST_F(SettingsFileTest, OpenReadsUpToTheBoundAndRefusesALargerFileUnread) {
  fs::path file = folder / "big.json";
  write_file(file, std::string(kMaxFileSize, ' '));
  choose(file);
  auto at_bound = open();
  ASSERT_TRUE(at_bound.ok()) << at_bound.error();
  // A file of exactly kMaxFileSize bytes is read whole.
  EXPECT_EQ(at_bound.value().get<std::string>().size(), kMaxFileSize);

  write_file(file, std::string(kMaxFileSize + 1, ' '));
  // One byte more is refused with the size message.
  EXPECT_EQ(open().error(), "Fayl juda katta");
}

TEST_F(SettingsFileTest, OpenAnswersTheTextAsStoredOrRefusesBytesThatAreNotUtf8) {
  struct Case {
    const char* what;
    std::string bytes;
    bool accepted;
  };
  // Accepted text comes back byte for byte, a byte-order mark included. Rejected cases cover a
  // Latin-1 byte, a truncated sequence, an overlong encoding, a surrogate, a code point above
  // U+10FFFF and a lone continuation byte.
  const Case cases[] = {
      {"a byte-order mark stays", "\xEF\xBB\xBF{\"app\":1}", true},
      {"Cyrillic and Uzbek letters", "{\"v\":\"\xD0\x9F\xD1\x80\xD0\xB8 o\xCA\xBBzbek\"}", true},
      {"an emoji", "\xF0\x9F\x98\x80", true},
      {"an empty file", "", true},
      {"a single-byte code page letter", "{\"v\":\"Pr\xE9vu\"}", false},
      {"a cut sequence at the end", "ok\xD0", false},
      {"an overlong slash", "\xC0\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a stray continuation byte", "\x80", false},
  };
  // The same file is rewritten for each case, so the dialog answer is set only once.
  fs::path file = folder / "case.json";
  choose(file);
  for (const Case& c : cases) {
    write_file(file, c.bytes);
    auto answer = open();
    if (c.accepted) {
      ASSERT_TRUE(answer.ok()) << c.what << ": " << answer.error();
      EXPECT_EQ(answer.value().get<std::string>(), c.bytes) << c.what;
    } else {
      ASSERT_FALSE(answer.ok()) << c.what;
      EXPECT_EQ(answer.error(), "stream did not contain valid UTF-8") << c.what;
    }
    // valid_utf8 must agree with open_file on every case.
    EXPECT_EQ(valid_utf8(c.bytes), c.accepted) << c.what;
  }
}

// The dialog names a file that was never written, so the read fails with the file system's text.
TEST_F(SettingsFileTest, OpenOfAFileThatIsGoneAnswersTheFileSystemText) {
  choose(folder / "gone.json");
  auto answer = open();
  ASSERT_FALSE(answer.ok());
  EXPECT_NE(answer.error().find("No such file or directory"), std::string::npos) << answer.error();
}

// Argument checks run before the dialog: a missing key names it, a wrong type names the argument,
// and no dialog is shown.
TEST_F(SettingsFileTest, ABadArgumentRejectsBeforeAnyDialog) {
  auto no_name = testing::answer_of(save_file, host, Call{"save_file", Json{{"content", "{}"}}, "main"});
  auto number_content = testing::answer_of(save_file, host, Call{"save_file", Json{{"name", "a.json"}, {"content", 5}}, "main"});
  EXPECT_EQ(no_name.error(), "invalid args `name` for command `save_file`: command save_file missing required key name");
  EXPECT_NE(number_content.error().find("invalid args `content` for command `save_file`"), std::string::npos);
  EXPECT_TRUE(platform.dialogs.empty());
}

}  // namespace
}  // namespace tvk
