/*
 * Tests how window records are written as text and read back, how the store keeps each window's
 * own size and place through resize, move and refresh events, and how write_whole replaces a file.
 * Each TempFolder test runs in its own new folder, which is removed afterward. For save and
 * write_whole, an empty returned string means success; any other text is an error.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "host/shell/window_state.h"
#include "host/shell/write_whole.h"

namespace tvk {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, as the program's configuration folder.
class TempFolder : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so the template must be a writable buffer,
    // which tmpl.data() provides.
    std::string tmpl = (fs::temp_directory_path() / "tvk-host-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The exact expected text is compared byte for byte: two-space indent, members in one fixed order
// and no trailing newline. It must also parse back to the same table.
const char* kOneRecord = R"({
  "main": {
    "width": 1440,
    "height": 900,
    "x": -20,
    "y": 90,
    "prev_x": 0,
    "prev_y": 0,
    "maximized": false,
    "visible": true,
    "decorated": false,
    "fullscreen": true
  }
})";

TEST(WindowStateFile, WritesMembersInTheirFixedOrderWithTwoSpaces) {
  WindowStates states;
  // The fields are positional, in the same order as the members in kOneRecord: width, height, x,
  // y, prev_x, prev_y, maximized, visible, decorated, fullscreen.
  states["main"] = WindowRecord{1440, 900, -20, 90, 0, 0, false, true, false, true};
  EXPECT_EQ(format_window_states(states), kOneRecord);
  EXPECT_EQ(parse_window_states(kOneRecord), states);
}

TEST(WindowStateFile, AFreshRecordIsZerosVisibleAndDecorated) {
  EXPECT_EQ(WindowRecord{}, (WindowRecord{0, 0, 0, 0, 0, 0, false, true, true, false}));
}

TEST(WindowStateFile, AnythingButAnObjectOfRecordsGivesAnEmptyTable) {
  // Covers empty or truncated text, a top level that is not an object, a record that is not an
  // object, and raw non-text bytes. Each must give an empty table, not an error.
  for (const char* text : {"", "{", "[]", "null", "42", "\"main\"", "{\"main\": 5}", "\xff\xfe"})
    EXPECT_TRUE(parse_window_states(text).empty()) << text;
}

TEST(WindowStateFile, KeepsWellFormedRecordsAndDropsTheRest) {
  const char* text = R"({
    "main": {"width":1300,"height":800,"x":5,"y":6,"prev_x":1,"prev_y":2,
             "maximized":true,"visible":true,"decorated":false,"fullscreen":false},
    "term-1": {"width":-1,"height":800,"x":5,"y":6,"prev_x":1,"prev_y":2,
               "maximized":false,"visible":true,"decorated":false,"fullscreen":false},
    "term-2": {"width":1300,"height":800,"x":3000000000,"y":6,"prev_x":1,"prev_y":2,
               "maximized":false,"visible":true,"decorated":false,"fullscreen":false},
    "term-3": {"width":1300,"height":800,"x":5,"y":6,"prev_x":1,"prev_y":2,
               "maximized":"no","visible":true,"decorated":false,"fullscreen":false},
    "term-4": {"width":1300,"height":800,"x":5,"y":6},
    "term-5": {"width":4294967295,"height":800,"x":-2147483648,"y":6,"prev_x":1,"prev_y":2,
               "maximized":false,"visible":true,"decorated":false,"fullscreen":false}
  })";
  // Only main and term-5 survive. term-1 has a negative width, term-2 has an x of 3000000000
  // (above 2147483647), term-3 has a string where a boolean belongs, and term-4 lacks members.
  // term-5 sits exactly on the limits: width 4294967295 and x -2147483648. This shows the accepted
  // ranges include their end values.
  WindowStates states = parse_window_states(text);
  ASSERT_EQ(states.size(), 2u);
  EXPECT_TRUE(states.at("main").maximized);
  EXPECT_EQ(states.at("term-5").width, 4294967295u);
  EXPECT_EQ(states.at("term-5").x, -2147483648);
}

TEST(WindowStateStore, FollowsResizesAndMovesByTheRules) {
  // The path is never read or written, because this test calls neither load nor save.
  WindowStateStore store("/nonexistent/unused");
  store.ensure("main");
  EXPECT_EQ(store.saved("main"), WindowRecord{});
  store.resized("main", 1500, 950, false);
  store.moved("main", 100, 50, false);
  store.resized("main", 1920, 1080, true);  // maximised: the own size stays
  // Trace: the first move set x,y to 100,50. This move makes them 300,200 and turns 100,50 into
  // prev_x,prev_y. The maximised resize before it left 1500x950 in place.
  store.moved("main", 300, 200, false);
  store.moved("main", 0, 0, true);  // maximised, minimised or in full screen: ignored
  WindowRecord r = *store.saved("main");
  EXPECT_EQ(r.width, 1500u);
  EXPECT_EQ(r.height, 950u);
  EXPECT_EQ(r.x, 300);
  EXPECT_EQ(r.y, 200);
  EXPECT_EQ(r.prev_x, 100);
  EXPECT_EQ(r.prev_y, 50);
}

TEST(WindowStateStore, ClosingAMaximisedWindowKeepsItsOwnSize) {
  WindowStateStore store("/nonexistent/unused");
  store.resized("main", 1400, 880, false);
  // The snapshot is maximised, so only its flags are taken. The 1920x1080 size is dropped and the
  // earlier 1400x880 from the unmaximised resize stays.
  store.refresh("main", WindowSnapshot{1920, 1080, 0, 0, true, false, true, false, false});
  WindowRecord r = *store.saved("main");
  EXPECT_TRUE(r.maximized);
  EXPECT_FALSE(r.decorated);
  EXPECT_EQ(r.width, 1400u);
  EXPECT_EQ(r.height, 880u);
}

TEST(WindowStateStore, ClosingInFullScreenOrMaximisedKeepsTheOwnPlace) {
  for (bool fullscreen : {true, false}) {
    WindowStateStore store("/nonexistent/unused");
    // This unmaximised snapshot sets the own place 100,120 and size 1300x820. The later flagged
    // move and the final maximised or full-screen snapshot must both leave them unchanged.
    store.refresh("main", WindowSnapshot{1300, 820, 100, 120, false, false, true, false, false});
    store.moved("main", 0, 0, true);
    store.refresh("main", WindowSnapshot{1920, 1080, 0, 0, !fullscreen, false, true, false, fullscreen});
    WindowRecord r = *store.saved("main");
    EXPECT_EQ(r.fullscreen, fullscreen);
    EXPECT_EQ(r.maximized, !fullscreen);
    EXPECT_EQ(std::vector<int64_t>({r.x, r.y, r.width, r.height}), std::vector<int64_t>({100, 120, 1300, 820}))
        << "full screen: " << fullscreen;
  }
}

TEST_F(TempFolder, SavedTableLoadsBackAndACorruptFileStartsEmpty) {
  // The example.terminal folder does not exist yet, so save has to create it before it writes.
  fs::path file = dir / "example.terminal" / ".window-state.json";
  WindowStateStore first(file);
  first.refresh("term-1", WindowSnapshot{1280, 800, 40, 60, false, false, true, false, false});
  ASSERT_EQ(first.save(), "");
  WindowStateStore second(file);
  second.load();
  EXPECT_EQ(second.saved("term-1")->x, 40);

  // The file is cut off mid-record. load must treat it as an empty table instead of keeping part
  // of it.
  std::ofstream(file) << "{\"term-1\": {\"width\": 12";
  WindowStateStore third(file);
  third.load();
  EXPECT_FALSE(third.saved("term-1").has_value());
}

TEST_F(TempFolder, WriteWholeReplacesTheFileAndLeavesNoTemporaryBehind) {
  fs::path file = dir / "state.json";
  ASSERT_EQ(write_whole(file, "old"), "");
  ASSERT_EQ(write_whole(file, "new text"), "");
  EXPECT_EQ(read(file), "new text");
  // A single entry means the temporary file was renamed over the target or removed.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(TempFolder, WriteWholeThroughASymbolicLinkWritesTheFileItNamesAndKeepsTheLink) {
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  write_whole(dir / "real" / "settings.json", "old");
  struct {
    fs::path link, points_to, written;
  } cases[] = {
      {dir / "links" / "absolute.json", dir / "real" / "settings.json", dir / "real" / "settings.json"},
      {dir / "links" / "relative.json", "../real/settings.json", dir / "real" / "settings.json"},
      {dir / "links" / "chain.json", "absolute.json", dir / "real" / "settings.json"},
      {dir / "links" / "dangling.json", "../real/not-yet.json", dir / "real" / "not-yet.json"},
  };
  for (const auto& c : cases) {
    // The chain case points at absolute.json in the same folder, a link made in the loop's first
    // pass. The dangling case names a file that does not exist yet.
    fs::create_symlink(c.points_to, c.link);
    ASSERT_EQ(write_whole(c.link, "through " + c.link.filename().string()), "") << c.link;
    EXPECT_TRUE(fs::is_symlink(c.link)) << c.link;
    EXPECT_EQ(read(c.written), "through " + c.link.filename().string()) << c.link;
  }
  // The links folder still holds all four links. The real folder holds settings.json plus the
  // newly created not-yet.json.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "links"), fs::directory_iterator()), 4);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 2);
}

TEST_F(TempFolder, TemporaryFilesOfUnfinishedWritesAreRemovedAndNothingElse) {
  fs::path notes = dir / "notes";
  // Calls fs::is_empty on the notes folder just below, which throws if the folder is missing.
  note_unfinished_writes_in(notes);
  ASSERT_EQ(write_whole(dir / "done.json", "whole"), "");
  EXPECT_TRUE(fs::is_empty(notes)) << "a finished write leaves no note";
  // What a killed write leaves: its note and its temporary file; beside them notes that name
  // files that are not temporaries of ours.
  fs::path left = dir / "settings.json.tmp-1234";
  std::ofstream(left) << "half";
  std::ofstream(dir / "keep.json") << "mine";
  std::ofstream(notes / "1.note") << left.string();
  std::ofstream(notes / "2.note") << (dir / "keep.json").string();
  std::ofstream(notes / "3.note") << (dir / "gone.json.tmp-9").string();
  // Notes are switched off with an empty path before the cleanup runs.
  note_unfinished_writes_in("");
  // Only the note naming a .tmp- file that exists leads to a deletion. The note naming keep.json
  // deletes nothing, and the note naming a missing file is handled without error. All three notes
  // are removed.
  remove_unfinished_writes(notes);
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(read(dir / "keep.json"), "mine");
  EXPECT_EQ(read(dir / "done.json"), "whole");
  EXPECT_TRUE(fs::is_empty(notes));
}

TEST_F(TempFolder, WriteWholeGivesANewFileTheUmaskModeAndKeepsAReplacedFilesMode) {
  auto mode_of = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
  struct {
    mode_t umask;
    fs::perms existing;  // fs::perms::unknown: no file yet
    fs::perms expected;
  } cases[] = {
      {022, fs::perms::unknown, fs::perms(0644)},
      {077, fs::perms::unknown, fs::perms(0600)},
      {022, fs::perms(0600), fs::perms(0600)},  // a private file stays private
      {077, fs::perms(0664), fs::perms(0664)},
  };
  // umask is process-wide, so the test sets it only around each write and restores the old value
  // at the end.
  mode_t saved = ::umask(022);
  int n = 0;
  // New files get 0666 with the umask removed: 022 gives 0644 and 077 gives 0600. A file that
  // already exists keeps its mode whatever the umask is.
  for (const auto& c : cases) {
    fs::path file = dir / ("file-" + std::to_string(n++));
    if (c.existing != fs::perms::unknown) {
      ASSERT_EQ(write_whole(file, "old"), "");
      fs::permissions(file, c.existing);
    }
    ::umask(c.umask);
    EXPECT_EQ(write_whole(file, "new"), "");
    ::umask(022);
    EXPECT_EQ(read(file), "new");
    EXPECT_EQ(mode_of(file), c.expected) << file;
  }
  ::umask(saved);
}

TEST_F(TempFolder, AFailedWriteKeepsTheOldFileWhole) {
  fs::path file = dir / "state.json";
  ASSERT_EQ(write_whole(file, "old"), "");
  // A non-empty folder at the target path cannot be replaced by a file. write_whole must therefore
  // report an error.
  fs::create_directory(dir / "blocked.json");  // a folder where the file should go cannot be replaced
  std::ofstream(dir / "blocked.json" / "x") << "x";
  EXPECT_NE(write_whole(dir / "blocked.json", "new"), "");
  EXPECT_EQ(read(file), "old");
  // The two entries are state.json and blocked.json.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);  // no temporary left
}

}  // namespace
}  // namespace tvk
