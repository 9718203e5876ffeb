#include "app/property_table/property_table.h"
#include "app/win32_routines/window_queries.h"

#include <gtest/gtest.h>

#include "app/main_window/main_window.h"
#include "app/win32_routines/child_windows.h"
#include "app/window_tree/window_tree.h"
#include "platform/text.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using platform::GbkText;
using platform::ToText;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

class PropertyTableTest : public testing_support::ProgramFixture {
 protected:
  GbkText Row(int row) { return testing_support::TableValue(row); }
};

GbkText ThisProgramPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

TEST_F(PropertyTableTest, FillsAllFifteenRowsForAChosenChildWindow) {
  // Holds a vertical bar, the character that separates the parts of a window tree item, and
  // non-ASCII text; the table must show both unchanged.
  const GbkText caption = "探针|测试 窗口";
  TestWindow frame(nullptr, caption.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 140, 300, 200);
  TestWindow check("Button", caption.c_str(), WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 15, 25, 120, 30, frame, 1234);
  RECT outer{};
  GetWindowRect(check, &outer);
  // Puts the cursor 7 and 9 pixels inside the check box, the offsets that row 15 must show; the
  // wait lets the move take effect before the fill reads the position.
  testing_support::MouseMoveTo(outer.left + 7, outer.top + 9);
  testing_support::PumpFor(30);
  RECT frameRect{};
  GetWindowRect(frame, &frameRect);

  FillPropertyTable(AsHandle(check));

  // The entry at index 0 is a filler, so that an index equals its row number.
  const GbkText expected[16] = {
      "",
      ToText(AsHandle(check)),
      ToText(AsHandle(frame)),
      ToText(AsHandle(frame)),
      caption,
      "Button",
      "选择框",
      caption,
      "1234",
      "左:" + ToText(outer.left) + " 顶:" + ToText(outer.top),
      "宽:120 高:30",
      ToText(static_cast<int>(GetCurrentThreadId())),
      ToText(static_cast<int>(GetCurrentProcessId())),
      ThisProgramPath(),
      // A window inside another: the cursor relative to its top-level window.
      "横:" + ToText(outer.left + 7 - frameRect.left) + " 纵:" + ToText(outer.top + 9 - frameRect.top),
      "横:7 纵:9",
  };
  // EXPECT lets the loop go on, so one run reports each row that differs.
  for (int row = 1; row <= 15; ++row) EXPECT_EQ(Row(row), expected[row]) << "row " << row << ": " << Utf8(Row(row));
}

TEST_F(PropertyTableTest, TopLevelWindowShowsTheSameCursorOffsetInRows14And15) {
  TestWindow frame(nullptr, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 200, 220, 300, 200);
  // The window starts at (200, 220), so the cursor is 60 and 30 pixels inside it. A top-level
  // window is its own top-level window, hence rows 14 and 15 agree.
  testing_support::MouseMoveTo(260, 250);
  testing_support::PumpFor(30);
  FillPropertyTable(AsHandle(frame));
  EXPECT_EQ(Row(3), ToText(AsHandle(frame)));
  EXPECT_EQ(Row(15), "横:60 纵:30");
  EXPECT_EQ(Row(14), Row(15));
}

TEST_F(PropertyTableTest, HandleZeroGivesZerosAnEmptyPathAndTheCursorsScreenPosition) {
  testing_support::MouseMoveTo(321, 123);
  testing_support::PumpFor(30);
  FillPropertyTable(0);
  for (int row : {1, 2, 3, 8, 11, 12}) EXPECT_EQ(Row(row), "0") << "row " << row;
  EXPECT_EQ(Row(4), "");
  // The class-name buffer starts as blanks, one for each of its 257 bytes, and a failed read leaves them.
  EXPECT_EQ(Row(5), platform::SpaceText(257));
  // The blanks in row 5 match no known class name, which leaves the type name for unknown classes.
  EXPECT_EQ(Row(6), "1");
  EXPECT_EQ(Row(9), "左:0 顶:0");
  EXPECT_EQ(Row(10), "宽:0 高:0");
  EXPECT_EQ(Row(13), "");
  // With no window there is no origin to subtract, so both cursor rows show the plain screen
  // position.
  EXPECT_EQ(Row(14), "横:321 纵:123");
  EXPECT_EQ(Row(15), "横:321 纵:123");
}

TEST_F(PropertyTableTest, ClassNamesAreReadInFullInTheTableTheTreeAndTheChildFilter) {
  // 255 characters: the longest name an atom, and so a class, can have here.
  for (std::size_t length : {49u, 50u, 200u, 255u}) {
    SCOPED_TRACE(length);
    // The name starts with 14 characters and grows by a letter that depends on its length, first
    // "o". A name cut short anywhere differs from the full one.
    GbkText name = "ProbeLongClass";
    while (name.size() < length) name += static_cast<char>('a' + name.size() % 26);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = name.c_str();
    ASSERT_NE(RegisterClassA(&wc), 0) << "error " << GetLastError();
    {
      TestWindow frame(name.c_str(), "long class", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 140, 300, 200);
      TestWindow child(name.c_str(), "child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, frame);
      // Has another class than its sibling, so the child filter below must leave it out and count
      // one window.
      TestWindow other(nullptr, "other", WS_CHILD | WS_VISIBLE, 5, 60, 50, 50, frame);

      FillPropertyTable(AsHandle(frame));
      EXPECT_EQ(Row(5), name);
      // The tree lists the windows there at the time of the refresh, so this has to follow their
      // creation.
      RefreshWindowTree();
      const int index = testing_support::TreeIndexOf(frame);
      ASSERT_NE(index, -1);
      EXPECT_EQ(platform::TreeItemText(树型框1(), index), ToText(AsHandle(frame)) + "|" + name + "|long class");
      platform::IntArray found;
      EXPECT_EQ(EnumerateChildWindows(AsHandle(frame), found, name), 1);
      EXPECT_EQ(found, platform::IntArray{AsHandle(child)});
    }
    // Windows refuses to unregister a class that still has windows; the inner block has destroyed
    // them by now.
    UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
  }
}

struct TypeCase {
  const char* className;
  DWORD style;  // for buttons
  const char* expected;
};

TEST_F(PropertyTableTest, ControlTypeNamesAreTestedInOrderAndCaseSensitively) {
  TestWindow parent(nullptr, "types", WS_OVERLAPPEDWINDOW, 0, 0, 200, 200);
  // The near misses fix how names are matched. "button" and "ButtonX" fail, so Button must match
  // whole and in its exact case. "MyToolWindow" counts as a toolbar and "tooltips_class32" does
  // not, so there a part of the name is enough, but its case matters.
  const TypeCase cases[] = {
      {"Shell_TrayWnd", 0, "我的电脑"},
      {"Progman", 0, "我的电脑"},
      {"#32769", 0, "1"},
      {"Button", BS_GROUPBOX, "分组框"},
      {"Button", BS_CHECKBOX, "选择框"},
      {"Button", BS_AUTOCHECKBOX, "选择框"},
      {"Button", BS_3STATE, "选择框"},
      {"Button", BS_AUTO3STATE, "选择框"},
      {"Button", BS_AUTORADIOBUTTON, "单选框"},
      {"Button", BS_OWNERDRAW, "单选框"},  // bit 3 set: the rule, not the look
      {"Button", BS_PUSHBUTTON, "按钮"},
      {"Button", BS_DEFPUSHBUTTON, "按钮"},
      {"button", BS_PUSHBUTTON, "1"},
      {"ButtonX", 0, "1"},
      {"Edit", 0, "编辑框"},
      {"Static", 0, "标签"},
      {"SysListView32", 0, "超级列表框"},
      {"ScrollBar", 0, "滚动条"},
      {"msctls_progress32", 0, "进度条"},
      {"SysTreeView32", 0, "树形框"},
      {"msctls_statusbar32", 0, "状态条"},
      {"ComboBox", 0, "组合框"},
      {"ToolbarWindow32", 0, "工具条"},
      {"MyToolWindow", 0, "工具条"},
      {"tooltips_class32", 0, "1"},
      {"ListBox", 0, "选择列表框"},
      {"CPageControl", 0, "高级选择夹"},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.className << " style " << c.style);
    int window = 0;
    // For a Button the style decides the type, so a real window with that style is needed. The
    // other classes are judged by name alone and go with handle 0. The buttons are children of the
    // parent window and are destroyed with it.
    if (GbkText(c.className) == "Button") {
      window = AsHandle(CreateWindowExA(0, "Button", "b", WS_CHILD | c.style, 0, 0, 50, 20, parent, nullptr, nullptr, nullptr));
      ASSERT_NE(window, 0);
    }
    EXPECT_EQ(GetControlTypeName(c.className, window), c.expected) << Utf8(GetControlTypeName(c.className, window));
  }
}

TEST_F(PropertyTableTest, TaskbarIsMyComputer) {
  HWND taskbar = testing_support::WaitForTaskbar();
  if (!taskbar) GTEST_SKIP() << "no taskbar: the virtual desktop runs without its shell";
  FillPropertyTable(AsHandle(taskbar));
  EXPECT_EQ(Row(5), "Shell_TrayWnd");
  EXPECT_EQ(Row(6), "我的电脑");
}

TEST_F(PropertyTableTest, ProcessPathOfForeignProcesses) {
  // notepad is a 64-bit program in this prefix, whose modules a 32-bit process cannot list.
  const struct {
    std::string commandLine;
    const char* className;
    std::string pathEnd;
  } programs[] = {
      {"notepad.exe", "Notepad", "\\notepad.exe"},
      {"target_windows.exe path-probe", "ProbeTargetFrame", "\\target_windows.exe"},
  };
  for (const auto& p : programs) {
    SCOPED_TRACE(p.commandLine);
    testing_support::ChildProcess program(p.commandLine);
    HWND window = program.WaitForWindow(20000, p.className);
    ASSERT_NE(window, nullptr);
    FillPropertyTable(AsHandle(window));
    // Lower case on both sides, because the system may report the path in another case than the
    // command line used.
    const GbkText path = platform::ToLowerCase(Row(13));
    // Must stop the test: with a shorter path the subtraction in the next line would wrap round to
    // a huge unsigned position.
    ASSERT_GE(path.size(), p.pathEnd.size()) << "row 13 is empty";
    EXPECT_EQ(path.substr(path.size() - p.pathEnd.size()), p.pathEnd) << Utf8(Row(13));
    // The ending alone would also match a path without its drive.
    EXPECT_NE(path.find(':'), std::string::npos) << "a full path: " << Utf8(Row(13));
    EXPECT_EQ(Row(12), ToText(static_cast<int>(program.Id())));
  }
}

// A fill that another fill interrupts, through the pending input of its process-path read.
HWND nestedTarget = nullptr;
// A window procedure gets no context of its own, so the window to fill for comes through the
// global nestedTarget.
LRESULT CALLBACK FillOnPost(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) FillPropertyTable(AsHandle(nestedTarget));
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

TEST_F(PropertyTableTest, AFillNestedInAnotherLeavesAllRowsOfTheNewerWindow) {
  TestWindow outer(nullptr, "outer window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 200, 150);
  testing_support::ChildProcess program("target_windows.exe nested-fill");
  nestedTarget = program.WaitForWindow(20000, "ProbeTargetFrame");
  ASSERT_NE(nestedTarget, nullptr);
  TestWindow poster(nullptr, "poster", WS_POPUP, 0, 0, 10, 10);
  SetWindowLongPtrA(poster, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FillOnPost));
  // Posted before the outer fill and left in the queue, so it is handled when that fill dispatches
  // pending messages, in the middle of its work.
  PostMessageA(poster, WM_APP, 0, 0);

  FillPropertyTable(AsHandle(outer));

  MSG msg;
  // Nothing else here has dispatched messages since the post, so an empty queue proves that the
  // nested fill ran inside the outer one. If it had not, the row checks below would say nothing
  // about nesting.
  ASSERT_FALSE(PeekMessageA(&msg, poster, WM_APP, WM_APP, PM_NOREMOVE)) << "the nested fill did not run";
  // The outer fill continues after the nested one returns; these rows show that it did not write
  // its own window's values over the newer ones.
  EXPECT_EQ(Row(1), ToText(AsHandle(nestedTarget)));
  EXPECT_EQ(Row(4), "nested-fill");
  EXPECT_EQ(Row(5), "ProbeTargetFrame");
  EXPECT_EQ(Row(12), ToText(static_cast<int>(program.Id())));
  EXPECT_NE(platform::ToLowerCase(Row(13)).find("target_windows.exe"), std::string::npos) << Utf8(Row(13));
  EXPECT_EQ(Row(3), ToText(AsHandle(nestedTarget)));
}

}  // namespace
