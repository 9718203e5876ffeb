/*
 * Drives the real save dialog and checks what it shows, which path it answers and where it leaves
 * the current directory. The dialog blocks the thread that opens it, so a watcher started
 * beforehand finds it from a helper thread, records its state in a shared record and presses its
 * buttons or types a name. The test thread reads that record after joining the watcher. Each test
 * works in temporary folders of its own, one as the current directory and one as the folder to
 * save in, so that a moved directory can be told from a restored one.
 */
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/win32_routines/folders_dialog.h"
#include "app/win32_routines/window_queries.h"
#include "platform/files.h"
#include "tests/support/dialog_watcher.h"
#include "tests/support/save_dialog_driver.h"
#include "tests/support/win_test.h"

namespace {

using namespace std::string_literals;
using testing_support::DialogWatcher;
using testing_support::PressDialogButton;
using testing_support::Utf8;
using testing_support::WindowTextOf;

// Takes the length from the iterators, so the nulls inside a filter list survive the conversion.
std::string Bytes(const platform::ByteArray& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(SaveDialogFilterList, BuiltFromTheFilterText) {
  struct Case {
    const char* name;
    std::string filter;
    std::string list;
  };
  // Each part of the filter ends in a null and one more null ends the list. For "a||b" that is a,
  // null, null, b, null, null: the empty middle part adds just its own null. The s suffix is
  // needed because a plain literal would be cut at its first null.
  const Case cases[] = {
      {"default filter", kDefaultSaveFilter, "TXT文档(*.txt)\0*.txt\0所有文件(*.*)\0*.*\0\0"s},
      {"screenshot filter", "png图片格式|*.png", "png图片格式\0*.png\0\0"s},
      {"trailing separator dropped", "png图片格式|*.png|", "png图片格式\0*.png\0\0"s},
      {"inner empty part kept", "a||b", "a\0\0b\0\0"s},
      {"one part", "all", "all\0\0"s},
      {"only a separator", "|", "\0\0"s},
      {"empty filter gives no list", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(Bytes(BuildFilterList(c.filter))), Utf8(c.list));
    // Compares raw byte counts as well, so that a missing or extra null at the end shows: "all"
    // must give 3 + 2 = 5 bytes.
    EXPECT_EQ(BuildFilterList(c.filter).size(), c.list.size());
  }
}

// What the helper thread saw of the dialog before it closed it.
struct Observed {
  bool shown = false;
  std::string title;
  std::vector<std::string> fileTypes;
  // The position in the list counted from 0; it stays -1 when the dialog offers no file types.
  int fileType = -1;
  std::string directoryInDialog;
  bool typed = false;
  std::string prompt;
  bool promptAsksYesNo = false;
  bool closedAfterPrompt = false;
};

class SaveDialog : public testing::Test {
 protected:
  void SetUp() override {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps the folders of test programs running side by side apart.
    root_ = std::string(temp) + "probe-save-" + std::to_string(GetCurrentProcessId());
    entry_ = root_ + "\\entry";
    chosen_ = root_ + "\\chosen";
    // The root comes first because CreateDirectoryA makes just the last part of a path.
    for (const std::string& dir : {root_, entry_, chosen_}) CreateDirectoryA(dir.c_str(), nullptr);
    saved_ = platform::QueryCurrentDirectory();
    ASSERT_TRUE(platform::ChangeDirectory(entry_));
  }
  void TearDown() override {
    // Windows refuses to remove a directory that is some process's current one, so this one is
    // left before the removal.
    platform::ChangeDirectory(saved_);
    DeleteFileA((chosen_ + "\\exists.bmp").c_str());
    // RemoveDirectoryA takes empty directories only, hence the file goes first and the root last.
    for (const std::string& dir : {entry_, chosen_, root_}) RemoveDirectoryA(dir.c_str());
  }

  // Shows the dialog while the helper thread runs the driver on it. A driver that could not do
  // its part cancels, so a failing case never leaves the dialog waiting for a person.
  template <typename Show, typename Drive>
  std::string Run(Show show, Drive drive) {
    // The watcher must exist before show() is called, since show() does not return until the
    // dialog is closed. The class #32770 is the one Windows gives its standard dialogs.
    DialogWatcher watcher("#32770", [&](HWND dialog) {
      observed_.shown = true;
      observed_.title = WindowTextOf(dialog);
      observed_.fileTypes = testing_support::FileTypeEntries(dialog);
      observed_.fileType = testing_support::FileTypeSelection(dialog);
      // The current directory belongs to the whole process, so the helper thread sees where the
      // dialog has moved it.
      observed_.directoryInDialog = platform::QueryCurrentDirectory();
      drive(dialog);
      if (!testing_support::WaitUntilGone(dialog, 5000)) PressDialogButton(dialog, IDCANCEL);
    });
    std::string result = show();
    // After the join the helper thread no longer writes to observed_, so the tests may read it
    // without a lock.
    watcher.Join();
    return result;
  }

  // Presses Enter just when the name was typed. Otherwise the dialog stays open and Run cancels it
  // after five seconds, while typed remains false for the test to report.
  void TypeAndSave(HWND dialog, const std::string& name) {
    observed_.typed = testing_support::TypeFileName(dialog, name);
    if (observed_.typed) testing_support::KeyChord({VK_RETURN});
  }

  std::string root_, entry_, chosen_, saved_;
  Observed observed_;
  testing_support::TestWindow owner_{nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200};
};

TEST_F(SaveDialog, ShowsWhatTheArgumentsSay) {
  using Text = std::optional<std::string>;
  struct Case {
    const char* name;
    // An absent value leaves the choice to the routine's default, while an empty string is a given
    // argument; the last two cases depend on that difference.
    Text title, filter;
    // Counts the filter pairs from 1, with 0 standing for the first as well, whereas fileType
    // counts from 0. So 0 and 1 both select entry 0, and 2 selects entry 1.
    int filterIndex;
    std::string expectedTitle;  // empty: anything but the default
    std::vector<std::string> fileTypes;
    int fileType;
  };
  const Case cases[] = {
      {"all omitted", {}, {}, 0, kDefaultSaveTitle, {"TXT文档(*.txt)", "所有文件(*.*)"}, 0},
      {"screenshot arguments", "请选择保存的位置", "png图片格式|*.png", 0, "请选择保存的位置", {"png图片格式"}, 0},
      {"second pair selected", {}, {}, 2, kDefaultSaveTitle, {"TXT文档(*.txt)", "所有文件(*.*)"}, 1},
      {"index 1 is the first pair", {}, {}, 1, kDefaultSaveTitle, {"TXT文档(*.txt)", "所有文件(*.*)"}, 0},
      {"given empty filter gives no list", {}, "", 0, kDefaultSaveTitle, {}, -1},
      {"given empty title is not the default", "", {}, 0, "", {"TXT文档(*.txt)", "所有文件(*.*)"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous case recorded, so that an old title or list cannot pass for this
    // one's.
    observed_ = Observed();
    std::string result = Run([&] { return ShowSaveFileDialog(AsHandle(owner_), chosen_, c.title, c.filter, c.filterIndex); },
                             [](HWND dialog) { PressDialogButton(dialog, IDCANCEL); });
    ASSERT_TRUE(observed_.shown);
    if (c.expectedTitle.empty()) {
      EXPECT_NE(Utf8(observed_.title), Utf8(kDefaultSaveTitle));
    } else {
      EXPECT_EQ(Utf8(observed_.title), Utf8(c.expectedTitle));
    }
    std::vector<std::string> types;
    for (const std::string& t : observed_.fileTypes) types.push_back(Utf8(t));
    std::vector<std::string> expectedTypes;
    for (const std::string& t : c.fileTypes) expectedTypes.push_back(Utf8(t));
    EXPECT_EQ(types, expectedTypes);
    EXPECT_EQ(observed_.fileType, c.fileType);
    EXPECT_EQ(result, "");
    EXPECT_EQ(Utf8(platform::QueryCurrentDirectory()), Utf8(entry_));
  }
}

TEST_F(SaveDialog, CancelRestoresTheCurrentDirectory) {
  std::string result = Run([&] { return ShowSaveFileDialog(AsHandle(owner_), chosen_ + "\\"); },
                           [](HWND dialog) { PressDialogButton(dialog, IDCANCEL); });
  ASSERT_TRUE(observed_.shown);
  // Without this the restoring would go untested: had the dialog never left the entry folder, the
  // check below would hold by itself.
  ASSERT_EQ(Utf8(observed_.directoryInDialog), Utf8(chosen_)) << "the dialog moves the current directory";
  EXPECT_EQ(result, "");
  EXPECT_EQ(Utf8(platform::QueryCurrentDirectory()), Utf8(entry_));
}

TEST_F(SaveDialog, SaveAnswersTheChosenPath) {
  struct Case {
    const char* name;
    bool initialDirGiven;
    std::string typed;
    bool keepDirectory;
    std::string expectedPath;       // relative to the folder the dialog opened in
    bool directoryLeftInChosen;     // else restored to the entry directory
  };
  const Case cases[] = {
      {"initial directory given", true, "shot.bmp", false, "shot.bmp", false},
      {"initial directory omitted opens the current one", false, "shot.bmp", false, "shot.bmp", false},
      {"keep directory leaves it where the dialog left it", true, "shot.bmp", true, "shot.bmp", true},
      {"no extension typed: the dialog adds the filter's", true, "shot", false, "shot.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    observed_ = Observed();
    // The case that keeps the directory ends in the chosen folder, so each case starts by going
    // back to the entry folder.
    ASSERT_TRUE(platform::ChangeDirectory(entry_));
    std::optional<std::string> initialDir;
    if (c.initialDirGiven) initialDir = chosen_ + "\\";
    std::string result = Run(
        [&] {
          return ShowSaveFileDialog(AsHandle(owner_), initialDir, "请选择保存的位置", "png图片格式|*.png", 0,
                                    c.keepDirectory);
        },
        [&](HWND dialog) { TypeAndSave(dialog, c.typed); });
    ASSERT_TRUE(observed_.shown);
    ASSERT_TRUE(observed_.typed) << "the file name could not be typed";
    // With no initial directory the dialog opens in the current one, which is the entry folder.
    const std::string folder = c.initialDirGiven ? chosen_ : entry_;
    EXPECT_EQ(Utf8(result), Utf8(folder + "\\" + c.expectedPath));
    EXPECT_EQ(Utf8(platform::QueryCurrentDirectory()), Utf8(c.directoryLeftInChosen ? chosen_ : entry_));
  }
}

TEST_F(SaveDialog, ExistingFileAsksBeforeItIsReplaced) {
  const std::string existing = chosen_ + "\\exists.bmp";
  // Known content shows that the dialog only answers a path: even after "yes" these four bytes
  // must still be in the file.
  ASSERT_TRUE(platform::WriteBytesToFile(existing, {'k', 'e', 'e', 'p'}));
  struct Case {
    const char* name;
    int answer;
    std::string expected;
  };
  const Case cases[] = {{"yes replaces", IDYES, existing}, {"no goes back to the dialog", IDNO, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    observed_ = Observed();
    std::string result = Run([&] { return ShowSaveFileDialog(AsHandle(owner_), chosen_ + "\\"); },
                             [&](HWND dialog) {
                               TypeAndSave(dialog, "exists.bmp");
                               HWND prompt = testing_support::WaitForOtherDialog(dialog);
                               // With no prompt the recorded text stays empty and the test fails
                               // on that; Run then cancels the dialog.
                               if (!prompt) return;
                               observed_.prompt = testing_support::DialogStaticTexts(prompt);
                               // The buttons are looked up by their identifiers, so the check does
                               // not depend on the language of their labels.
                               observed_.promptAsksYesNo = GetDlgItem(prompt, IDYES) && GetDlgItem(prompt, IDNO);
                               PressDialogButton(prompt, c.answer);
                               testing_support::WaitUntilGone(prompt);
                               if (c.answer == IDYES) {
                                 observed_.closedAfterPrompt = testing_support::WaitUntilGone(dialog);
                               } else {
                                 // After "no" the dialog must still be open, so its state is
                                 // recorded before the cancel that ends the case with an empty
                                 // path.
                                 observed_.closedAfterPrompt = !IsWindow(dialog) || !IsWindowVisible(dialog);
                                 PressDialogButton(dialog, IDCANCEL);
                               }
                             });
    ASSERT_TRUE(observed_.typed);
    EXPECT_FALSE(observed_.prompt.empty()) << "no prompt appeared";
    EXPECT_TRUE(observed_.promptAsksYesNo) << "prompt: \"" << Utf8(observed_.prompt) << "\"";
    EXPECT_EQ(observed_.closedAfterPrompt, c.answer == IDYES) << "yes closes the dialog, no returns to it";
    EXPECT_EQ(Utf8(result), Utf8(c.expected));
    EXPECT_EQ(platform::ReadFileBytes(existing), (platform::ByteArray{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(Utf8(platform::QueryCurrentDirectory()), Utf8(entry_));
  }
}

}  // namespace
