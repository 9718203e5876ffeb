// The runtime's window template, events, timer, menus and message loop, on a small window of its own.
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/menu.h"
#include "platform/timer.h"
#include "platform/toolbar.h"
#include "tests/support/dialog_watcher.h"
#include "tests/support/win_test.h"

namespace {

using testing_support::PumpFor;
using testing_support::PumpUntil;

// Log shared by the handlers below, in the order they ran. They are plain functions without a
// context pointer, so the log is global and SetUp empties it for each test.
std::vector<std::string> events;
// Kept apart from the log so that timer ticks cannot disturb checks on the order of events.
int ticks = 0;

void OnCreated(const platform::EventArgs&) { events.push_back("created"); }
void OnMoved(const platform::EventArgs&) { events.push_back("moved"); }
void OnResized(const platform::EventArgs&) { events.push_back("resized"); }
void OnTick(const platform::EventArgs&) { ++ticks; }
void OnFirst(const platform::EventArgs&) { events.push_back("first"); }
void OnButton(const platform::EventArgs& e) { events.push_back("button " + std::to_string(e.index)); }
void OnArrow(const platform::EventArgs& e) { events.push_back("arrow " + std::to_string(e.index)); }

// Describes the test window once and hands out the same static object on each call, so the address
// given to InitProgramEntry stays valid from test to test. Events and menu items refer to handlers
// by name, and the handlers table ties each name to a function; the spellings must agree.
const platform::WindowData& TestTemplate() {
  static const platform::WindowData data = [] {
    platform::WindowData w;
    w.name = "RuntimeTest";
    w.left = 40;
    w.top = 60;
    w.width = 400;
    w.height = 300;
    w.centred = false;
    w.style = WS_OVERLAPPEDWINDOW;
    w.exStyle = 0;
    w.caption = "runtime";
    w.events = {{platform::Event::Created, "OnCreated"},
                {platform::Event::Moved, "OnMoved"},
                {platform::Event::Resized, "OnResized"}};
    platform::ControlData timer{"timer", platform::UnitKind::Timer, 0, 0, 0, 0};
    timer.events = {{platform::Event::Tick, "OnTick"}};
    platform::ControlData toolbar{"toolbar", platform::UnitKind::ToolBar, 10, 10, 300, 24};
    // The second button has no tooltip and is the drop-down one, which the arrow click and tooltip
    // tests rely on.
    toolbar.buttons = {{"one", "tip of one", false}, {"two", nullptr, true}};
    toolbar.events = {{platform::Event::ButtonClicked, "OnButton"}, {platform::Event::DropDownClicked, "OnArrow"}};
    w.controls = {timer, toolbar};
    // "-" makes a separator. Items with a null handler are there only to have their state changed.
    w.menus = {{"menu", false, {{"first", "OnFirst"}, {"-", nullptr}, {"hidden", nullptr}, {"greyed", nullptr}}}};
    w.handlers = {{"OnCreated", OnCreated}, {"OnMoved", OnMoved},   {"OnResized", OnResized}, {"OnTick", OnTick},
                  {"OnFirst", OnFirst},     {"OnButton", OnButton}, {"OnArrow", OnArrow}};
    return w;
  }();
  return data;
}

class RuntimeTest : public testing::Test {
 protected:
  void SetUp() override {
    // Must come before the load, which already raises the first events; clearing afterwards would
    // lose them.
    events.clear();
    ticks = 0;
    platform::InitProgramEntry({&TestTemplate()});
    window_ = &platform::LoadStartupWindow("RuntimeTest");
    PumpFor(50);
    ASSERT_TRUE(window_->Exists());
  }
  void TearDown() override {
    // Also runs after the message loop test, where the window is already closed.
    window_->Destroy();
    PumpFor(20);
  }
  platform::Timer& TheTimer() { return window_->UnitNamed<platform::Timer>("timer"); }
  platform::Window* window_ = nullptr;
};

TEST_F(RuntimeTest, RaisesCreatedMovedResizedInOrderBeforeLoadReturns) {
  // Further events may follow while SetUp pumps messages, so only the first three are compared.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 3),
            (std::vector<std::string>{"created", "moved", "resized"}));
  RECT r{};
  GetWindowRect(window_->Handle(), &r);
  EXPECT_EQ(r.left, 40) << "an uncentred window keeps its position";
  events.clear();
  // SWP_NOMOVE makes the zero position count for nothing, so only a resize may be logged. The size
  // message is sent directly, so no pumping is needed before the check.
  SetWindowPos(window_->Handle(), nullptr, 0, 0, 500, 350, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(events, std::vector<std::string>{"resized"});
}

TEST_F(RuntimeTest, TimerPeriodRules) {
  platform::Timer& timer = TheTimer();
  EXPECT_FALSE(timer.Running());
  timer.SetTimerPeriod(-5);
  EXPECT_EQ(timer.TimerPeriod(), 0) << "negative is stored as 0";
  EXPECT_FALSE(timer.Running());

  timer.SetTimerPeriod(200);
  EXPECT_TRUE(timer.Running());
  // Writing the same period again and again must not restart it: ticks keep coming.
  DWORD start = GetTickCount();
  // About three periods of 200 fit into 700 ms; asking for two ticks leaves room for delay. The
  // unsigned subtraction stays right when the tick count wraps round.
  while (GetTickCount() - start < 700) {
    timer.SetTimerPeriod(200);
    PumpFor(20);
  }
  EXPECT_GE(ticks, 2) << "a timer restarted by every write of the same period would never tick";

  timer.SetTimerPeriod(50);
  EXPECT_EQ(timer.TimerPeriod(), 50);
  ticks = 0;
  EXPECT_TRUE(PumpUntil([] { return ticks >= 3; }));

  timer.SetTimerPeriod(0);
  EXPECT_FALSE(timer.Running());
  // Lets a tick that was already under way arrive before the counter is reset, so that it is not
  // blamed on the stopped timer.
  PumpFor(60);
  ticks = 0;
  PumpFor(200);
  EXPECT_EQ(ticks, 0) << "0 stops it";
}

TEST_F(RuntimeTest, PopupMenuShowsVisibleItemsWithTheirStates) {
  platform::Menu& menu = window_->MenuNamed("menu");
  window_->MenuItemCaptioned("hidden").SetVisible(false);
  window_->MenuItemCaptioned("greyed").SetDisabled(true);
  window_->MenuItemCaptioned("first").SetChecked(true);
  HMENU popup = platform::BuildPopupMenu(menu);
  // Four items less the hidden one leave "first" at 0, the separator at 1 and "greyed" at 2. This
  // has to be an ASSERT: GetMenuState answers -1 for a missing item, which has all bits set and
  // would pass the flag checks below.
  ASSERT_EQ(GetMenuItemCount(popup), 3) << "the hidden item is left out";
  char text[64] = {};
  GetMenuStringA(popup, 2, text, sizeof(text), MF_BYPOSITION);
  EXPECT_STREQ(text, "greyed");
  EXPECT_TRUE(GetMenuState(popup, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(GetMenuState(popup, 2, MF_BYPOSITION) & MF_GRAYED);
  // The popup belongs to no window, so nothing else would destroy it.
  DestroyMenu(popup);
}

TEST_F(RuntimeTest, ChosenItemRunsAfterThePopupClosedAndItsOpenerReturned) {
  platform::Menu& menu = window_->MenuNamed("menu");
  POINT opened{};
  testing_support::DialogWatcher watcher("#32768", [&](HWND popup) {
    RECT r{};
    GetWindowRect(popup, &r);
    opened = POINT{r.left, r.top};
    // Down to the first item, then Enter: the menu takes posted keys in order.
    PostMessageA(popup, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(popup, WM_KEYDOWN, VK_RETURN, 0);
  });
  platform::ShowPopupMenu(*window_, menu, 200, 150);
  events.push_back("opener returned");
  watcher.Join();
  ASSERT_TRUE(watcher.Fired());
  EXPECT_EQ(opened.x, 200);
  EXPECT_EQ(opened.y, 150);
  EXPECT_TRUE(PumpUntil([] { return events.back() == "first"; }));
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[events.size() - 2], "opener returned");
}

TEST_F(RuntimeTest, PopupWithoutPositionOpensThreePixelsBelowRightOfTheCursor) {
  testing_support::MouseMoveTo(300, 250);
  PumpFor(30);
  POINT opened{};
  testing_support::DialogWatcher watcher("#32768", [&](HWND popup) {
    RECT r{};
    GetWindowRect(popup, &r);
    opened = POINT{r.left, r.top};
    // Closes the popup without choosing anything, which lets ShowPopupMenu return.
    PostMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  });
  platform::ShowPopupMenu(*window_, window_->MenuNamed("menu"));
  watcher.Join();
  // The cursor was put at 300, 250, so an offset of three each way gives 303, 253.
  EXPECT_EQ(opened.x, 303);
  EXPECT_EQ(opened.y, 253);
}

TEST_F(RuntimeTest, ToolbarRaisesClicksAndArrowClicksFromRealInput) {
  auto& toolbar = window_->UnitNamed<platform::ToolBar>("toolbar");
  // The rectangles are relative to the toolbar, hence the conversion to screen points before each
  // click.
  RECT one = toolbar.ButtonRect(0), two = toolbar.ButtonRect(1);
  POINT p = testing_support::ClientToScreenPoint(toolbar.Handle(), (one.left + one.right) / 2, (one.top + one.bottom) / 2);
  events.clear();
  testing_support::MouseClick(p.x, p.y);
  EXPECT_TRUE(PumpUntil([] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"button 0"});
  // The arrow part is the right end of a drop-down button.
  p = testing_support::ClientToScreenPoint(toolbar.Handle(), two.right - 4, (two.top + two.bottom) / 2);
  events.clear();
  testing_support::MouseClick(p.x, p.y);
  EXPECT_TRUE(PumpUntil([] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"arrow 1"});
  // Six pixels from the left edge lies in the main part of the same button, which must raise a
  // click and not an arrow event.
  p = testing_support::ClientToScreenPoint(toolbar.Handle(), two.left + 6, (two.top + two.bottom) / 2);
  events.clear();
  testing_support::MouseClick(p.x, p.y);
  EXPECT_TRUE(PumpUntil([] { return !events.empty(); }));
  EXPECT_EQ(events, std::vector<std::string>{"button 1"});
  // Parks the cursor away from the toolbar so that it does not hover there during later tests.
  testing_support::MouseMoveTo(5, 5);
}

TEST_F(RuntimeTest, OnlyTheButtonWithATooltipShowsOne) {
  auto& toolbar = window_->UnitNamed<platform::ToolBar>("toolbar");
  HWND tips = toolbar.TooltipWindow();
  ASSERT_NE(tips, nullptr);
  auto hover = [&](int index) {
    testing_support::MouseMoveTo(5, 5);
    PumpUntil([&] { return !IsWindowVisible(tips); }, 10000);
    RECT r = toolbar.ButtonRect(index);
    POINT p = testing_support::ClientToScreenPoint(toolbar.Handle(), r.left + 8, (r.top + r.bottom) / 2);
    testing_support::MouseMoveTo(p.x, p.y);
    PumpFor(30);
    testing_support::MouseMoveTo(p.x + 1, p.y);
    bool shown = PumpUntil([&] { return IsWindowVisible(tips) != 0; }, 10000);
    return shown ? testing_support::WindowTextOf(tips) : std::string();
  };
  EXPECT_EQ(hover(0), "tip of one");
  EXPECT_EQ(hover(1), "") << "no tooltip on the second button";
  testing_support::MouseMoveTo(5, 5);
}

TEST_F(RuntimeTest, ProcessPendingEventsStopsWhenAQuitMessageIsNext) {
  int seen = 0;
  testing_support::TestWindow target(nullptr, "t", WS_POPUP, 0, 0, 10, 10);
  // The lambda must capture nothing to become a plain window procedure, so the counter's address
  // travels in the message's LPARAM.
  SetWindowLongPtrA(target, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                      if (m == WM_APP) ++*reinterpret_cast<int*>(l);
                      return DefWindowProcA(h, m, w, l);
                    }));
  PostMessageA(target, WM_APP, 0, reinterpret_cast<LPARAM>(&seen));
  // Only marks the queue: WM_QUIT is handed out once no posted messages are left, so the WM_APP
  // posted after it is still seen first and the count reaches 2.
  PostQuitMessage(0);
  PostMessageA(target, WM_APP, 0, reinterpret_cast<LPARAM>(&seen));
  // A quit message comes after the posted ones; it stays in the queue for the loop.
  platform::ProcessPendingEvents();
  EXPECT_EQ(seen, 2);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  platform::ProcessPendingEvents();
  // Takes the quit message out this time, so that it cannot end the message loop of a later test.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << "a second call leaves it too";
}

TEST_F(RuntimeTest, MessageLoopReturnsWhenTheLastWindowIsClosed) {
  // Posted, not sent, so the window closes inside the loop. If closing it did not end the loop,
  // the next call would never return.
  PostMessageA(window_->Handle(), WM_CLOSE, 0, 0);
  platform::RunMessageLoop();
  EXPECT_FALSE(window_->Exists());
}

}  // namespace
