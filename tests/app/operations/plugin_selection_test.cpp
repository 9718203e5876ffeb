/*
 * Checks that a window supplied by a plug-in is told of each selection made in the window tree.
 * The fixture installs the test plug-in, the menu command calls its entry with the handle row and
 * keeps the window it answers in pluginWindow. From then on, selecting a tree item by mouse or
 * keyboard must send that window the item's handle as decimal text. The test compares the whole
 * list of received texts after each selection.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/operations/operations.h"
#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "platform/dll_call.h"
#include "platform/text.h"
#include "tests/support/operation_targets.h"
#include "tests/support/plugin_install.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using namespace testing_support;
using testing_support::PumpUntil;
using testing_support::ReceivedTexts;
using testing_support::TestWindow;

namespace {

class PluginSelection : public testing_support::ProgramFixture {
 protected:
  // The plug-in is put in place before the program fixture starts, after removing what an earlier
  // run may have left.
  void SetUp() override {
    testing_support::RemovePlugin();
    ASSERT_NO_FATAL_FAILURE(testing_support::InstallPlugin("plugin_fixture.dll"));
    ProgramFixture::SetUp();
  }
  // The order counts: the plug-in's windows go while their code is still loaded, and the library
  // is released before its file is removed, as Windows does not delete a loaded DLL.
  void TearDown() override {
    testing_support::DestroyPluginWindows();
    platform::ReleaseKeptDllLibraries();
    testing_support::RemovePlugin();
    ProgramFixture::TearDown();
  }

  static int IndexOf(HWND window) { return testing_support::TreeIndexOf(window); }

  // Clicks the item's text in the tree, as the user selects it.
  static void ClickItem(int index) {
    platform::TreeBox& tree = 树型框1();
    // An item that is scrolled out of view has no text rectangle to click, so it is brought into
    // view and the tree is given time to redraw.
    platform::TreeEnsureVisible(tree, index);
    testing_support::PumpFor(30);
    RECT text = tree.ItemTextRect(index);
    ASSERT_LT(text.left, text.right) << "item " << index << " is not shown";
    POINT at = testing_support::ClientToScreenPoint(tree.Handle(), text.left + 4, (text.top + text.bottom) / 2);
    testing_support::MouseClick(at.x, at.y);
  }
};

TEST_F(PluginSelection, EveryLaterSelectionSendsThePluginWindowTheDecimalHandle) {
  std::vector<std::unique_ptr<TestWindow>> windows;
  for (int i = 0; i < 3; ++i) {
    windows.push_back(std::make_unique<TestWindow>(nullptr, ("plugin target " + std::to_string(i)).c_str(),
                                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20 + 20 * i, 40 + 20 * i, 200, 120));
  }
  // The new windows have no tree items until the tree is read again.
  RefreshWindowTree();
  SetTarget(*windows[0]);
  OnMenuSendMessageTest();
  ASSERT_NE(pluginWindow, 0) << "the plug-in answered no window";
  EXPECT_EQ(testing_support::LastEntryCall().arguments[0], AsHandle(*windows[0])) << "the entry got the handle row";
  EXPECT_EQ(ReceivedTexts(pluginWindow), "") << "nothing is sent before a selection";

  std::string expected;
  int sent = 0;
  // The expected text grows with each call, one handle per line: after 100 and then 200 it is
  // "100\n200". A message that is lost, repeated or out of order therefore fails the comparison.
  auto expectSent = [&](int handle) {
    expected += (sent++ ? "\n" : "") + platform::ToText(handle);
    EXPECT_TRUE(PumpUntil([&] { return ReceivedTexts(pluginWindow) == expected; }))
        << "received \"" << ReceivedTexts(pluginWindow) << "\", expected \"" << expected << "\"";
  };
  // Begins with a window other than the one in the handle row, and each click selects a different
  // item from the one before.
  for (int i : {1, 2, 0}) {
    SCOPED_TRACE(i);
    const int index = IndexOf(*windows[static_cast<std::size_t>(i)]);
    ASSERT_NE(index, -1);
    ASSERT_NO_FATAL_FAILURE(ClickItem(index));
    expectSent(AsHandle(*windows[static_cast<std::size_t>(i)]));
  }
  // The keyboard selects the next item, and that one is sent too.
  const int next = 树型框1().SelectedIndex() + 1;
  // Without an item below, the Down key would not change the selection.
  ASSERT_LT(next, platform::TreeItemCount(树型框1()));
  testing_support::KeyChord({VK_DOWN});
  expectSent(testing_support::TreeItemHandle(next));
}

}  // namespace
