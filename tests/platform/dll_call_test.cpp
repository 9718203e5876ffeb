/*
 * Exercises calls to DLL functions by library and export name, a redirection that sends the next
 * call to another export, and the list of libraries that redirections keep loaded. The redirection
 * tests share a fixture whose teardown releases the kept libraries before it deletes the copies
 * made for the test. The fatal cases come in pairs: a parent test starts a disabled test in a
 * child process, then reads the message box and the exit code with which that child ended.
 */
#include "platform/dll_call.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/plugin_fixture.h"
#include "tests/support/called_from.h"
#include "tests/support/child_case.h"
#include "tests/support/win_test.h"

namespace {

using plugin_fixture::kAnswerValue;
using testing_support::TestDirectory;

constexpr platform::DllCommand kDesktopWindow{"user32.dll", "GetDesktopWindow"};
constexpr platform::DllCommand kProcessId{"KERNEL32.DLL", "GetCurrentProcessId"};
constexpr platform::DllCommand kDigits{"plugin_without_entry.dll", "FixtureDigits"};
// Without a redirection this command finds no function and ends the program, so it can return only
// while one is armed. Its name comes back in the expected error text.
constexpr platform::DllCommand kNowhere{"", "DLL_无处可去"};

std::string HelperLibrary() { return TestDirectory() + "\\plugin_without_entry.dll"; }
// Narrows the window handle to 32 bits, the form in which the tests compare a command's answer;
// the step through INT_PTR fits the pointer's size.
std::int32_t DesktopAnswer() { return static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(GetDesktopWindow())); }
// GetModuleHandleA looks a module up without adding a reference, so asking does not itself keep a
// library loaded.
bool Loaded(const std::string& path) { return GetModuleHandleA(path.c_str()) != nullptr; }

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

TEST(DllCommand, BindsByNameAndPassesTheArgumentsInOrder) {
  // The arguments come back as the decimal digits of the answer, the first one leading, so a
  // swapped or dropped argument changes the number; the zeros in the next call must hold their
  // places too.
  EXPECT_EQ(platform::CallDll(kDigits, 1, 2, 3, 4, 5, 6, 7), 1234567);
  EXPECT_EQ(platform::CallDll(kDigits, 7, 0, 5, 0, 3, 0, 1), 7050301);
  EXPECT_EQ(platform::CallDll(kDesktopWindow), DesktopAnswer());
  EXPECT_EQ(platform::CallDll(kProcessId), static_cast<std::int32_t>(GetCurrentProcessId()));
}

class DllRedirection : public ::testing::Test {
 protected:
  // The order matters: Windows refuses to delete a DLL that is still loaded, and RemoveDirectoryA
  // removes only an empty folder. A test that made no copies has no folder to remove.
  void TearDown() override {
    platform::ReleaseKeptDllLibraries();
    for (const std::string& path : copies_) DeleteFileA(path.c_str());
    if (!folder_.empty()) RemoveDirectoryA(folder_.c_str());
  }

  // Copies of the helper library under names of their own, so that each loads as a library of its own.
  const std::vector<std::string>& MakeCopies(int count, testing_support::CalledFrom = {}) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps test programs that run at the same time out of each other's folder.
    folder_ = std::string(temp) + "dll_call_test_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder_.c_str(), nullptr);
    for (int i = 1; i <= count; ++i) {
      copies_.push_back(folder_ + "\\kept" + std::to_string(i) + ".dll");
      // FALSE lets the copy replace a file of that name, so leftovers in an existing folder do no
      // harm.
      EXPECT_TRUE(CopyFileA(HelperLibrary().c_str(), copies_.back().c_str(), FALSE)) << copies_.back();
    }
    return copies_;
  }

  // Which of the copies are loaded, as a row of 0 and 1 for the failure message.
  std::string LoadedCopies() const {
    std::string row;
    for (const std::string& path : copies_) row += Loaded(path) ? '1' : '0';
    return row;
  }

  std::string folder_;
  std::vector<std::string> copies_;
};

// A redirection belongs to the next call, not to a command: it is armed without naming one, the
// next command called takes it, and the call after that reaches the real function again.
TEST_F(DllRedirection, IsTakenByTheNextCallOfAnyCommandOnce) {
  ASSERT_TRUE(platform::RedirectNextDllCall(HelperLibrary(), plugin_fixture::kAnswer));
  EXPECT_EQ(platform::CallDll(kDesktopWindow), kAnswerValue);
  EXPECT_EQ(platform::CallDll(kDesktopWindow), DesktopAnswer()) << "the redirection was taken twice";

  ASSERT_TRUE(platform::RedirectNextDllCall(HelperLibrary(), plugin_fixture::kAnswer));
  EXPECT_EQ(platform::CallDll(kProcessId), kAnswerValue);
  EXPECT_EQ(platform::CallDll(kProcessId), static_cast<std::int32_t>(GetCurrentProcessId()));

  ASSERT_TRUE(platform::RedirectNextDllCall(HelperLibrary(), plugin_fixture::kDigits));
  EXPECT_EQ(platform::CallDll(kNowhere, 9, 8, 7, 6, 5, 4, 3), 9876543);
}

// Each case arms a good redirection before the request that fails. The failure must drop the
// earlier one as well, or the call below would answer kAnswerValue.
TEST_F(DllRedirection, FailedRequestLeavesNoRedirectionArmed) {
  struct Case {
    const char* name;
    std::string path;
    const char* exportName;
  };
  const Case cases[] = {
      {"library missing", TestDirectory() + "\\no_such_library.dll", plugin_fixture::kAnswer},
      {"export missing", HelperLibrary(), "NoSuchExport"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::RedirectNextDllCall(HelperLibrary(), plugin_fixture::kAnswer));
    EXPECT_FALSE(platform::RedirectNextDllCall(c.path, c.exportName));
    EXPECT_EQ(platform::CallDll(kDesktopWindow), DesktopAnswer());
  }
}

TEST_F(DllRedirection, KeepsTwentyLibrariesAndFreesTheOldestFirst) {
  const std::vector<std::string>& copies = MakeCopies(22);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(platform::RedirectNextDllCall(copies[i], plugin_fixture::kAnswer));
  EXPECT_EQ(LoadedCopies(), "1111111111111111111100");

  // The list is full, so the 21st library pushes out copies[0] and the 22nd copies[1]; position i
  // of the row stands for copies[i].
  ASSERT_TRUE(platform::RedirectNextDllCall(copies[20], plugin_fixture::kAnswer));
  EXPECT_EQ(LoadedCopies(), "0111111111111111111110");
  ASSERT_TRUE(platform::RedirectNextDllCall(copies[21], plugin_fixture::kAnswer));
  EXPECT_EQ(LoadedCopies(), "0011111111111111111111");

  // A library freed from the list loads again as the newest one.
  ASSERT_TRUE(platform::RedirectNextDllCall(copies[0], plugin_fixture::kAnswer));
  EXPECT_EQ(platform::CallDll(kDesktopWindow), kAnswerValue);
  // Room for copies[0] was made by freeing copies[2], by then the oldest, so the row starts with
  // 1001.
  EXPECT_EQ(LoadedCopies(), "1001111111111111111111");
}

TEST_F(DllRedirection, PathsCompareCaseInsensitively) {
  const std::vector<std::string>& copies = MakeCopies(21);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(platform::RedirectNextDllCall(copies[i], plugin_fixture::kAnswer));
  // The first library again, spelled otherwise: found in the list, so neither loaded nor counted again.
  ASSERT_TRUE(platform::RedirectNextDllCall(Upper(copies[0]), plugin_fixture::kAnswer));
  EXPECT_EQ(platform::CallDll(kDesktopWindow), kAnswerValue);
  EXPECT_EQ(LoadedCopies(), "111111111111111111110");

  // Had the respelled path become a second entry, or moved the first library to the newest place,
  // copies[1] would be freed here and the row would start with 10.
  ASSERT_TRUE(platform::RedirectNextDllCall(copies[20], plugin_fixture::kAnswer));
  EXPECT_EQ(LoadedCopies(), "011111111111111111111")
      << "the first library must be the oldest and held once, the second one still kept";
}

// The runtime's error box ends the program, so these calls run in a child process that the parent
// reads: the box's title and text, and an exit code that shows the program ended through the box.
void ExpectRuntimeErrorBox(const char* childCase, const std::string& text, testing_support::CalledFrom = {}) {
  testing_support::ChildCase child(std::string("DllCommandChild.") + childCase);
  testing_support::ForeignBox box;
  // A child that ends without a box leaves box.seen false, and its exit code is then the only
  // clue, so the failure message shows it.
  const DWORD exitCode = testing_support::ReadBoxAndWaitForExit(child.Process(), box);
  ASSERT_TRUE(box.seen) << "no error box; the child ended with " << exitCode;
  EXPECT_EQ(box.title, "运行时错误") << testing_support::Utf8(box.title);
  EXPECT_EQ(box.text, text) << testing_support::Utf8(box.text);
  EXPECT_EQ(exitCode, 3u) << "the program must end through the box, not crash";
}

TEST(DllCommandFatal, FunctionThatCannotBeFoundEndsTheProgram) {
  ExpectRuntimeErrorBox("DISABLED_UnboundCommandAfterItsRedirection", "找不到DLL命令所调用的函数: DLL_无处可去");
}

TEST(DllCommandFatal, CalleeThatUnbalancesTheStackEndsTheProgram) {
  ExpectRuntimeErrorBox("DISABLED_CalleeRemovesMoreThanWasPushed",
                        "调用DLL命令后堆栈不平衡,请检查调用约定和参数个数: FixtureDigits");
}

// GoogleTest leaves tests with the DISABLED_ prefix out of an ordinary run, and the check below
// also skips this one when disabled tests are asked for outside a child process.
TEST(DllCommandChild, DISABLED_UnboundCommandAfterItsRedirection) {
  if (!testing_support::ChildCaseRequested()) GTEST_SKIP() << "runs only as the child of DllCommandFatal";
  // The redirection reaches a function; the call after it finds none.
  ASSERT_TRUE(platform::RedirectNextDllCall(HelperLibrary(), plugin_fixture::kAnswer));
  ASSERT_EQ(platform::CallDll(kNowhere), kAnswerValue);
  // The call above used up the redirection, so this one must end the program; the failure below is
  // reached only if it returns.
  platform::CallDll(kNowhere);
  ADD_FAILURE() << "a command without a function returned";
}

TEST(DllCommandChild, DISABLED_CalleeRemovesMoreThanWasPushed) {
  if (!testing_support::ChildCaseRequested()) GTEST_SKIP() << "runs only as the child of DllCommandFatal";
  // The function takes seven arguments in the tests above and gets two here, so on removing its
  // own it takes five more than were pushed.
  platform::CallDll(kDigits, 1, 2);
  ADD_FAILURE() << "an unbalanced call returned";
}

}  // namespace
