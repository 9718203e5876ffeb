// Operations on a window whose program has stopped reading messages: the program stays responsive,
// and each change lands once the target's thread wakes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/main_window/main_window.h"
#include "app/win32_routines/window_queries.h"
#include "tests/support/handled_input.h"
#include "tests/support/hung_target.h"
#include "tests/support/operation_targets.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_watch.h"
#include "tests/support/toolbar_driver.h"
#include "tests/support/win_test.h"

using namespace testing_support;

namespace {

constexpr int kDisabledChild = 101;

// One row per menu item. The button and position say where it is clicked, the caption is checked
// against the opened menu, and the predicate tells from the target's state, or from the started
// process, that the change has landed.
struct HungCase {
  const char* item;
  int button, position;
  bool minimised;
  std::function<bool(HWND target)> changed;
};

class HungTargetTest : public ProgramFixture {};

TEST_F(HungTargetTest, OperationsReturnAtOnceAndLandWhenTheTargetWakes) {
  // Declared before the table because two predicates capture them by reference. Each round fills
  // them anew before its predicate is called.
  std::unique_ptr<TestWindow> upper;
  std::unique_ptr<NewProcessWatcher> marker;
  const HungCase cases[] = {
      {"窗口置顶", kProperties, 0, false, [&](HWND t) { return IsAbove(t, *upper); }},
      {"窗口可视", kProperties, 1, false, [](HWND t) { return !IsWindowVisible(t); }},
      {"窗口禁止", kProperties, 2, false, [](HWND t) { return !IsWindowEnabled(t); }},
      {"窗口透明", kProperties, 3, false,
       [](HWND t) { return LayeredAttributes(t).ok && LayeredAttributes(t).alpha == 125; }},
      {"刷新窗口数(&R)", kWindows, 0, false, [](HWND t) { return TreeIndexOf(t) != -1; }},
      {"标记窗口位置(&B)", kWindows, 1, false, [&](HWND) { return marker->Seen(); }},
      {"切换至窗口(&Q)", kWindows, 3, true,
       [](HWND t) { return !IsIconic(t) && GetForegroundWindow() == t && !HasExStyle(t, WS_EX_TOPMOST); }},
      {"解禁所有按钮", kOther, 3, false, [](HWND t) { return IsWindowEnabled(GetDlgItem(t, kDisabledChild)) != FALSE; }},
  };
  const HWND searchBox = 编辑框1().Handle();
  for (const HungCase& c : cases) {
    SCOPED_TRACE(Utf8(c.item));
    HungTarget target(c.minimised);
    ASSERT_NE(target.window(), nullptr);
    // A window of this program above the target, made after it.
    upper = std::make_unique<TestWindow>(nullptr, "upper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 900, 40, 200, 120);
    // Without a window above it, the raise case would hold before anything was clicked.
    ASSERT_TRUE(IsAbove(*upper, target.window()));
    marker = std::make_unique<NewProcessWatcher>("rundll32.exe");
    SetTarget(target.window());

    HandledMessages keys(searchBox, {WM_CHAR});
    OpenedMenu opened = ClickToolbarButton(c.button, false, c.position);
    // Guards the table: position 3 under kWindows, for instance, must open on the switch item, or
    // the round would test another command.
    ASSERT_EQ(Utf8(opened.view.items.at(static_cast<std::size_t>(c.position)).caption), Utf8(c.item));
    // Posted, so it is handled only when this thread gets back to its message loop. A command that
    // waited for the hung target would hold it up.
    PostMessageA(searchBox, WM_CHAR, '`', 0);
    // Both must hold at the same moment within 200 ms: a key handled after the target woke proves
    // nothing about responsiveness.
    EXPECT_TRUE(PumpUntil([&] { return keys.Count() > 0 && target.Hung(); }, 200))
        << "the key " << (keys.Count() > 0 ? "came only after the target woke" : "did not reach the search box");

    target.Wake();
    // The wait is long because marking a position blinks for at least a second before its process
    // starts.
    EXPECT_TRUE(PumpUntil([&] { return c.changed(target.window()); }, 10000)) << "no change once the target woke";
  }
}

}  // namespace
