/*
 * Runs the window commands through RunWindowCommand and checks what each does to the window named
 * in the handle row. A test first puts a target or a raw text in that row, sets the menu mark if
 * the command goes by it, runs the command and then looks at both window and mark. Most commands
 * are tried on a frame of this thread and on one of another process. The second may change only
 * after the call has returned, so results are awaited with PumpUntil. The handle row and the marks
 * are shared state that outlives a single command, so each round sets what it depends on again.
 */
#include "app/operations/operations.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/win32_routines/window_queries.h"
#include "tests/support/operation_targets.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_watch.h"
#include "tests/support/win_test.h"

using namespace testing_support;
using testing_support::PumpUntil;
using testing_support::TestWindow;

namespace {

// The reference leads to the menu item itself, so a test can set the mark a command will read and
// later see what the command left there.
platform::MenuItem& Mark(const char* caption) { return MenuItemCaptioned(caption); }

class Operations : public testing_support::ProgramFixture {
 protected:
  // A plain frame of this thread, clear of the main window.
  static std::unique_ptr<TestWindow> OwnFrame(DWORD exStyle = 0, DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE) {
    return std::make_unique<TestWindow>(nullptr, "own target", style, 20, 40, 300, 200, nullptr, 0, exStyle);
  }
};

// The command goes by the mark and not by the window's real state: marked means hide, unmarked
// means show. Every step therefore sets the mark itself.
TEST_F(Operations, ToggleVisibleHidesWhenMarkedVisibleElseShowsNormally) {
  auto own = OwnFrame();
  ForeignTarget foreign;
  ASSERT_NE(foreign.frame(), nullptr);
  for (const Target& t : {Target{"own", own->get()}, Target{"foreign", foreign.frame()}}) {
    SCOPED_TRACE(t.name);
    SetTarget(t.hwnd);
    Mark("窗口可视").SetChecked(true);
    EXPECT_TRUE(RunWindowCommand(CmdToggleVisible));
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(t.hwnd); })) << "not hidden";
    EXPECT_TRUE(Mark("窗口可视").Checked()) << "the mark is left as it was";

    // Hidden while maximised, then while minimised: shown in its normal size and active.
    for (int state : {SW_MAXIMIZE, SW_MINIMIZE}) {
      SCOPED_TRACE(state == SW_MAXIMIZE ? "maximised" : "minimised");
      // The state is set before hiding. A hidden window keeps its maximised or minimised style, so
      // the wait below can tell that both calls have been taken.
      ShowWindow(t.hwnd, state);
      ShowWindow(t.hwnd, SW_HIDE);
      ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(t.hwnd) && (IsZoomed(t.hwnd) || IsIconic(t.hwnd)); }));
      // Needed in each round, as the command leaves the mark alone and would otherwise act on an
      // old one.
      Mark("窗口可视").SetChecked(false);
      EXPECT_TRUE(RunWindowCommand(CmdToggleVisible));
      EXPECT_TRUE(PumpUntil([&] {
        // All four conditions are read together, so a window that is shown but still maximised, or
        // shown without being activated, does not pass. The message prints each of them to tell
        // which one failed.
        return IsWindowVisible(t.hwnd) && !IsZoomed(t.hwnd) && !IsIconic(t.hwnd) && GetForegroundWindow() == t.hwnd;
      })) << "visible " << IsWindowVisible(t.hwnd) << ", maximised " << IsZoomed(t.hwnd) << ", minimised "
          << IsIconic(t.hwnd) << ", foreground " << (GetForegroundWindow() == t.hwnd);
      EXPECT_FALSE(Mark("窗口可视").Checked());
    }
  }
}

// In all four rows the window ends up enabled exactly when the item was marked, whatever its state
// before. The last two rows show that the command sets a state from the mark and does not flip the
// window: enabled and marked stays enabled.
TEST_F(Operations, ToggleDisabledEnablesWhenMarkedDisabledElseDisables) {
  auto own = OwnFrame();
  ForeignTarget foreign;
  ASSERT_NE(foreign.frame(), nullptr);
  struct Case {
    const char* name;
    bool enabledBefore, marked, enabledAfter;
  };
  const Case cases[] = {
      {"enabled, unmarked: disabled", true, false, false},
      {"disabled, marked: enabled", false, true, true},
      {"enabled, marked: stays enabled", true, true, true},
      {"disabled, unmarked: stays disabled", false, false, false},
  };
  for (const Target& t : {Target{"own", own->get()}, Target{"foreign", foreign.frame()}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(t.name) + ": " + c.name);
      // Puts the window into the row's starting state, since the row before leaves it in its own
      // end state.
      EnableWindow(t.hwnd, c.enabledBefore);
      SetTarget(t.hwnd);
      Mark("窗口禁止").SetChecked(c.marked);
      EXPECT_TRUE(RunWindowCommand(CmdToggleDisabled));
      // IsWindowEnabled answers a BOOL, which is turned into a bool before comparing. In the two
      // rows where nothing changes the wait ends at once.
      EXPECT_TRUE(PumpUntil([&] { return (IsWindowEnabled(t.hwnd) != FALSE) == c.enabledAfter; }));
      EXPECT_EQ(Mark("窗口禁止").Checked(), c.marked);
    }
  }
}

TEST_F(Operations, TranslucencyKeepsTheExtendedStyleAndFlipsBetween125And255) {
  auto own = OwnFrame(WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
  ForeignTarget foreign;
  ASSERT_NE(foreign.frame(), nullptr);
  // Read once, before any step, so that the later steps are still compared with the untouched
  // style and not with one that already has WS_EX_LAYERED.
  const LONG ownBefore = GetWindowLongA(own->get(), GWL_EXSTYLE);
  const LONG foreignBefore = GetWindowLongA(foreign.frame(), GWL_EXSTYLE);
  // Makes sure the topmost bit is really there to be lost; the comparison below would otherwise
  // say nothing about it.
  ASSERT_TRUE(ownBefore & WS_EX_TOPMOST);

  // The mark decides, as the menu set it from the window; afterwards it shows what the window says.
  const struct {
    const char* name;
    HWND hwnd;
    LONG before;
    bool marked;
    BYTE alpha;
  } steps[] = {
      {"own, unmarked", own->get(), ownBefore, false, 125},
      {"foreign, unmarked", foreign.frame(), foreignBefore, false, 125},
      {"foreign, marked", foreign.frame(), foreignBefore, true, 255},
      {"own, marked", own->get(), ownBefore, true, 255},
  };
  // The order of the steps matters. The two unmarked ones bring both windows to alpha 125, and the
  // marked ones take the same windows back to 255.
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    SetTarget(s.hwnd);
    Mark("窗口透明").SetChecked(s.marked);
    EXPECT_TRUE(RunWindowCommand(CmdToggleTranslucent));
    // A window of another process changes once its thread has taken the calls.
    EXPECT_TRUE(PumpUntil([&] { return LayeredAttributes(s.hwnd).ok && LayeredAttributes(s.hwnd).alpha == s.alpha; }))
        << "alpha " << static_cast<int>(LayeredAttributes(s.hwnd).alpha) << ", expected " << static_cast<int>(s.alpha);
    // This holds at 255 too: going back to opaque leaves the layered style on the window.
    EXPECT_EQ(GetWindowLongA(s.hwnd, GWL_EXSTYLE), s.before | WS_EX_LAYERED) << "only WS_EX_LAYERED is added";
    EXPECT_EQ(LayeredAttributes(s.hwnd).flags, static_cast<DWORD>(LWA_ALPHA));
    // Only the window of this thread is certain to have changed when the command reads it back for
    // the mark. For the foreign one the mark may still show the earlier state, so it is not
    // checked.
    if (s.hwnd == own->get()) {
      EXPECT_EQ(Mark("窗口透明").Checked(), s.alpha == 125) << "a window of this thread has changed at once";
    }
  }
}

TEST_F(Operations, SetWindowTranslucencyFlagsFollowAlphaAndColourKey) {
  // The flags follow from alpha and key alone. A key other than 0 gives LWA_COLORKEY, and an alpha
  // other than 0 adds LWA_ALPHA: 200 with RGB(10, 20, 30) gives both. If both are 0 the answer is
  // LWA_ALPHA, so black cannot serve as a colour key. The added style bits depend only on
  // click-through.
  struct Case {
    const char* name;
    BYTE alpha;
    COLORREF key;
    bool clickThrough;
    DWORD flags;
    LONG added;
  };
  const Case cases[] = {
      {"alpha only", 125, 0, false, LWA_ALPHA, WS_EX_LAYERED},
      {"black is no colour key", 0, RGB(0, 0, 0), false, LWA_ALPHA, WS_EX_LAYERED},
      {"colour key without alpha", 0, RGB(10, 20, 30), false, LWA_COLORKEY, WS_EX_LAYERED},
      {"colour key and alpha", 200, RGB(10, 20, 30), false, LWA_COLORKEY | LWA_ALPHA, WS_EX_LAYERED},
      {"click-through", 90, 0, true, LWA_ALPHA, WS_EX_LAYERED | WS_EX_TRANSPARENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two helpers are checked by their answers first, then the real window is held to the same
    // flags and style, so a failure shows which side is wrong.
    EXPECT_EQ(LayeredWindowFlags(c.alpha, static_cast<int>(c.key)), c.flags);
    // A new window for each case, as the style bits set by one case would otherwise be part of the
    // next one's starting style.
    auto window = OwnFrame(WS_EX_CLIENTEDGE);
    const LONG before = GetWindowLongA(window->get(), GWL_EXSTYLE);
    EXPECT_EQ(TranslucentExStyle(before, c.clickThrough), before | c.added);
    SetWindowTranslucency(AsHandle(window->get()), c.alpha, static_cast<int>(c.key), c.clickThrough);
    EXPECT_EQ(GetWindowLongA(window->get(), GWL_EXSTYLE), before | c.added);
    Layered layered = LayeredAttributes(window->get());
    ASSERT_TRUE(layered.ok);
    EXPECT_EQ(layered.flags, c.flags);
    // Alpha and key are compared only where their flag is set, since only then do they have an
    // effect.
    if (c.flags & LWA_ALPHA) {
      EXPECT_EQ(layered.alpha, c.alpha);
    }
    if (c.flags & LWA_COLORKEY) {
      EXPECT_EQ(layered.key, c.key);
    }
  }
}

TEST_F(Operations, BringToTopRaisesTheTargetWithoutTouchingTheTopmostBand) {
  auto lower = OwnFrame();
  auto topmost = OwnFrame(WS_EX_TOPMOST);
  ForeignTarget foreign;
  ASSERT_NE(foreign.frame(), nullptr);
  TestWindow upper(nullptr, "upper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 80, 300, 200);
  struct Case {
    const char* name;
    HWND target;
    bool topmost;
  };
  const Case cases[] = {
      {"own", lower->get(), false},
      {"own topmost", topmost->get(), true},
      {"foreign", foreign.frame(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts the other window above the target within the target's own band, as a window outside the
    // topmost band cannot be raised above one inside it.
    SetWindowPos(upper, c.topmost ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // HWND_TOP alone would leave the window topmost after the topmost case, and the foreign target
    // could then never rise above it.
    if (!c.topmost) SetWindowPos(upper, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsAbove(upper, c.target); }));
    // Cleared first so that the mark found afterwards must come from this command.
    Mark("窗口置顶").SetChecked(false);
    SetTarget(c.target);
    EXPECT_TRUE(RunWindowCommand(CmdBringToTop));
    EXPECT_TRUE(PumpUntil([&] { return IsAbove(c.target, upper); })) << "not raised above the other window";
    EXPECT_TRUE(Mark("窗口置顶").Checked()) << "BringWindowToTop succeeded";
    EXPECT_EQ(HasExStyle(c.target, WS_EX_TOPMOST), c.topmost) << "the topmost state is kept";
  }

  // A window that is gone cannot be raised: the mark says so.
  HWND gone;
  {
    // The inner scope destroys the window, which leaves a handle that no longer names it.
    TestWindow closed(nullptr, "closed", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    gone = closed.get();
  }
  // The opposite start from the loop above: the mark has to be taken away by the failed raise.
  Mark("窗口置顶").SetChecked(true);
  SetTarget(gone);
  EXPECT_TRUE(RunWindowCommand(CmdBringToTop));
  EXPECT_FALSE(Mark("窗口置顶").Checked());
}

// Three things must come out of one command whatever the start: normal size, foreground, and no
// topmost style. Each target goes through three starting states, and the topmost style is put back
// each time because the previous round removed it.
TEST_F(Operations, SwitchToRestoresActivatesAndLeavesTheTopmostBand) {
  auto own = OwnFrame();
  ForeignTarget foreign;
  ASSERT_NE(foreign.frame(), nullptr);
  for (const Target& t : {Target{"own", own->get()}, Target{"foreign", foreign.frame()}}) {
    for (int state : {SW_MAXIMIZE, SW_MINIMIZE, SW_SHOWNORMAL}) {
      SCOPED_TRACE(std::string(t.name) + (state == SW_MAXIMIZE ? " maximised" : state == SW_MINIMIZE ? " minimised" : " normal"));
      SetWindowPos(t.hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      ShowWindow(t.hwnd, state);
      // The main window takes the foreground first, so that finding the target there later is the
      // command's doing. The wait also confirms that the topmost style has arrived.
      SetForegroundWindow(MainWindow().Handle());
      ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == MainWindow().Handle() && HasExStyle(t.hwnd, WS_EX_TOPMOST); }));
      SetTarget(t.hwnd);
      EXPECT_TRUE(RunWindowCommand(CmdSwitchTo));
      EXPECT_TRUE(PumpUntil([&] {
        return IsWindowVisible(t.hwnd) && !IsZoomed(t.hwnd) && !IsIconic(t.hwnd) && GetForegroundWindow() == t.hwnd &&
               !HasExStyle(t.hwnd, WS_EX_TOPMOST);
      })) << "maximised " << IsZoomed(t.hwnd) << ", minimised " << IsIconic(t.hwnd) << ", foreground "
          << (GetForegroundWindow() == t.hwnd) << ", topmost " << HasExStyle(t.hwnd, WS_EX_TOPMOST);
    }
  }
}

// A frame of this thread whose children and grandchildren start disabled and hidden.
struct OwnFamily {
  // The order of the members matters. They are built from top to bottom, so the frame exists
  // before its children and the panel before the edit and check box inside it. They are destroyed
  // in reverse, children before parents.
  std::unique_ptr<TestWindow> frame = std::make_unique<TestWindow>(nullptr, "family", WS_OVERLAPPEDWINDOW, 20, 40, 300, 200);
  TestWindow button{"Button", "b", WS_CHILD | WS_DISABLED, 5, 5, 60, 20, *frame, 1};
  TestWindow panel{nullptr, "panel", WS_CHILD | WS_DISABLED, 5, 30, 200, 100, *frame, 2};
  TestWindow edit{"Edit", "e", WS_CHILD | WS_DISABLED, 5, 5, 80, 20, panel, 3};
  TestWindow check{"Button", "c", WS_CHILD | WS_DISABLED | BS_AUTOCHECKBOX, 5, 30, 80, 20, panel, 4};
  // Two direct children and two grandchildren, so a command that stopped at the first level would
  // miss the edit and the check box.
  std::vector<HWND> Descendants() const { return {button, panel, edit, check}; }
};

TEST_F(Operations, ChildOperationsReachEveryDescendantAndNotTheTargetItself) {
  OwnFamily own;
  ForeignTarget foreign;
  ASSERT_NE(foreign.frame(), nullptr);
  const struct {
    const char* name;
    HWND frame;
    std::vector<HWND> descendants;
  } targets[] = {
      {"own", *own.frame, own.Descendants()},
      {"foreign", foreign.frame(), foreign.Descendants()},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.name);
    // The own family has four descendants and the foreign one five. The check also keeps the loops
    // below from passing on an empty list.
    ASSERT_EQ(t.descendants.size(), 5u - (t.frame == own.frame->get() ? 1u : 0u));
    for (HWND h : t.descendants) {
      EnableWindow(h, FALSE);
      ShowWindow(h, SW_HIDE);
    }
    // The frame starts disabled like its descendants, so enabling it by mistake would show.
    EnableWindow(t.frame, FALSE);
    SetTarget(t.frame);

    EXPECT_TRUE(RunWindowCommand(CmdEnableAllChildren));
    EXPECT_TRUE(PumpUntil([&] {
      for (HWND h : t.descendants) {
        if (!IsWindowEnabled(h)) return false;
      }
      return true;
    })) << "a descendant stayed disabled";
    EXPECT_FALSE(IsWindowEnabled(t.frame)) << "the target itself is no child";

    ShowWindow(t.frame, SW_HIDE);
    EXPECT_TRUE(RunWindowCommand(CmdShowAllChildren));
    EXPECT_TRUE(PumpUntil([&] {
      for (HWND h : t.descendants) {
        // Reads the window's own style bit. IsWindowVisible would also answer no for a shown child
        // while its parent is hidden, and the frame was hidden just above.
        if (!HasStyle(h, WS_VISIBLE)) return false;
      }
      return true;
    })) << "a descendant stayed hidden";
    EXPECT_FALSE(HasStyle(t.frame, WS_VISIBLE)) << "the target itself is no child";
  }

  // A window without children: nothing to do.
  TestWindow lonely(nullptr, "lonely", WS_OVERLAPPEDWINDOW, 20, 40, 100, 100);
  // Disabled and never shown, so either command would leave a trace if it took the target for one
  // of its children.
  EnableWindow(lonely, FALSE);
  SetTarget(lonely);
  EXPECT_TRUE(RunWindowCommand(CmdEnableAllChildren));
  EXPECT_TRUE(RunWindowCommand(CmdShowAllChildren));
  EXPECT_FALSE(IsWindowEnabled(lonely));
  EXPECT_FALSE(IsWindowVisible(lonely));
}

TEST_F(Operations, ChildOperationsWithoutAHandleReachNoWindow) {
  // Windows' EnumChildWindows lists every top-level window for a parent of 0; an empty handle row
  // must not show or enable them all.
  OwnFamily family;
  // One window to be wrongly shown and one to be wrongly enabled, both top-level as a listing for
  // parent 0 would find them.
  TestWindow hidden(nullptr, "hidden", WS_OVERLAPPEDWINDOW, 20, 40, 100, 100);
  TestWindow disabled(nullptr, "disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_DISABLED, 40, 60, 100, 100);
  ShowWindow(*family.frame, SW_SHOWNOACTIVATE);
  // None of these rows names a window, so all three must have the same effect: none.
  for (const char* row : {"", "abc", "0"}) {
    SCOPED_TRACE(row);
    SetHandleRow(row);
    EXPECT_TRUE(RunWindowCommand(CmdShowAllChildren));
    EXPECT_TRUE(RunWindowCommand(CmdEnableAllChildren));
    // Operations on windows of this thread take effect within the call.
    EXPECT_FALSE(HasStyle(hidden, WS_VISIBLE));
    EXPECT_FALSE(IsWindowEnabled(disabled));
    for (HWND h : family.Descendants()) {
      EXPECT_FALSE(HasStyle(h, WS_VISIBLE));
      EXPECT_FALSE(IsWindowEnabled(h));
    }
  }
}

TEST_F(Operations, EmptyHandleRowRunsEveryOperationWithHandleZero) {
  auto own = OwnFrame();
  const LONG exBefore = GetWindowLongA(own->get(), GWL_EXSTYLE);
  for (const char* row : {"", "abc"}) {
    SCOPED_TRACE(row);
    SetHandleRow(row);
    // Set beforehand, so that the cleared mark below can only come from the failed raise.
    Mark("窗口置顶").SetChecked(true);
    EXPECT_TRUE(RunWindowCommand(CmdBringToTop));
    EXPECT_FALSE(Mark("窗口置顶").Checked()) << "BringWindowToTop(0) fails";
    // Unmarked asks for translucency, yet the mark stays off because it is taken from what the
    // window reports and there is no window.
    Mark("窗口透明").SetChecked(false);
    EXPECT_TRUE(RunWindowCommand(CmdToggleTranslucent));
    EXPECT_FALSE(Mark("窗口透明").Checked()) << "no window is translucent";
    // For these only the answer is checked here. That they left the uninvolved frame alone shows
    // after the loop, in its visibility, enabled state and extended style.
    for (int code : {CmdToggleVisible, CmdToggleDisabled, CmdSwitchTo, CmdScreenshotToClipboard}) {
      EXPECT_TRUE(RunWindowCommand(code)) << "code " << code;
    }
  }
  EXPECT_TRUE(IsWindowVisible(own->get()));
  EXPECT_TRUE(IsWindowEnabled(own->get()));
  EXPECT_EQ(GetWindowLongA(own->get(), GWL_EXSTYLE), exBefore);
}

TEST_F(Operations, UnassignedCodesDoNothingAndAnswerTrue) {
  auto own = OwnFrame();
  SetTarget(own->get());
  // A mixture of set and cleared marks, so that a code which set them all, or cleared them all,
  // would be noticed.
  const bool marks[] = {true, false, true, true};
  const char* captions[] = {"窗口置顶", "窗口可视", "窗口禁止", "窗口透明"};
  for (int i = 0; i < 4; ++i) Mark(captions[i]).SetChecked(marks[i]);
  const LONG style = GetWindowLongA(own->get(), GWL_STYLE), exStyle = GetWindowLongA(own->get(), GWL_EXSTYLE);
  for (int code : {0, 7, 14, -1, 1000}) {
    SCOPED_TRACE(code);
    EXPECT_TRUE(RunWindowCommand(code));
    // Gives a change that was only posted the time to land before the styles are compared.
    testing_support::PumpFor(20);
    EXPECT_EQ(GetWindowLongA(own->get(), GWL_STYLE), style);
    EXPECT_EQ(GetWindowLongA(own->get(), GWL_EXSTYLE), exStyle);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Mark(captions[i]).Checked(), marks[i]) << i;
  }
}

TEST_F(Operations, MarkBlinksAndRefreshesTheDesktopSettingsEvenWithoutAHandle) {
  auto own = OwnFrame();
  for (bool withHandle : {true, false}) {
    SCOPED_TRACE(withHandle ? "own window" : "empty handle row");
    if (withHandle) {
      SetTarget(own->get());
    } else {
      SetHandleRow("");
    }
    // Watcher and start time both come before the command, so that neither the process nor any
    // part of the blinking is missed.
    testing_support::NewProcessWatcher watcher("rundll32.exe");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(RunWindowCommand(CmdMarkPosition));
    ASSERT_TRUE(PumpUntil([&] { return watcher.Seen(); })) << "RunDll32.exe was not started";
    // Five blinks of 100 ms shown and 100 ms hidden come before it.
    const double waited = std::chrono::duration<double, std::milli>(watcher.FirstSeen() - start).count();
    // Five times 200 ms is 1000 ms. Only the lower bound is checked, as a busy machine can make
    // the wait longer but not shorter.
    EXPECT_GE(waited, 1000.0);
  }
}

}  // namespace
