#include "app/window_tree/window_tree.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/shared/globals.h"
#include "app/shared/tree_item.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/tree_images.h"
#include "platform/image_list_bytes.h"
#include "platform/memory_file.h"
#include "platform/text.h"
#include "tests/support/dialog_watcher.h"
#include "tests/support/handled_input.h"
#include "tests/support/operation_targets.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using platform::ByteArray;
using platform::GbkText;
using platform::ToText;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

class WindowTreeTest : public testing_support::ProgramFixture {
 protected:
  static int IndexOf(HWND window) { return testing_support::TreeIndexOf(window); }
  static GbkText Row(int row) { return testing_support::TableValue(row); }
};

// Builds the expected bytes by hand, so the test does not depend on the writer it checks. A record
// is the text, a zero byte and five 4-byte numbers: the picture twice, the handle, 0 and the
// depth. The text "ok" would thus take 2 + 1 + 20 = 23 bytes.
void AppendRecord(ByteArray& out, const GbkText& text, int picture, HWND window, int depth) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
  for (int value : {picture, picture, AsHandle(window), 0, depth}) {
    // Low byte first: depth 3 gives 03 00 00 00. The cast to unsigned comes before the shift so
    // that a negative value is split by its bit pattern.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(static_cast<unsigned>(value) >> (8 * i)));
  }
}

// The handle comes first because it can never contain the separator. A caption may hold "|"
// itself, so only the text before the first separator can be split off reliably.
GbkText ItemText(HWND window, const char* className, const GbkText& caption) {
  return ToText(AsHandle(window)) + "|" + className + "|" + caption;
}

TEST_F(WindowTreeTest, WritesOneRecordPerVisibleWindowDepthFirst) {
  using testing_support::kTestWindowClass;
  TestWindow frame(nullptr, "a|b 窗口", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
  TestWindow push("Button", "ok", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 5, 5, 60, 20, frame, 1);
  TestWindow hidden(nullptr, "hidden", WS_CHILD, 5, 30, 100, 50, frame, 2);
  // This window has the visible style, yet it must be missing from the result because its parent
  // is hidden. A walk that looked at the style alone, or went on below hidden windows, would list
  // it.
  TestWindow underHidden("Edit", "under", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, hidden, 3);
  TestWindow panel(nullptr, "panel", WS_CHILD | WS_VISIBLE, 5, 90, 200, 60, frame, 4);
  TestWindow edit("Edit", "e|dit", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, panel, 5);
  // Siblings are listed from the top of the Z order down: push, hidden, panel.
  for (HWND h : {push.get(), hidden.get(), panel.get()}) SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

  // The frame, top-level without an icon of its own, gets its program's icon as the next picture.
  const int framePicture = platform::ImageListCount(treeImageList);
  const int file = platform::OpenMemoryFile();
  // The depth passed in is that of the root record, so the frame is written at 3, its children at
  // 4 and the edit inside the panel at 5.
  AddWindowSubtree(file, 3, AsHandle(frame));
  // Writing left the position at the end of the file, so reading without this step would find
  // nothing.
  platform::SeekFile(file, platform::SeekOrigin::Start, 0);
  const ByteArray written = platform::ReadBytesFromFile(file, platform::GetFileLength(file));
  platform::CloseFile(file);

  ByteArray expected;
  AppendRecord(expected, ItemText(frame, kTestWindowClass, "a|b 窗口"), framePicture, frame, 3);
  AppendRecord(expected, ItemText(push, "Button", "ok"), 5, push, 4);
  // The test window class is not in the picture table, and a child window of such a class gets the
  // fallback picture 10. Only the top-level frame takes an icon.
  AppendRecord(expected, ItemText(panel, kTestWindowClass, "panel"), 10, panel, 4);
  AppendRecord(expected, ItemText(edit, "Edit", "e|dit"), 6, edit, 5);
  EXPECT_EQ(written, expected) << "a hidden window and everything below it are left out";
}

// Handle zero must not be taken for the desktop: the file stays empty, without even a root record.
TEST_F(WindowTreeTest, AddWindowSubtreeWritesNothingForHandleZero) {
  const int file = platform::OpenMemoryFile();
  AddWindowSubtree(file, 0, 0);
  EXPECT_EQ(platform::GetFileLength(file), 0);
  platform::CloseFile(file);
}

TEST_F(WindowTreeTest, ItemZeroIsTheExpandedDesktopWithPictureZero) {
  platform::TreeBox& tree = 树型框1();
  // More than one item shows that the walk went below the desktop; the desktop alone would make a
  // tree of one.
  ASSERT_GT(platform::TreeItemCount(tree), 1);
  const GbkText text = platform::TreeItemText(tree, 0);
  // #32769 is the system's class name for the desktop window. Only the start of the text is
  // compared, which leaves the caption open.
  EXPECT_TRUE(platform::TextStartsWith(text, ToText(AsHandle(GetDesktopWindow())) + "|#32769|")) << Utf8(text);
  ASSERT_NE(tree.Item(0), nullptr);
  EXPECT_EQ(tree.Item(0)->image, 0);
  EXPECT_EQ(tree.Item(0)->depth, 0);
  EXPECT_TRUE(tree.ItemExpanded(0));
  EXPECT_NE(IndexOf(MainWindow().Handle()), -1) << "the program's own window is listed";
  // No item is selected after a refresh, so the table shows handle 0.
  EXPECT_EQ(tree.SelectedIndex(), -1);
  EXPECT_EQ(Row(1), "0");
}

TEST_F(WindowTreeTest, ImageListStartsWithAFreshCopyOfTheBuiltInPicturesAndIsShown) {
  const ByteArray builtIn = DefaultTreeImages();
  ASSERT_EQ(platform::ImageListCount(builtIn), kDefaultTreeImageCount);
  // At least, not exactly, because the refresh may already have appended icons of top-level
  // windows behind the built-in pictures.
  ASSERT_GE(platform::ImageListCount(treeImageList), kDefaultTreeImageCount);
  for (int i = 0; i < kDefaultTreeImageCount; ++i) {
    EXPECT_EQ(platform::ImageListPicture(treeImageList, i), platform::ImageListPicture(builtIn, i)) << "picture " << i;
    EXPECT_EQ(platform::ImageListTransparentColour(treeImageList, i), platform::ImageListTransparentColour(builtIn, i))
        << "picture " << i;
  }
  // Comparing the control's list with the global catches a refresh that fills treeImageList
  // without handing it to the tree.
  EXPECT_EQ(树型框1().ImageList(), treeImageList);
}

struct PictureCase {
  const char* className;
  // Matters for the Button class alone, where the same class name leads to different pictures.
  DWORD style;
  int expected;
};

// Runs the class table on its exact names and on near misses. "EditBox", "button" and "afxWnd" all
// fall through to 10, so a match on the start of "Edit" or one that ignores case would fail here.
TEST_F(WindowTreeTest, PictureOfEachClassByTheTableInOrder) {
  TestWindow parent(nullptr, "pictures", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200);
  const PictureCase cases[] = {
      {"#32769", 0, 0},           {"Shell_TrayWnd", 0, 1},     {"Progman", 0, 1},
      {"AfxWnd42s", 0, 2},        {"AfxMDIFrame42s", 0, 2},    {"MDIClient", 0, 3},
      {"SysTabControl32", 0, 4},  {"CCustomTabCtrl", 0, 4},    {"Button", BS_GROUPBOX, 18},
      {"Button", BS_AUTOCHECKBOX, 15}, {"Button", BS_AUTORADIOBUTTON, 11}, {"Button", BS_PUSHBUTTON, 5},
      {"Edit", 0, 6},             {"Static", 0, 7},            {"SysListView32", 0, 8},
      {"SysHeader32", 0, 9},      {"ScrollBar", 0, 12},        {"msctls_progress32", 0, 13},
      {"SysTreeView32", 0, 14},   {"msctls_statusbar32", 0, 16}, {"ComboBox", 0, 17},
      {"ToolbarWindow32", 0, 19}, {"ListBox", 0, 20},          {"tooltips_class32", 0, 10},
      {"EditBox", 0, 10},         {"button", 0, 10},           {"afxWnd", 0, 10},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.className);
    int window = 0;
    // A button's picture depends on the style of the live window, so only this class needs a real
    // one. The other classes are decided by name and are asked with handle 0.
    if (GbkText(c.className) == "Button") {
      // Made as a child of parent, so that it goes away when the parent is destroyed and needs no
      // cleanup of its own.
      window = AsHandle(CreateWindowExA(0, "Button", "b", WS_CHILD | c.style, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr));
    }
    EXPECT_EQ(GetWindowIconIndex(c.className, window), c.expected);
  }
}

TEST_F(WindowTreeTest, SelectionTellsThePluginWindowExpandsTheItemAndFillsTheTable) {
  TestWindow frame(nullptr, "selected frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 200);
  TestWindow child("Button", "child", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, frame);
  RefreshWindowTree();
  testing_support::RecordingWindow plugin;
  // Set after the refresh, so the one message counted below can only come from the selection that
  // follows.
  pluginWindow = AsHandle(plugin.get());
  const int index = IndexOf(frame);
  ASSERT_NE(index, -1);
  platform::TreeBox& tree = 树型框1();
  // Makes sure the item starts collapsed; otherwise the expanded check after the selection would
  // prove nothing.
  EXPECT_FALSE(tree.ItemExpanded(index));

  tree.SetSelectedIndex(index);

  EXPECT_EQ(plugin.Count(), 1);
  EXPECT_EQ(plugin.LastText(), ToText(AsHandle(frame)));
  EXPECT_TRUE(tree.ItemExpanded(index));
  EXPECT_EQ(Row(1), ToText(AsHandle(frame)));
  EXPECT_EQ(Row(4), "selected frame");
}

TEST_F(WindowTreeTest, SelectingAClosedWindowsItemLeavesTheTableAsItWas) {
  TestWindow kept(nullptr, "kept", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 200, 150);
  // Held by pointer so that the window can be destroyed in the middle of the test, while its item
  // remains in the tree.
  auto closed = std::make_unique<TestWindow>(nullptr, "closed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 200, 150);
  // Gives the closed window's item something below it, so that staying collapsed is a result and
  // not just the lack of children.
  TestWindow closedChild("Button", "inside", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, closed->get());
  // Saved now because the TestWindow object is gone by the time the handle is compared.
  const HWND closedHandle = closed->get();
  RefreshWindowTree();
  platform::TreeBox& tree = 树型框1();
  tree.SetSelectedIndex(IndexOf(kept));
  std::vector<GbkText> before;
  // The snapshot holds the values of the window "kept". A selection that cleared the table or
  // filled it with blanks would therefore show up as a difference.
  for (int row = 1; row <= 15; ++row) before.push_back(Row(row));
  const int index = IndexOf(closedHandle);
  ASSERT_NE(index, -1);
  // Must come after the refresh and the index lookup: the tree still lists the window, but its
  // handle is now dead.
  closed.reset();
  testing_support::RecordingWindow plugin;
  pluginWindow = AsHandle(plugin.get());

  tree.SetSelectedIndex(index);

  EXPECT_EQ(plugin.LastText(), ToText(AsHandle(closedHandle))) << "the handle is sent in every case";
  EXPECT_FALSE(tree.ItemExpanded(index));
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(Row(row), before[static_cast<std::size_t>(row - 1)]) << "row " << row;
}

TEST_F(WindowTreeTest, RightClickSelectsTheItemThenOpensTheTreeMenuBelowRightOfTheCursor) {
  TestWindow frame(nullptr, "right click me", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 900, 60, 200, 150);
  RefreshWindowTree();
  platform::TreeBox& tree = 树型框1();
  const int index = IndexOf(frame);
  ASSERT_NE(index, -1);
  // An item scrolled out of view has no usable text rectangle, and the real mouse click below
  // needs a point on the screen.
  platform::TreeEnsureVisible(tree, index);
  PumpFor(30);
  RECT text = tree.ItemTextRect(index);
  ASSERT_LT(text.left, text.right) << "the item is not shown";
  // Four pixels inside the left edge and halfway down, so that the click lands on the item's text
  // and not on its button or picture.
  POINT at = testing_support::ClientToScreenPoint(tree.Handle(), text.left + 4, (text.top + text.bottom) / 2);
  POINT menuAt{};
  // Neither an index nor the -1 of an empty selection, so a callback that never ran cannot be
  // mistaken for one that found nothing selected.
  int selectedWhenOpened = -2;
  // #32768 is the system's class name for menus. The selection is read while the menu is still
  // open, which proves that the item was selected before the menu appeared.
  testing_support::DialogWatcher watcher("#32768", [&](HWND menu) {
    RECT r{};
    GetWindowRect(menu, &r);
    menuAt = POINT{r.left, r.top};
    selectedWhenOpened = 树型框1().SelectedIndex();
    // Escape closes the menu. Without it the menu's own message loop would go on waiting and the
    // test would not return from the pump.
    PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  testing_support::MouseMoveTo(at.x, at.y);
  PumpFor(30);
  testing_support::MouseRightDown();
  testing_support::MouseRightUp();
  EXPECT_TRUE(PumpUntil([&] { return watcher.Fired(); }));
  // Wait for the watcher to finish before reading menuAt and selectedWhenOpened, since its
  // callback writes both.
  watcher.Join();
  EXPECT_EQ(selectedWhenOpened, index);
  EXPECT_EQ(menuAt.x, at.x + 3);
  EXPECT_EQ(menuAt.y, at.y + 3);
  EXPECT_EQ(Row(1), ToText(AsHandle(frame))) << "the selection filled the table first";
}

// A refresh that runs inside another one, through the input the walk lets through.
LRESULT CALLBACK RefreshOnPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs a whole refresh inside the outer one's message dispatch, so the image list and the tree
  // are rebuilt while the outer walk is under way.
  if (message == WM_APP) RefreshWindowTree();
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(WindowTreeTest, ARefreshInsideAnotherLeavesTheOuterBuildOnTheNewList) {
  TestWindow poster(nullptr, "poster", WS_POPUP, 0, 0, 10, 10);
  SetWindowLongPtrA(poster, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RefreshOnPost));
  // Foreground and focus send the synthetic key to this thread's queue; a waiting key is what
  // makes the walk dispatch messages, and with them the posted WM_APP.
  SetForegroundWindow(MainWindow().Handle());
  SetFocus(树型框1().Handle());
  PostMessageA(poster, WM_APP, 0, 0);
  testing_support::KeyChord({VK_F24});
  RefreshWindowTree();
  MSG msg;
  // PM_NOREMOVE only looks. If WM_APP were still queued, the refresh was never nested and the
  // checks below would pass without testing anything.
  ASSERT_FALSE(PeekMessageA(&msg, poster, WM_APP, WM_APP, PM_NOREMOVE)) << "the inner refresh did not run";
  platform::TreeBox& tree = 树型框1();
  ASSERT_GT(platform::TreeItemCount(tree), 1);
  std::vector<int> appended;
  for (int i = 0; i < platform::TreeItemCount(tree); ++i) {
    const platform::TreeItemInfo* item = tree.Item(i);
    // Numbers from kDefaultTreeImageCount up are icons added during a walk. They are collected in
    // tree order; smaller ones are class pictures and can be asked for again.
    if (item->image >= kDefaultTreeImageCount) {
      appended.push_back(item->image);
      continue;
    }
    const int handle = platform::ToInt(TextBeforeSeparator(item->text, "|"));
    // Class pictures only: asking again for an icon picture would append another.
    if (item->image == 10 || !IsWindow(AsHwnd(handle))) continue;
    EXPECT_EQ(item->image, GetWindowIconIndex(GetWindowClassName(handle), handle)) << Utf8(item->text);
  }
  // The inner build ran at the walk's first child, so its pictures come first; the outer build
  // goes on appending after them.
  ASSERT_FALSE(appended.empty()) << "no window took an icon";
  // The first appended number would equal kDefaultTreeImageCount if the list held the outer
  // build's icons alone. It must be greater because the inner build's icons take up the first
  // places.
  EXPECT_GT(appended.front(), kDefaultTreeImageCount);
  // The numbers must run on without gaps in tree order: with a first of 30, the third icon must be
  // 32. A gap or a repeat would mean items pointing into a different list.
  for (std::size_t i = 0; i < appended.size(); ++i) EXPECT_EQ(appended[i], appended.front() + static_cast<int>(i));
  // The last item with an icon uses the last picture, so the list and the tree end at the same
  // point of the same build.
  EXPECT_EQ(appended.back(), platform::ImageListCount(treeImageList) - 1);
  EXPECT_EQ(tree.ImageList(), treeImageList);
}

// The tree as it stands: each item's window and depth, in order.
struct ListedItem {
  HWND window;
  int depth;
  GbkText text;
};
// Takes the handle back out of the text before the first "|", so the checks rest on what the tree
// really shows.
std::vector<ListedItem> TreeItems() {
  std::vector<ListedItem> items;
  platform::TreeBox& tree = 树型框1();
  for (int i = 0; i < platform::TreeItemCount(tree); ++i) {
    const platform::TreeItemInfo* item = tree.Item(i);
    items.push_back({AsHwnd(platform::ToInt(TextBeforeSeparator(item->text, "|"))), item->depth, item->text});
  }
  return items;
}

// What is wrong with one tree: windows listed twice, and expected windows missing or misplaced.
std::string TreeFaults(const std::vector<ListedItem>& items, HWND frame, const std::vector<HWND>& frameChildren,
                       const std::vector<HWND>& topLevel) {
  // Rebuilds each item's parent from the flat, depth-first list and compares it with what is
  // expected. An empty result means no fault, and all faults are gathered so that one failure
  // message tells the whole story.
  std::map<HWND, int> count, parentOf, depthOf;
  std::vector<HWND> parents;  // the open parent at each depth
  for (const ListedItem& item : items) {
    ++count[item.window];
    // Drops the parents at this depth and below. With depths 0, 1, 2, 1 the fourth item cuts three
    // entries down to one, leaving the item at depth 0 as its parent. A list that starts at depth
    // 1 is padded with a null window, which gives its root the parent 0.
    parents.resize(static_cast<std::size_t>(item.depth));
    parentOf[item.window] = parents.empty() ? 0 : AsHandle(parents.back());
    depthOf[item.window] = item.depth;
    // Pushed only after its own parent was read, so that it can serve as parent for items one
    // level deeper.
    parents.push_back(item.window);
  }
  std::string faults;
  for (const auto& [window, n] : count) {
    if (n > 1) faults += " " + ToText(AsHandle(window)) + " listed " + std::to_string(n) + " times;";
  }
  auto check = [&](HWND window, HWND parent, const char* what) {
    // Looking up a window that was never listed yields 0, so a missing one is reported as "listed
    // 0 times". The loop over count has finished by then, so the entry this adds does no harm.
    if (count[window] != 1) {
      faults += std::string(" ") + what + " " + ToText(AsHandle(window)) + " listed " + std::to_string(count[window]) + " times;";
    } else if (parentOf[window] != AsHandle(parent)) {
      faults += std::string(" ") + what + " " + ToText(AsHandle(window)) + " under " + ToText(parentOf[window]) +
                ", expected under " + ToText(AsHandle(parent)) + ";";
    }
  };
  for (HWND window : topLevel) check(window, GetDesktopWindow(), "top-level window");
  for (HWND child : frameChildren) check(child, frame, "child");
  return faults;
}

// Refreshes again and again while another process keeps replacing the child windows in front of
// its lasting ones. A walk that lost its place when a window vanished would drop or repeat the
// lasting children, or the top-level windows behind the frame.
TEST_F(WindowTreeTest, WindowsThatVanishDuringTheWalkTakeOnlyThemselvesOut) {
  // Top-level windows made before the churning program, so that they come after it in the Z order.
  std::vector<std::unique_ptr<TestWindow>> behind;
  for (int i = 0; i < 5; ++i) {
    behind.push_back(std::make_unique<TestWindow>(nullptr, "behind", WS_POPUP | WS_VISIBLE, 10 + 30 * i, 10, 20, 20));
  }
  testing_support::ChildProcess churn("churn_windows.exe");
  const HWND frame = churn.WaitForWindow(10000, "ProbeChurnFrame");
  ASSERT_NE(frame, nullptr);
  std::vector<HWND> topLevel = {frame, MainWindow().Handle()};
  for (const auto& window : behind) {
    // The order matters: only windows after the frame in the Z order could be lost if the walk
    // broke off inside it.
    ASSERT_TRUE(testing_support::IsAbove(frame, *window));
    topLevel.push_back(*window);
  }
  std::vector<HWND> staying, firstChurning;
  for (int id = 1; id <= 100; ++id) staying.push_back(GetDlgItem(frame, id));
  // Wait for the first and last of the initial churning children, so that the handles recorded
  // below are a full batch.
  ASSERT_TRUE(PumpUntil([&] { return GetDlgItem(frame, 1001) && GetDlgItem(frame, 1100); }));
  for (int id = 1001; id <= 1100; ++id) firstChurning.push_back(GetDlgItem(frame, id));
  for (HWND child : staying) ASSERT_NE(child, nullptr);
  // Whole division tells the groups apart: 1042 / 1000 is 1, while a lasting child such as 42
  // gives 0. With the lasting ones in front, the walk would be past them before anything vanished.
  ASSERT_EQ(GetDlgCtrlID(GetWindow(frame, GW_CHILD)) / 1000, 1) << "the churning children come first";

  for (int refresh = 1; refresh <= 100; ++refresh) {
    RefreshWindowTree();
    const std::string faults = TreeFaults(TreeItems(), frame, staying, topLevel);
    // Stop at the first faulty refresh; the remaining ones would only repeat the message.
    if (!faults.empty()) {
      ADD_FAILURE() << "refresh " << refresh << ":" << faults;
      break;
    }
  }
  int stillThere = 0;
  for (HWND window : firstChurning) stillThere += IsWindow(window) ? 1 : 0;
  // Shows that the windows did change during the loop. If one of the first batch were left, the
  // refreshes might have run over windows that stood still.
  EXPECT_EQ(stillThere, 0) << "the windows in front were not replaced meanwhile";
}

// A window that a handler closes while the walk stands right before it, through the input the walk
// lets through.
HWND closedDuringWalk = nullptr;
LRESULT CALLBACK CloseOnPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // DestroyWindow works only on the thread that made the window. The poster and the windows to
  // close belong to the test's thread, so the call is allowed here.
  if (message == WM_APP) DestroyWindow(closedDuringWalk);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(WindowTreeTest, AWindowClosedWhileTheWalkIsOnItTakesOnlyItselfOut) {
  TestWindow frame(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
  TestWindow b(nullptr, "b", WS_CHILD | WS_VISIBLE, 5, 60, 100, 50, frame, 2);
  TestWindow c("Button", "c", WS_CHILD | WS_VISIBLE, 5, 30, 60, 20, frame, 3);
  TestWindow d("Button", "d", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, frame, 4);
  TestWindow underB("Edit", "under b", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, b, 5);
  TestWindow poster(nullptr, "poster", WS_POPUP, 0, 0, 10, 10);
  SetWindowLongPtrA(poster, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CloseOnPost));
  TestWindow first(nullptr, "first", WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, nullptr, 0, WS_EX_TOPMOST);
  // Active, so that the key below reaches this thread, and at the top of the Z order.
  SetForegroundWindow(first);
  // Activation and Z order settle only as messages are handled, so pump until the window really is
  // the desktop's first child, where the walk looks first.
  ASSERT_TRUE(PumpUntil([&] { return GetWindow(GetDesktopWindow(), GW_CHILD) == first.get(); }));
  // Puts b in front of c and d, so that losing the place at b would cost the siblings that follow.
  SetWindowPos(b, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  ASSERT_EQ(GetWindow(frame, GW_CHILD), b.get());
  struct Case {
    const char* name;
    HWND closed;
    bool wholeTree;  // from the desktop; else from the frame
  };
  // The cases share their windows and run in this order: b is already gone in the second one, so c
  // and d are the expected children in both.
  const Case cases[] = {
      {"a child with a child of its own", b, false},
      {"the first top-level window", first, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Set before the message is posted, as the handler reads it whenever the walk dispatches.
    closedDuringWalk = k.closed;
    PostMessageA(poster, WM_APP, 0, 0);
    // The walk lets input through before it looks at each window; a key waiting makes it dispatch.
    testing_support::KeyChord({VK_F24});
    // Waits up to five seconds for the key to arrive in the queue. A walk started sooner could
    // find no input and never run the handler.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5000, QS_KEY);
    std::vector<ListedItem> items;
    if (k.wholeTree) {
      RefreshWindowTree();
      items = TreeItems();
    } else {
      const int file = platform::OpenMemoryFile();
      AddWindowSubtree(file, 1, AsHandle(frame));
      platform::SeekFile(file, platform::SeekOrigin::Start, 0);
      for (const platform::TreeItemInfo& item : platform::ParseTreeContent(platform::ReadBytesFromFile(file, platform::GetFileLength(file)))) {
        // Parsed records carry the window handle in their data field, so here the text need not be
        // split.
        items.push_back({AsHwnd(item.data), item.depth, item.text});
      }
      platform::CloseFile(file);
    }
    MSG msg;
    ASSERT_FALSE(PeekMessageA(&msg, poster, WM_APP, WM_APP, PM_NOREMOVE)) << "the handler did not run during the walk";
    ASSERT_FALSE(IsWindow(k.closed));
    const std::vector<HWND> children = {c, d};
    // A walk from the frame contains no desktop item, so there are no top-level windows to look
    // for under it.
    const std::vector<HWND> topLevel = k.wholeTree ? std::vector<HWND>{frame, MainWindow().Handle()} : std::vector<HWND>{};
    EXPECT_EQ(TreeFaults(items, frame, children, topLevel), "");
    for (const ListedItem& item : items) EXPECT_NE(item.window, k.closed) << "the closed window is listed";
  }
}

// The items a plain walk gives: siblings in GetWindow's order, a visibility test per child, depth
// first.
void PlainWalk(HWND window, int depth, std::vector<ListedItem>& out) {
  // Adds the window before its children, which gives the depth-first order. The window it starts
  // from is not tested for visibility.
  out.push_back({window, depth, ToText(AsHandle(window)) + "|" + GetWindowClassName(AsHandle(window)) + "|" +
                                    GetWindowCaption(AsHandle(window))});
  // The next sibling is asked for only after the child's whole subtree is done, which works only
  // while no window closes. That is why this serves as a reference for a still desktop alone.
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) PlainWalk(child, depth + 1, out);
  }
}

TEST_F(WindowTreeTest, AStillDesktopGivesTheItemsOfAPlainWalk) {
  TestWindow frame(nullptr, "still", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200);
  TestWindow hidden(nullptr, "hidden top", WS_OVERLAPPEDWINDOW, 60, 60, 100, 100);
  TestWindow panel(nullptr, "panel", WS_CHILD | WS_VISIBLE, 5, 5, 200, 100, frame, 1);
  TestWindow edit("Edit", "e", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, panel, 2);
  TestWindow hiddenChild("Button", "h", WS_CHILD, 5, 40, 50, 20, panel, 3);
  TestWindow button("Button", "ok", WS_CHILD | WS_VISIBLE, 5, 120, 50, 20, frame, 4);
  // Visible children of a hidden and of a minimised window: the walk tells them apart by their
  // parent, not by their own style.
  TestWindow hiddenParent(nullptr, "hidden parent", WS_OVERLAPPEDWINDOW, 70, 70, 200, 100);
  TestWindow underHiddenParent("Button", "under hidden", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, hiddenParent);
  TestWindow minimised(nullptr, "minimised", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 200, 100);
  TestWindow underMinimised("Edit", "under minimised", WS_CHILD | WS_VISIBLE, 5, 5, 60, 20, minimised);
  ShowWindow(minimised, SW_SHOWMINNOACTIVE);
  testing_support::ForeignTarget foreign("still-foreign");
  ASSERT_NE(foreign.frame(), nullptr);
  testing_support::ForeignTarget foreignHidden("still-foreign-hidden");
  ASSERT_NE(foreignHidden.frame(), nullptr);
  ShowWindow(foreignHidden.frame(), SW_HIDE);
  testing_support::ForeignTarget foreignMinimised("still-foreign-minimised");
  ASSERT_NE(foreignMinimised.frame(), nullptr);
  ShowWindow(foreignMinimised.frame(), SW_SHOWMINNOACTIVE);
  ASSERT_TRUE(PumpUntil([&] {
    return IsIconic(minimised) && IsIconic(foreignMinimised.frame()) && !IsWindowVisible(foreignHidden.frame());
  }));
  PumpFor(100);
  RefreshWindowTree();
  std::vector<ListedItem> expected;
  PlainWalk(GetDesktopWindow(), 0, expected);
  const std::vector<ListedItem> items = TreeItems();
  ASSERT_EQ(items.size(), expected.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(Utf8(items[i].text), Utf8(expected[i].text)) << "item " << i;
    EXPECT_EQ(items[i].depth, expected[i].depth) << "item " << i;
  }
  EXPECT_NE(IndexOf(underMinimised), -1);
  EXPECT_NE(IndexOf(GetDlgItem(foreignMinimised.frame(), 101)), -1);
  EXPECT_EQ(IndexOf(underHiddenParent), -1);
  EXPECT_EQ(IndexOf(GetDlgItem(foreignHidden.frame(), 101)), -1);

  // A walk that starts at a hidden window lists that window and nothing below it.
  for (HWND hidden : {hiddenParent.get(), foreignHidden.frame()}) {
    const int file = platform::OpenMemoryFile();
    AddWindowSubtree(file, 1, AsHandle(hidden));
    platform::SeekFile(file, platform::SeekOrigin::Start, 0);
    const std::vector<platform::TreeItemInfo> listed =
        platform::ParseTreeContent(platform::ReadBytesFromFile(file, platform::GetFileLength(file)));
    platform::CloseFile(file);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].data, AsHandle(hidden));
  }
}

TEST_F(WindowTreeTest, InputGetsThroughAgainAndAgainDuringALongWalk) {
  constexpr int kWindows = 3000;
  testing_support::ChildProcess many("many_windows.exe " + std::to_string(kWindows));
  HWND frame = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (frame = FindWindowA("ProbeManyFrame", nullptr)) != nullptr; }, 60000));
  SetForegroundWindow(MainWindow().Handle());
  SetFocus(树型框1().Handle());
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == 树型框1().Handle(); }));
  testing_support::HandledMessages keys(树型框1().Handle(), {WM_KEYDOWN});
  // A key every few milliseconds, as a person typing fast, for as long as the walk goes on.
  std::atomic<bool> walking{true};
  std::thread typist([&] {
    while (walking) {
      testing_support::KeyChord({VK_F24});
      Sleep(3);
    }
  });
  const DWORD start = GetTickCount();
  RefreshWindowTree();
  const DWORD took = GetTickCount() - start;
  const int handledDuringWalk = keys.Count();
  walking = false;
  typist.join();
  PumpFor(20);
  int listed = 0;
  for (const ListedItem& item : TreeItems()) listed += GetParent(item.window) == frame ? 1 : 0;
  EXPECT_EQ(listed, kWindows);
  // Input waits a few milliseconds of walking at most, however many windows there are.
  EXPECT_GE(handledDuringWalk, 5) << "the walk took " << took << " ms";
}

}  // namespace
