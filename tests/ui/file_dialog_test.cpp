// The open and save file dialogs: the folder listed through the filter, moving
// between folders, and the path handed back in the game's form.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ui/file_dialog.h"
#include "platform/files.h"
#include "platform/sjis.h"
#include "platform/ui/file_dialog.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/ui_driver.h"

namespace {

using namespace plat;

// Ids of the dialog's file list and name field; 1101, used below, is the field that shows the
// current folder.
constexpr uint16_t kFileList = 1102, kFileName = 1103;
// Description and pattern as NUL-separated strings, ended by a double NUL; the pattern joins two
// wildcards with a semicolon.
const char kStageFileFilter[] = "StageFile ( *.stg4_*;*.rpl4_* )\0*.stg4_*;*.rpl4_*\0\0";

// Reads the text of every row, top to bottom.
std::vector<std::string> ListRows(HWND d) {
  const HWND list = GetDlgItem(d, kFileList);
  std::vector<std::string> out;
  for (int i = 0; i < SendMessage(list, LB_GETCOUNT, 0, 0); ++i) {
    char buffer[300] = {};
    SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    out.push_back(buffer);
  }
  return out;
}

// Returns the index of a row by its exact text, or -1 when it is absent.
int RowOf(HWND d, const std::string& row) {
  std::vector<std::string> rows = ListRows(d);
  auto it = std::find(rows.begin(), rows.end(), row);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// Puts the list's current row on the row given, with the keys.
void KeyTo(HWND d, const std::string& row) {
  SetFocus(GetDlgItem(d, kFileList));
  uitest::Key(0x24);  // Home
  // Home, then one Down per row; a row that is not found leaves the list on its first row.
  for (int i = RowOf(d, row); i > 0; --i) uitest::Key(VK_DOWN);
}

struct FileDialogs : ::testing::Test {
  cTempDir dir;
  char path[260] = {};
  cVector<std::string> list;
  void SetUp() override {
    EnsureQueue();
    // The filter admits a and b (the extension matches regardless of case) and the Shift-JIS name,
    // while c.txt and the name starting with a dot stay out of the list, as the first test
    // expects.
    dir.Write("a.stg4_1", "x");
    dir.Write("b.RPL4_2", "x");
    dir.Write("c.txt", "x");
    dir.Write("sub/d.stg4_3", "x");
    dir.Write(".hidden.stg4_1", "x");
    // Written relative to the current directory, which is the folder the dialog lists.
    ASSERT_TRUE(WriteFileAtomic(std::string(SJ("ステージ")) + ".stg4_0", "x", 1));
  }
  void TearDown() override { SetModalTestDriver(nullptr); }
  int Open(std::function<void(HWND)> driver, const char* folder = "", int multi = 0) {
    SetModalTestDriver(driver);
    // The path buffer receives the single result and list the chosen paths; "stg4_0" is passed as
    // the default extension.
    return OpenFileDialog(0, path, sizeof path, folder, "Open", kStageFileFilter, "stg4_0", multi, &list);
  }
};

TEST_F(FileDialogs, FolderIsListedThroughTheFilterWithShiftJisNames) {
  std::vector<std::string> rows;
  // The driver does nothing, so the dialog ends with 0.
  EXPECT_EQ(Open([&](HWND d) { rows = ListRows(d); }), 0);
  std::vector<std::string> sorted = rows;
  std::sort(sorted.begin(), sorted.end());
  const std::vector<std::string> expected = {std::string(SJ("ステージ")) + ".stg4_0", "[..]", "[sub]", "a.stg4_1",
                                             "b.RPL4_2"};
  std::vector<std::string> want = expected;
  std::sort(want.begin(), want.end());
  EXPECT_EQ(sorted, want);
  // Up first, then the folders, then the files.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], "[..]");
  EXPECT_EQ(rows[1], "[sub]");
  // The request is recorded as made: the empty folder becomes ".\\", and the flags are checked as
  // they stand.
  EXPECT_EQ(LastFileDialogRequest().folder, ".\\");
  EXPECT_EQ(LastFileDialogRequest().flags, 0xA100Cu);
}

TEST_F(FileDialogs, ChoosingByKeysReturnsThePathRelativeToTheCurrentFolder) {
  const std::string name = std::string(SJ("ステージ")) + ".stg4_0";
  EXPECT_EQ(Open([&](HWND d) {
              // Moving the list onto a file copies its name into the name field.
              KeyTo(d, name);
              EXPECT_EQ(WindowText(GetDlgItem(d, kFileName)), name);
              uitest::Key(VK_RETURN);
            }),
            1);
  // Starting from the current folder, the path is just the file name.
  EXPECT_EQ(std::string(path), name);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], name);
}

TEST_F(FileDialogs, FoldersAreEnteredAndLeftWithEnterEvenAfterAFileWasSelected) {
  EXPECT_EQ(Open([&](HWND d) {
              // After a file has filled the name field, Enter on a folder row must still enter the
              // folder, not accept the file.
              KeyTo(d, "a.stg4_1");  // the name field now holds a file
              KeyTo(d, "[sub]");
              uitest::Key(VK_RETURN);
              EXPECT_EQ(ListRows(d), (std::vector<std::string>{"[..]", "d.stg4_3"}));
              EXPECT_EQ(WindowText(GetDlgItem(d, 1101)), "sub\\");
              KeyTo(d, "[..]");
              uitest::Key(VK_RETURN);
              EXPECT_NE(RowOf(d, "[sub]"), -1);
              KeyTo(d, "[sub]");
              uitest::Key(VK_RETURN);
              KeyTo(d, "d.stg4_3");
              uitest::Key(VK_RETURN);
            }),
            1);
  // The path keeps the folder entered from the start folder.
  EXPECT_EQ(std::string(path), "sub\\d.stg4_3");
}

TEST_F(FileDialogs, MissingFilesAndFoldersAreHandled) {
  // A missing initial folder opens the current one; a missing file keeps the
  // dialog open (a box says so) and Escape cancels.
  int rows = 0;
  EXPECT_EQ(Open([&](HWND d) {
              rows = static_cast<int>(ListRows(d).size());
              // Returns true once the answer is applied; the missing file brings up a box, which
              // is recorded in the report.
              EXPECT_TRUE(ApplyScriptedAnswer(d, "file:nothere.stg4_1"));
              uitest::Key(VK_ESCAPE);
            },
                 "nothere"),
            0);
  // The missing initial folder falls back to the current one, so the same five rows appear.
  EXPECT_EQ(rows, 5);
  EXPECT_EQ(path[0], 0);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(dir.ReportContains("nothere.stg4_1"));
}

TEST_F(FileDialogs, InitialFolderAndMultipleSelection) {
  // With multi set, two names separated by | come back as two paths that exist, each ending in a
  // backslash and its name.
  EXPECT_EQ(Open([&](HWND d) { EXPECT_TRUE(ApplyScriptedAnswer(d, "file:a.stg4_1|b.RPL4_2")); }, "", 1), 1);
  ASSERT_EQ(list.size(), 2u);
  for (const std::string& p : list) EXPECT_TRUE(FileExists(p)) << p;
  EXPECT_EQ(list[0].substr(list[0].size() - 9), "\\a.stg4_1");
  list.clear();
  // The initial folder "sub" is kept in the returned path.
  EXPECT_EQ(Open([&](HWND d) { EXPECT_TRUE(ApplyScriptedAnswer(d, "file:d.stg4_3")); }, "sub"), 1);
  EXPECT_EQ(std::string(path), "sub\\d.stg4_3");
}

TEST_F(FileDialogs, SaveAddsTheExtensionAndAsksBeforeReplacing) {
  SetModalTestDriver([](HWND d) { EXPECT_TRUE(ApplyScriptedAnswer(d, "file:new")); });
  // The default extension is added to a name given without one.
  EXPECT_EQ(SaveFileDialog(0, path, "", "Save", kStageFileFilter, "rpl4_0", 0), 1);
  EXPECT_EQ(std::string(path), "new.rpl4_0");
  // Replacing: the box's default answer is No, so the dialog stays and is left.
  SetModalTestDriver([](HWND d) { EXPECT_TRUE(ApplyScriptedAnswer(d, "file:a.stg4_1")); });
  // The replace question defaults to No, so the dialog ends with 0 and the file's name appears in
  // the report.
  EXPECT_EQ(SaveFileDialog(0, path, "", "Save", kStageFileFilter, "rpl4_0", 0), 0);
  EXPECT_TRUE(dir.ReportContains("a.stg4_1"));
}

TEST(FileDialogPattern, MatchesLikeTheDesktopAndNeverInsideACharacter) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"a.stg4_1", "*.stg4_*", true},   {"A.STG4_1", "*.stg4_*", true}, {"a.stg4", "*.stg4_*", false},
      {"ab", "a?", true},               {"a", "a?", false},            {"abc", "*", true},
      {"", "*", true},                  {"x.rpl4_", "*.rpl4_*", true},
  };
  // Case is ignored, * may match nothing, and ? needs exactly one character.
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
  // Shift-JIS: ア (83 41) and ャ (83 61) differ only in the case of their second
  // byte; ? takes a whole character.
  EXPECT_FALSE(MatchesPattern(SJ("ャ.stg4_0"), std::string(SJ("ア")) + "*"));
  EXPECT_TRUE(MatchesPattern(SJ("ア.stg4_0"), std::string(SJ("ア")) + "*"));
  EXPECT_TRUE(MatchesPattern(SJ("ア"), "?"));
  EXPECT_FALSE(MatchesPattern(SJ("ア"), "??"));
}

}  // namespace
