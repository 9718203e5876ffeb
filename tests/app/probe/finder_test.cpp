/*
 * Drags the finder with real mouse input over windows of this and of another program, and checks
 * what the probe timer's ticks and the final drop do to the property table, the tree selection,
 * the focus and the screen. A typical test refreshes the tree, sets a selection it can tell from
 * the expected one, presses, moves, waits for counted ticks and releases. Ticks are counted on
 * this thread, while frames on the screen are watched from another, because a tick keeps this
 * thread busy while its frame is shown. Windows created after a refresh have no tree item, so the
 * order of those two steps decides what a test checks.
 */
#include "app/probe/finder.h"

#include <atomic>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window/main_window.h"
#include "app/property_table/property_table.h"
#include "app/shared/finder_cursor.h"
#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "platform/text.h"
#include "tests/app/probe/drag_helpers.h"
#include "tests/app/probe/probe_helpers.h"
#include "tests/support/called_from.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using platform::GbkText;
using platform::ToText;
using probe_test::FrameWatcher;
using probe_test::LeftEdgePixel;
using probe_test::TickCounter;
using probe_test::WatchedPixel;
using testing_support::MouseLeftDown;
using testing_support::MouseLeftUp;
using testing_support::MouseMoveTo;
using testing_support::PumpFor;
using testing_support::PumpUntil;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

// The timer's period in milliseconds during a drag. The waits that must see no tick are built from
// it: twice the period plus 50 is 450 ms, enough for two ticks of a timer that should not be
// running.
constexpr int kPeriod = 200;

class FinderTest : public testing_support::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // Below the targets of these tests (700, 100 to 1100, 400), so that it covers none of them.
    SetWindowPos(MainWindow().Handle(), nullptr, 40, 560, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Activate();
  }

  static void Activate() {
    SetForegroundWindow(MainWindow().Handle());
    // The foreground changes with some delay, so messages are pumped until it has. The result is
    // not checked here; a test whose input then goes astray fails at its own waits.
    PumpUntil([] { return GetForegroundWindow() == MainWindow().Handle(); });
    PumpFor(50);
  }

  // The frame window of target_windows.exe, in the tree once the test refreshes it.
  HWND StartTarget(const char* caption, testing_support::CalledFrom = {}) {
    // The process is kept in the fixture, so its window lasts until the test object goes or
    // another target is started.
    target_ = std::make_unique<testing_support::ChildProcess>(std::string("target_windows.exe ") + caption);
    HWND frame = target_->WaitForWindow(10000, "ProbeTargetFrame");
    EXPECT_NE(frame, nullptr) << "target_windows.exe showed no window";
    // A newly started program can come to the front, so the main window is brought back before any
    // mouse input.
    Activate();
    return frame;
  }

  static int IndexOf(HWND window) { return testing_support::TreeIndexOf(window); }
  // Refreshes the tree, selects the window's item and brings the program to the front; answers
  // the item's index, -1 when the window has none.
  int SelectInFreshTree(HWND window) {
    // Item indexes hold for one filling of the tree, so the index is looked up after the refresh
    // and not before.
    RefreshWindowTree();
    const int index = IndexOf(window);
    if (index != -1) 树型框1().SetSelectedIndex(index);
    Activate();
    return index;
  }
  static GbkText Row(int row) { return testing_support::TableValue(row); }
  static std::vector<GbkText> Rows() {
    std::vector<GbkText> rows;
    // Table rows count from 1 and the vector from 0, so row 4 is found at index 3.
    for (int row = 1; row <= 15; ++row) rows.push_back(Row(row));
    return rows;
  }
  // Every value row as it was; a row that differs is shown readably.
  static testing::AssertionResult TableShows(const std::vector<GbkText>& rows) {
    std::vector<GbkText> now = Rows();
    testing::AssertionResult result = testing::AssertionSuccess();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (now[i] == rows[i]) continue;
      // Only the first difference replaces the success with a failure. Later ones add to the same
      // message, so one failure lists every row that differs.
      if (result) result = testing::AssertionFailure();
      result << "\n  row " << i + 1 << " is \"" << Utf8(now[i]) << "\", expected \"" << Utf8(rows[i]) << "\"";
    }
    return result;
  }
  static HWND Finder() { return 图片框1().Handle(); }
  static HWND Tree() { return 树型框1().Handle(); }

  // Left button down on the finder; returns once the drag holds the mouse.
  static void Press(testing_support::CalledFrom = {}) {
    POINT at = testing_support::CentreOf(Finder());
    // The button event carries no place of its own and acts where the pointer is, so the move has
    // to come first.
    MouseMoveTo(at.x, at.y);
    MouseLeftDown();
    // Both signs are awaited, the flag and the mouse capture. A failed assertion leaves only this
    // helper, not the test that called it, so the test goes on and reports what follows from it.
    ASSERT_TRUE(PumpUntil([] { return finderDragging == 1 && GetCapture() == Finder(); }))
        << "finderDragging " << finderDragging << ", capture " << GetCapture();
  }
  static void MoveTo(POINT at) { MouseMoveTo(at.x, at.y); }
  // Lets the given number of ticks come and be handled, messages pumped all the while.
  static void HoldFor(const TickCounter& ticks, int count, testing_support::CalledFrom = {}) {
    // Counting from the present value lets one counter serve several holds within the same drag.
    const int from = ticks.Count();
    ASSERT_TRUE(PumpUntil([&] { return ticks.Count() >= from + count; })) << "ticks: " << ticks.Count() - from;
  }
  // Button up; returns once the drop has given the tree the focus.
  static void Release(testing_support::CalledFrom = {}) {
    MouseLeftUp();
    // Waiting for the focus as well as the flag matters when the button goes up at once: the flag
    // is then still 0 from before the press, and only the focus tells that the drop has been
    // handled.
    ASSERT_TRUE(PumpUntil([] { return finderDragging == 0 && GetFocus() == Tree(); }))
        << "finderDragging " << finderDragging << ", focus " << GetFocus();
  }

  // The state after any drop: stopped, released, the image back in its box.
  static void ExpectIdle(testing_support::CalledFrom = {}) {
    EXPECT_EQ(finderDragging, 0);
    EXPECT_EQ(时钟1().TimerPeriod(), 0);
    EXPECT_FALSE(时钟1().Running());
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(图片框1().Picture(), FinderCursor());
    EXPECT_EQ(图片框1().MousePointer(), FinderCursor());
  }

  std::unique_ptr<testing_support::ChildProcess> target_;
};

TEST_F(FinderTest, DragOverAnotherProgramsWindowProbesItLiveAndSelectsItsItemOnTheDrop) {
  HWND target = StartTarget("FinderTarget");
  ASSERT_NE(target, nullptr);
  RefreshWindowTree();
  const int index = IndexOf(target);
  ASSERT_NE(index, -1) << "the target has no tree item";
  // The first item and the edit box are chosen so that the target's item and the tree's focus,
  // checked at the end, must come from the drop.
  树型框1().SetSelectedIndex(0);
  SetFocus(编辑框1().Handle());
  RECT outer{};
  GetWindowRect(target, &outer);
  // The margin of 6 pixels takes in the whole frame and some screen beyond it, so remains of a
  // frame on either side of the edge would show.
  const RECT area = probe_test::AroundOnScreen(outer, 6);
  const probe_test::ScreenImage before = probe_test::StableScreen(area);
  TickCounter ticks(MainWindow().Handle());
  // The edge pixel's colour is read here, before the press, while no frame can cover it.
  FrameWatcher frame({LeftEdgePixel(target, 50)});

  Press();
  EXPECT_TRUE(图片框1().Picture().empty()) << "the finder image left its box";
  // The timer starts with the first move, not with the press, so the period is still 0.
  EXPECT_EQ(时钟1().TimerPeriod(), 0) << "pressed, not yet moved";
  MoveTo(testing_support::ClientToScreenPoint(target, 300, 150));
  HoldFor(ticks, 2);
  // Two frames over a pointer at rest show that each tick probes again, and two erasures that no
  // frame waits for the next tick to remove it. The watcher samples on its own, so its counts may
  // lag behind the ticks.
  EXPECT_TRUE(PumpUntil([&] { return frame.Appeared() >= 2 && frame.Vanished() >= 2; }))
      << "frames seen around the target: " << frame.Appeared() << ", erased " << frame.Vanished();
  EXPECT_EQ(Row(1), ToText(AsHandle(target))) << "the table follows the drag";
  EXPECT_TRUE(图片框1().Picture().empty());
  CURSORINFO cursor{};
  cursor.cbSize = sizeof(cursor);
  ASSERT_TRUE(GetCursorInfo(&cursor));
  // Checked first because two null cursors would also compare equal in the next line.
  EXPECT_NE(图片框1().PointerCursor(), nullptr);
  EXPECT_EQ(cursor.hCursor, 图片框1().PointerCursor()) << "the pointer keeps the finder's look";
  EXPECT_EQ(时钟1().TimerPeriod(), kPeriod);
  EXPECT_TRUE(时钟1().Running());
  EXPECT_EQ(GetCapture(), Finder());

  Release();
  // The counts are compared only after the watching thread has ended; until then a sample could
  // change one of them between the two reads.
  frame.Stop();
  EXPECT_EQ(frame.Vanished(), frame.Appeared()) << "every frame was erased";
  EXPECT_EQ(Row(1), ToText(AsHandle(target)));
  EXPECT_EQ(Row(4), "FinderTarget");
  EXPECT_EQ(Row(5), "ProbeTargetFrame");
  EXPECT_EQ(树型框1().SelectedIndex(), index);
  EXPECT_EQ(GetFocus(), Tree());
  ExpectIdle();
  // Frames are drawn over another program's window, which does not know of them and would not
  // repaint, so what an erasure missed would still be there.
  EXPECT_TRUE(probe_test::SameScreen(before, probe_test::StableScreen(area)));
}

TEST_F(FinderTest, DragOverTheProgramsOwnWindowProbesNothingAndTheDropSelectsTheHandleRowsWindow) {
  HWND target = StartTarget("OwnWindowTarget");
  ASSERT_NE(target, nullptr);
  RefreshWindowTree();
  const int index = IndexOf(target);
  ASSERT_NE(index, -1);
  // The table shows the target while another item is selected.
  树型框1().SetSelectedIndex(0);
  // Row 1 now names the target while the tree has its first item selected. A drop that merely kept
  // the selection would leave item 0, so the two outcomes can be told apart.
  FillPropertyTable(AsHandle(target));
  const std::vector<GbkText> rows = Rows();
  struct Place {
    const char* name;
    HWND hwnd;
  };
  const Place places[] = {{"table", 高级表格1().Handle()}, {"tree", Tree()}, {"toolbar", 工具条1().Handle()}};
  // One edge is watched for the main window and one for each control, since a probe could frame
  // either the whole window or the control under the pointer.
  std::vector<WatchedPixel> edges{LeftEdgePixel(MainWindow().Handle(), 100)};
  for (const Place& place : places) edges.push_back(LeftEdgePixel(place.hwnd, 10));
  TickCounter ticks(MainWindow().Handle());
  FrameWatcher frame(edges);

  Press();
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    MoveTo(testing_support::CentreOf(place.hwnd));
    // Two ticks in each of three places make six chances to probe something by mistake.
    HoldFor(ticks, 2);
    EXPECT_TRUE(TableShows(rows)) << "the table keeps what it showed";
  }
  // Without a running timer the unchanged table would prove nothing, so the period is checked
  // while the drag is still on.
  EXPECT_EQ(时钟1().TimerPeriod(), kPeriod) << "the ticks ran and probed nothing";
  // The watch covers the drag alone and ends before the drop changes the selection.
  frame.Stop();
  EXPECT_EQ(frame.Appeared(), 0) << "a frame was drawn around the program's own window";

  Release();
  EXPECT_EQ(树型框1().SelectedIndex(), index) << "the drop selects the handle row's window";
  EXPECT_EQ(Row(1), ToText(AsHandle(target)));
  ExpectIdle();
}

TEST_F(FinderTest, PressAndReleaseWithoutMovingChangesNothingButTheFocus) {
  TestWindow kept(nullptr, "kept", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 100, 300, 200);
  const int index = SelectInFreshTree(kept);
  ASSERT_NE(index, -1);
  struct Case {
    const char* name;
    // Both cases end in the same state; they differ in whether the button is still down when the
    // program handles the press.
    bool held;  // else the release waits in the queue when the press is handled
  };
  for (const Case& c : {Case{"held for longer than a period", true}, Case{"released at once", false}}) {
    SCOPED_TRACE(c.name);
    // The focus must be away from the tree at the start of each round, or the wait in Release
    // would be satisfied before the press was handled.
    SetFocus(编辑框1().Handle());
    const std::vector<GbkText> rows = Rows();
    // Declared inside the loop, so each round counts from 0 and the hook of one round is gone
    // before the next is set.
    TickCounter ticks(MainWindow().Handle());
    POINT at = testing_support::CentreOf(Finder());
    MouseMoveTo(at.x, at.y);
    MouseLeftDown();
    if (c.held) {
      ASSERT_TRUE(PumpUntil([] { return GetCapture() == Finder(); }));
      // The wait is 450 ms, so a timer started by the press alone would tick about twice and show
      // in the count below.
      PumpFor(kPeriod * 2 + 50);
      EXPECT_EQ(finderDragging, 1);
      EXPECT_TRUE(图片框1().Picture().empty());
      EXPECT_EQ(时钟1().TimerPeriod(), 0) << "pressed, not yet moved";
    }
    Release();
    // A timer that the release had started or left running would tick within these 250 ms.
    PumpFor(kPeriod + 50);
    EXPECT_EQ(ticks.Count(), 0) << "the timer ran";
    EXPECT_TRUE(TableShows(rows));
    EXPECT_EQ(树型框1().SelectedIndex(), index);
    EXPECT_EQ(GetFocus(), Tree());
    ExpectIdle();
  }
}

TEST_F(FinderTest, DropOverAWindowWithoutATreeItemLeavesTheSelectionAsItWas) {
  // This window begins at 500, below the dropped windows, which end at 400, so it does not lie
  // under the pointer at the drop.
  TestWindow kept(nullptr, "kept", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500, 300, 200);
  struct Case {
    const char* name;
    bool underHiddenParent;
  };
  for (const Case& c : {Case{"created after the last refresh", false},
                        Case{"its parent was hidden at the last refresh", true}}) {
    SCOPED_TRACE(c.name);
    // Locals go in reverse order, so the child window is destroyed before its parent.
    std::unique_ptr<TestWindow> parent, dropped;
    if (c.underHiddenParent) {
      parent = std::make_unique<TestWindow>(nullptr, "hidden at refresh", WS_OVERLAPPEDWINDOW, 700, 100, 400, 300);
      dropped = std::make_unique<TestWindow>(nullptr, "child of hidden", WS_CHILD | WS_VISIBLE, 20, 20, 300, 200,
                                             parent->get());
      // The refresh runs while the parent is hidden and so gives its child no item. The parent is
      // shown only afterwards, without being activated, which puts the child on the screen but not
      // in the tree.
      RefreshWindowTree();
      ShowWindow(parent->get(), SW_SHOWNOACTIVATE);
    } else {
      // Here the order is turned round: the tree is filled first, and the window is created too
      // late to be in it.
      RefreshWindowTree();
      dropped = std::make_unique<TestWindow>(nullptr, "created late", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 100, 400,
                                             300);
    }
    // Makes sure that the case was set up as meant; with an item in the tree the drop would
    // rightly change the selection.
    ASSERT_EQ(IndexOf(dropped->get()), -1);
    const int selected = IndexOf(kept);
    ASSERT_NE(selected, -1);
    树型框1().SetSelectedIndex(selected);
    Activate();
    TickCounter ticks(MainWindow().Handle());

    Press();
    MoveTo(testing_support::CentreOf(dropped->get()));
    HoldFor(ticks, 2);
    EXPECT_EQ(Row(1), ToText(AsHandle(dropped->get())));
    Release();

    EXPECT_EQ(树型框1().SelectedIndex(), selected);
    // The table and the tree now disagree: the last tick filled the table, and the drop found no
    // item to select.
    EXPECT_EQ(Row(1), ToText(AsHandle(dropped->get()))) << "the table keeps showing the dropped window";
    EXPECT_EQ(Row(4), c.underHiddenParent ? "child of hidden" : "created late");
    EXPECT_EQ(Row(5), testing_support::kTestWindowClass);
    EXPECT_EQ(GetFocus(), Tree());
    ExpectIdle();
  }
}

TEST_F(FinderTest, MovingOverTheFinderWithoutPressingStartsNothing) {
  TestWindow kept(nullptr, "kept", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 100, 300, 200);
  const int index = SelectInFreshTree(kept);
  ASSERT_NE(index, -1);
  SetFocus(编辑框1().Handle());
  const std::vector<GbkText> rows = Rows();
  TickCounter ticks(MainWindow().Handle());
  RECT finder{};
  GetWindowRect(Finder(), &finder);
  // The right and bottom edges lie just outside the rectangle, so the points at minus 3 are still
  // on the finder. The path begins near one corner, crosses the centre and ends at two other
  // corners.
  const POINT path[] = {{finder.left + 2, finder.top + 2},
                        {(finder.left + finder.right) / 2, (finder.top + finder.bottom) / 2},
                        {finder.right - 3, finder.bottom - 3},
                        {finder.right - 3, finder.top + 2}};
  for (POINT at : path) MoveTo(at);
  PumpFor(kPeriod * 2 + 50);
  EXPECT_EQ(ticks.Count(), 0);
  EXPECT_TRUE(TableShows(rows));
  EXPECT_EQ(树型框1().SelectedIndex(), index);
  // A press would have moved the focus to the tree, so the edit box keeping it shows that no drag
  // began or ended.
  EXPECT_EQ(GetFocus(), 编辑框1().Handle());
  ExpectIdle();
}

// The release comes while a tick's frame is on the screen, so it is handled inside that tick's
// flash: the drop selects the window of the tick before, and then the tick fills the table.
TEST_F(FinderTest, AReleaseDuringATicksFlashIsHandledInsideItAndTheFrameIsErased) {
  HWND target = StartTarget("FlashReleaseTarget");
  ASSERT_NE(target, nullptr);
  HWND panel = FindWindowExA(target, nullptr, "ProbeTargetPanel", nullptr);
  ASSERT_NE(panel, nullptr);
  RefreshWindowTree();
  // The outer window and its panel each have an item, so the final selection tells which of the
  // two handles the drop used.
  const int frameIndex = IndexOf(target), panelIndex = IndexOf(panel);
  ASSERT_NE(frameIndex, -1);
  ASSERT_NE(panelIndex, -1);
  树型框1().SetSelectedIndex(0);
  RECT outer{};
  GetWindowRect(target, &outer);
  const RECT area = probe_test::AroundOnScreen(outer, 6);
  const probe_test::ScreenImage before = probe_test::StableScreen(area);
  // The colour is read before the drag, while neither window is framed.
  const WatchedPixel panelEdge = LeftEdgePixel(panel, 60);
  TickCounter ticks(MainWindow().Handle());

  Press();
  MoveTo(testing_support::ClientToScreenPoint(target, 300, 150));
  // Row 1 must hold the outer window before the pointer moves on, because that is the handle the
  // drop is expected to find.
  ASSERT_TRUE(PumpUntil([&] { return Row(1) == ToText(AsHandle(target)); })) << "the frame window was not probed";
  std::atomic<bool> released{false};
  FrameWatcher frame({panelEdge}, [&] {
    // This runs on the watching thread, as soon as it sees the panel's frame. The exchange lets
    // only the first frame release the button, even if a later one appears.
    if (!released.exchange(true)) MouseLeftUp();
  });
  MoveTo(testing_support::ClientToScreenPoint(panel, 150, 60));
  // Release is not called here because the button goes up from the other thread; only its waiting
  // condition is repeated.
  ASSERT_TRUE(PumpUntil([&] { return finderDragging == 0 && GetFocus() == Tree(); }))
      << "no release: frames around the panel " << frame.Appeared();
  // The drop is handled while the frame is still up, so the erasure comes after the state awaited
  // above and needs a wait of its own.
  EXPECT_TRUE(PumpUntil([&] { return frame.Vanished() >= 1; })) << "the frame was not erased";
  frame.Stop();

  // At the drop, row 1 still held the outer window, because the tick on the panel had drawn its
  // frame but not yet filled the table.
  EXPECT_EQ(树型框1().SelectedIndex(), frameIndex) << "the drop took the handle row of the tick before";
  EXPECT_EQ(Row(1), ToText(AsHandle(panel))) << "the tick filled the table after the drop";
  EXPECT_EQ(GetFocus(), Tree());
  ExpectIdle();
  EXPECT_TRUE(probe_test::SameScreen(before, probe_test::StableScreen(area)));
  // Ticks have been counted during the drag, so a stopped timer shows as a count that stays the
  // same for 250 ms, longer than one period.
  const int after = ticks.Count();
  PumpFor(kPeriod + 50);
  EXPECT_EQ(ticks.Count(), after) << "the timer still runs";
}

}  // namespace
