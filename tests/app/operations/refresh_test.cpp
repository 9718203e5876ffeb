/*
 * Checks which tree item is selected after OnMenuRefreshTree rebuilds the window tree. The
 * selection is carried over by index, not by window handle, so the same index may stand for
 * another window afterwards. The tests set an index, call the handler and read the index back.
 * Where the selection event matters, a RecordingWindow stored in pluginWindow shows whether it
 * ran.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/operations/operations.h"
#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "platform/text.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using testing_support::TestWindow;

namespace {

class RefreshTree : public testing_support::ProgramFixture {
 protected:
  static int ItemHandle(int index) { return testing_support::TreeItemHandle(index); }
};

TEST_F(RefreshTree, SelectsTheItemAtTheSamePositionOfTheNewTree) {
  platform::TreeBox& tree = 树型框1();
  ASSERT_GT(platform::TreeItemCount(tree), 8);
  tree.SetSelectedIndex(7);
  // The index is 7 before and after, so the handle is what proves that the item changed.
  const int before = ItemHandle(7);
  // New windows come first among the desktop's children, so another window moves to position 7.
  TestWindow first(nullptr, "first new", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 100);
  TestWindow second(nullptr, "second new", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 60, 200, 100);
  TestWindow child("Button", "inside", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, second);
  testing_support::RecordingWindow plugin;
  pluginWindow = AsHandle(plugin.get());

  OnMenuRefreshTree();

  ASSERT_EQ(tree.SelectedIndex(), 7);
  const int after = ItemHandle(7);
  EXPECT_NE(after, before) << "the new tree should have another window at position 7";
  EXPECT_EQ(platform::GridGetData(高级表格1(), 1, 1), platform::ToText(after)) << "the selection filled the table";
  EXPECT_EQ(plugin.LastText(), platform::ToText(after)) << "the selection event ran";
  bool listed = false;
  for (int i = 0; i < platform::TreeItemCount(tree); ++i) listed = listed || ItemHandle(i) == AsHandle(child);
  EXPECT_TRUE(listed) << "the tree was built anew";
}

TEST_F(RefreshTree, SelectsNothingWhenTheNewTreeEndsBeforeThatPosition) {
  auto family = std::make_unique<TestWindow>(nullptr, "family", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 300, 200);
  std::vector<std::unique_ptr<TestWindow>> children;
  for (int i = 0; i < 6; ++i) {
    // The family window and its six buttons add seven items. With 20 items the last index is 19;
    // once the seven are gone 13 remain, and index 19 has no item.
    children.push_back(std::make_unique<TestWindow>("Button", "c", WS_CHILD | WS_VISIBLE, 5, 5 + 25 * i, 60, 20, *family, i + 1));
  }
  RefreshWindowTree();
  platform::TreeBox& tree = 树型框1();
  const int last = platform::TreeItemCount(tree) - 1;
  tree.SetSelectedIndex(last);
  ASSERT_EQ(tree.SelectedIndex(), last);
  // The buttons go first, because destroying the parent would destroy its child windows too.
  children.clear();
  family.reset();

  OnMenuRefreshTree();

  ASSERT_LE(platform::TreeItemCount(tree), last) << "the new tree is shorter";
  // An index past the end clears the selection; it is not moved to the new last item.
  EXPECT_EQ(tree.SelectedIndex(), -1);
}

TEST_F(RefreshTree, NoSelectionStaysNoSelection) {
  platform::TreeBox& tree = 树型框1();
  tree.SetSelectedIndex(-1);
  testing_support::RecordingWindow plugin;
  pluginWindow = AsHandle(plugin.get());
  OnMenuRefreshTree();
  EXPECT_EQ(tree.SelectedIndex(), -1);
  EXPECT_EQ(plugin.Count(), 0);
}

}  // namespace
