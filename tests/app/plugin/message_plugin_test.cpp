/*
 * Tests CmdPluginTest, which loads the plug-in library, passes the number in the handle row to its
 * entry and stores the answer in pluginWindow. The tests install a fixture library, run the
 * command and read what the entry recorded through LastEntryCall. An unusable library must give an
 * error box and leave pluginWindow alone. A wrong calling convention ends the whole program, so
 * that case runs in a child process.
 */
#include "app/plugin/plugin.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "app/main_window/main_window.h"
#include "app/operations/operations.h"
#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "platform/dll_call.h"
#include "platform/text.h"
#include "tests/fixtures/plugin_fixture.h"
#include "tests/support/child_case.h"
#include "tests/support/dialog_watcher.h"
#include "tests/support/operation_targets.h"
#include "tests/support/plugin_install.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

namespace {

using plugin_fixture::EntryCall;
using testing_support::InstallPlugin;
using testing_support::LastEntryCall;
using testing_support::PluginPath;
using testing_support::ReceivedTexts;
using testing_support::RemovePlugin;
using testing_support::SetHandleRow;
using testing_support::Utf8;

// Both texts are openings: the library path follows the first and the entry's name the second.
constexpr const char* kLoadError = "载入动态链接库失败,请检查路径是否正确\r\n当前输入路径为:";
constexpr const char* kExportError = "动态链接库没有这个接口,请检查接口是否正确\r\n当前输入接口为:";

class MessagePlugin : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears a plug-in that an interrupted earlier run may have left behind.
    RemovePlugin();
    ASSERT_TRUE(testing_support::StartProgramWindow());
  }
  void TearDown() override {
    // The order matters. A plug-in's window may run code from its library, so windows go before
    // the library is released, and Windows does not delete the file of a library that is still
    // loaded.
    testing_support::DestroyPluginWindows();
    platform::ReleaseKeptDllLibraries();
    RemovePlugin();
    testing_support::EndProgramWindow();
  }
};

TEST_F(MessagePlugin, HandsTheHandleRowToTheEntryAndKeepsItsWindow) {
  // A fatal assertion inside a helper leaves only that helper; the wrapper makes it end the test
  // as well.
  ASSERT_NO_FATAL_FAILURE(InstallPlugin("plugin_fixture.dll"));
  testing_support::TestWindow target(nullptr, "target", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  SetHandleRow(platform::ToText(AsHandle(target)));

  ASSERT_TRUE(RunWindowCommand(CmdPluginTest));

  const EntryCall call = LastEntryCall();
  EXPECT_EQ(call.calls, 1);
  EXPECT_EQ(call.arguments[0], AsHandle(target));
  EXPECT_EQ(call.arguments[1], 0);
  EXPECT_EQ(call.arguments[2], 0);
  EXPECT_EQ(call.arguments[4], 0);
  for (int slot = 0; slot < 3; ++slot) {
    SCOPED_TRACE("text argument " + std::to_string(slot));
    EXPECT_TRUE(call.textPresent[slot]) << "a text argument must point to an empty text, not be null";
    EXPECT_STREQ(call.texts[slot], "");
  }
  EXPECT_EQ(pluginWindow, call.result);
  ASSERT_TRUE(IsWindow(AsHwnd(pluginWindow)));

  // The answer is a window that takes what every later tree selection sends it: the decimal handle.
  for (int handle : {AsHandle(target), -2147483000}) {
    const std::string text = platform::ToText(handle);
    // SendMessageA returns after the window has handled the text, so `text` may be destroyed at
    // the end of each round.
    SendMessageA(AsHwnd(pluginWindow), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  }
  // The fixture's window joins the texts in order of arrival, and the negative value shows that
  // handles travel as signed decimals.
  EXPECT_EQ(ReceivedTexts(pluginWindow), platform::ToText(AsHandle(target)) + "\n-2147483000");
}

TEST_F(MessagePlugin, TwoCallsInARowEachTakeTheHandleRowThen) {
  ASSERT_NO_FATAL_FAILURE(InstallPlugin("plugin_fixture.dll"));
  testing_support::TestWindow first(nullptr, "first", WS_OVERLAPPEDWINDOW, 10, 10, 200, 100);
  testing_support::TestWindow second(nullptr, "second", WS_OVERLAPPEDWINDOW, 30, 30, 200, 100);

  SetHandleRow(platform::ToText(AsHandle(first)));
  ASSERT_TRUE(RunWindowCommand(CmdPluginTest));
  // Kept aside because the next command overwrites pluginWindow.
  const int firstResult = pluginWindow;
  SetHandleRow(platform::ToText(AsHandle(second)));
  ASSERT_TRUE(RunWindowCommand(CmdPluginTest));

  const EntryCall call = LastEntryCall();
  EXPECT_EQ(call.calls, 2);
  EXPECT_EQ(call.arguments[0], AsHandle(second));
  EXPECT_EQ(pluginWindow, call.result);
  EXPECT_NE(pluginWindow, firstResult) << "pluginWindow must hold the second call's window";

  // Both test loads were released: once the runtime lets go, the plug-in is unloaded.
  testing_support::DestroyPluginWindows();
  platform::ReleaseKeptDllLibraries();
  // Windows counts the loads of a module, so a single load that was not freed would still let it
  // be found here.
  EXPECT_EQ(GetModuleHandleA(PluginPath().c_str()), nullptr) << "a test load of the plug-in was not freed";
}

TEST_F(MessagePlugin, EmptyOrNonNumericHandleRowPassesZero) {
  ASSERT_NO_FATAL_FAILURE(InstallPlugin("plugin_fixture.dll"));
  // Text that is no number counts as 0, and the entry is called all the same instead of the
  // command being refused.
  for (const char* row : {"", "句柄", "abc"}) {
    SCOPED_TRACE(Utf8(row));
    SetHandleRow(row);
    ASSERT_TRUE(RunWindowCommand(CmdPluginTest));
    const EntryCall call = LastEntryCall();
    EXPECT_EQ(call.arguments[0], 0);
    EXPECT_EQ(pluginWindow, call.result);
  }
}

// A message box shown on this thread, read by a helper thread before it presses OK.
struct ShownBox {
  bool seen = false;
  std::string title, text;
  bool errorIcon = false;
  // Starts as true, so a box that was never read cannot pass the check for a disabled main window.
  bool mainWindowEnabled = true;
};

TEST_F(MessagePlugin, UnusableLibraryShowsTheErrorBoxAndLeavesPluginWindow) {
  struct Case {
    const char* name;
    const char* fixture;  // null: no plug-in folder at all
    std::string text;
  };
  const Case cases[] = {
      {"no folder", nullptr, kLoadError + PluginPath()},
      {"library without the entry", "plugin_without_entry.dll", std::string(kExportError) + "DLL_统一调用插件接口"},
  };
  const HWND main = MainWindow().Handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a plug-in, so the result does not depend on the order of the table.
    RemovePlugin();
    if (c.fixture) {
      ASSERT_NO_FATAL_FAILURE(InstallPlugin(c.fixture));
    }
    // A marker value: finding it again afterwards shows that the failed command neither cleared
    // nor replaced the field.
    pluginWindow = 4711;
    SetHandleRow(platform::ToText(AsHandle(main)));

    ShownBox box;
    bool result;
    {
      // The box blocks this thread inside RunWindowCommand, so the watcher's callback has to read
      // and close it.
      testing_support::DialogWatcher watcher("#32770", [&box, main](HWND dialog) {
        box.title = testing_support::WindowTextOf(dialog);
        box.text = testing_support::DialogStaticTexts(dialog);
        box.errorIcon = testing_support::ShowsErrorIcon(dialog);
        // Must be read while the box is open, since a task-modal box enables the main window again
        // when it closes.
        box.mainWindowEnabled = IsWindowEnabled(main) != FALSE;
        box.seen = true;
        testing_support::PressDialogButton(dialog, IDOK);
      });
      result = RunWindowCommand(CmdPluginTest);
    }
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(box.text, c.text) << Utf8(box.text) << "\nexpected " << Utf8(c.text);
    EXPECT_EQ(box.title, "信息：") << Utf8(box.title);
    EXPECT_TRUE(box.errorIcon) << "the box must carry the error icon";
    EXPECT_FALSE(box.mainWindowEnabled) << "the box must be task-modal";
    EXPECT_FALSE(result);
    EXPECT_EQ(pluginWindow, 4711);
    EXPECT_EQ(GetModuleHandleA(PluginPath().c_str()), nullptr) << "the test load was not freed";
  }
}

TEST(MessagePluginConvention, WrongCallingConventionEndsInTheRuntimeErrorBox) {
  RemovePlugin();
  // The parent installs the library before the child starts, as the child only makes the call.
  ASSERT_NO_FATAL_FAILURE(InstallPlugin("plugin_cdecl_entry.dll"));
  testing_support::ForeignBox box;
  DWORD exitCode;
  {
    // The block ends the child's scope before RemovePlugin, which could not delete a library still
    // in use by that process.
    testing_support::ChildCase child("MessagePluginChild.DISABLED_CallsAnEntryOfTheWrongConvention");
    exitCode = testing_support::ReadBoxAndWaitForExit(child.Process(), box);
  }
  RemovePlugin();
  ASSERT_TRUE(box.seen) << "no error box; the child ended with " << exitCode;
  EXPECT_EQ(box.title, "运行时错误") << Utf8(box.title);
  EXPECT_EQ(box.text, "调用DLL命令后堆栈不平衡,请检查调用约定和参数个数: DLL_统一调用插件接口") << Utf8(box.text);
  // The exact code tells an orderly end through the box from a crash, which would leave an
  // exception code.
  EXPECT_EQ(exitCode, 3u) << "the program must end through the box, not crash";
}

// The DISABLED_ prefix keeps this case out of ordinary runs, and the check below skips it when
// disabled tests are run by hand.
TEST(MessagePluginChild, DISABLED_CallsAnEntryOfTheWrongConvention) {
  if (!testing_support::ChildCaseRequested()) GTEST_SKIP() << "runs only as the child of MessagePluginConvention";
  ASSERT_TRUE(testing_support::StartProgramWindow());
  SetHandleRow("1234");
  // The result is not used: the process should end inside this call, and the failure below is
  // reached only if it returns.
  RunWindowCommand(CmdPluginTest);
  ADD_FAILURE() << "the call returned on an unbalanced stack";
}

}  // namespace
