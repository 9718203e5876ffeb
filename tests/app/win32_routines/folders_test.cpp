/*
 * Checks the special folder lookup by comparing its answer for each kind with what Windows reports
 * through other calls. The expected path always gets exactly one trailing backslash, whether or
 * not Windows supplies it. Further tests cover the default kind, kinds out of range, and paths too
 * long for the buffer, which are provoked by changing the TMP variable of this process and
 * restoring it afterwards.
 */
#include "app/win32_routines/folders_dialog.h"

#include <windows.h>
#include <shlobj.h>

#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/win_test.h"

namespace {

using testing_support::Utf8;

// The folder as Windows itself reports it, through calls the routine does not use.
std::string FolderFromWindows(int kind) {
  char path[MAX_PATH * 2] = {};
  switch (kind) {
    case 9:
      return GetWindowsDirectoryA(path, sizeof(path)) ? path : "";
    case 10:
      return GetSystemDirectoryA(path, sizeof(path)) ? path : "";
    case 11:
      return GetTempPathA(sizeof(path), path) ? path : "";
  }
  // Indexed by kind. Kinds 9 to 11 have returned from the switch above, so their zeros are fillers
  // that keep kind 12 in its place, as the first zero does for kind 1. Callers must stay within 1
  // to 12.
  const int csidl[] = {0,  CSIDL_PERSONAL, CSIDL_FAVORITES, CSIDL_DESKTOPDIRECTORY, CSIDL_FONTS, CSIDL_STARTMENU,
                       CSIDL_PROGRAMS, CSIDL_STARTUP,  CSIDL_APPDATA,   0, 0, 0, CSIDL_INTERNET_CACHE};
  return SUCCEEDED(SHGetFolderPathA(nullptr, csidl[kind], nullptr, SHGFP_TYPE_CURRENT, path)) ? path : "";
}

bool EndsWith(const std::string& text, const std::string& tail) {
  // The size test comes first because the subtraction would wrap round for a tail longer than the
  // text.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(SpecialFolders, EveryKindEndsInOneBackslash) {
  for (int kind = 1; kind <= 12; ++kind) {
    SCOPED_TRACE("kind " + std::to_string(kind));
    std::string windows = FolderFromWindows(kind);
    ASSERT_FALSE(windows.empty()) << "Windows reports no such folder";
    std::string expected = EndsWith(windows, "\\") ? windows : windows + "\\";
    std::string path = GetSpecialFolderPath(kind);
    EXPECT_EQ(Utf8(path), Utf8(expected));
    EXPECT_FALSE(EndsWith(path, "\\\\")) << Utf8(path);
  }
}

TEST(SpecialFolders, BackslashAddedOnlyWhereMissing) {
  // These two conditions make the test meaningful: one folder already ends in a backslash, the
  // other needs it added.
  ASSERT_TRUE(EndsWith(FolderFromWindows(11), "\\")) << "the temporary folder comes with its backslash";
  ASSERT_FALSE(EndsWith(FolderFromWindows(9), "\\")) << "the Windows folder comes without one";
  EXPECT_EQ(Utf8(GetSpecialFolderPath(11)), Utf8(FolderFromWindows(11)));
  EXPECT_EQ(Utf8(GetSpecialFolderPath(9)), Utf8(FolderFromWindows(9) + "\\"));
  EXPECT_EQ(Utf8(GetSpecialFolderPath(10)), Utf8(FolderFromWindows(10) + "\\"));
}

TEST(SpecialFolders, KindZeroAndOmittedAreTheDesktop) {
  const std::string desktop = GetSpecialFolderPath(3);
  ASSERT_TRUE(EndsWith(desktop, "\\")) << Utf8(desktop);
  EXPECT_EQ(Utf8(GetSpecialFolderPath(0)), Utf8(desktop));
  EXPECT_EQ(Utf8(GetSpecialFolderPath()), Utf8(desktop));
}

TEST(SpecialFolders, UnknownKindsGiveEmpty) {
  for (int kind : {13, -1, 14, 100, INT_MIN, INT_MAX}) {
    EXPECT_EQ(GetSpecialFolderPath(kind), "") << "kind " << kind;
  }
}

TEST(SpecialFolders, DirectoryCallJudgedAgainstTheBuffer) {
  struct Case {
    UINT reported;
    bool fits;
  };
  // The size a call needs, reported when the path does not fit, is never a path length.
  const Case cases[] = {{0, false}, {1, true}, {3, true}, {259, true}, {260, false}, {261, false}, {32767, false}};
  for (const Case& c : cases) EXPECT_EQ(DirectoryCallFits(c.reported, 260), c.fits) << "reported " << c.reported;
}

// The temporary folder follows TMP; pointed at a long folder, its path no longer fits the buffer.
class LongTemporaryFolder : public testing::Test {
 protected:
  void SetUp() override {
    // An environment variable holds at most 32767 characters, so with the null any value fits.
    char old[32768] = {};
    hadTmp_ = GetEnvironmentVariableA("TMP", old, sizeof(old)) > 0;
    oldTmp_ = old;
  }
  // A null value removes the variable, which restores the state of a process that had none.
  void TearDown() override { SetEnvironmentVariableA("TMP", hadTmp_ ? oldTmp_.c_str() : nullptr); }

  bool hadTmp_ = false;
  std::string oldTmp_;
};

TEST_F(LongTemporaryFolder, PathThatDoesNotFitGivesEmpty) {
  // 130 two-byte characters: the wide path fits the system's limit, its 266 GBK bytes do not fit 260.
  std::string folder = "C:\\";
  for (int i = 0; i < 130; ++i) folder += "文";
  // The bytes add up as 3 for the drive, 260 for the characters, 2 for this tail and 1 for the
  // backslash GetTempPathA appends: 266.
  folder += "\\x";
  ASSERT_TRUE(SetEnvironmentVariableA("TMP", folder.c_str()));
  char raw[1024];
  std::memset(raw, ' ', sizeof(raw));
  const DWORD reported = GetTempPathA(260, raw);
  ASSERT_GE(reported, 260u) << "GetTempPathA is expected to report the size it needs";

  EXPECT_EQ(Utf8(GetSpecialFolderPath(11)), "") << "the reported size is no path";

  ASSERT_TRUE(SetEnvironmentVariableA("TMP", "C:\\probe-short"));
  EXPECT_EQ(GetSpecialFolderPath(11), "C:\\probe-short\\") << "a path that fits is still read";
}

}  // namespace
