#include "app/main_window/main_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "platform/dpi.h"
#include "platform/image_list.h"
#include "tests/app/main_window/layout_checks.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using layout_checks::ExpectedLayout;
using layout_checks::ExpectPlacements;
using layout_checks::RectInClient;
using testing_support::Utf8;

namespace {

class MainWindowTest : public testing_support::ProgramFixture {};

TEST_F(MainWindowTest, OpensCentredWithItsSizeFrameAndCaption) {
  HWND hwnd = MainWindow().Handle();
  RECT r{};
  GetWindowRect(hwnd, &r);
  EXPECT_EQ(r.right - r.left, 584);
  EXPECT_EQ(r.bottom - r.top, 420);
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 584) / 2);
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 420) / 2);
  EXPECT_EQ(MainWindow().Caption(), "Ozmerith - Kalvuro Ctrl+C 复制参数") << Utf8(MainWindow().Caption());
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  EXPECT_TRUE(style & WS_THICKFRAME) << "sizing border";
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_TRUE(style & WS_VISIBLE);
  EXPECT_FALSE(GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetMenu(hwnd), nullptr) << "no menu bar";
}

TEST_F(MainWindowTest, LaysOutItsControlsAtCreationAndOnEveryResize) {
  ExpectPlacements(ExpectedLayout(MainWindow().ClientWidth(), MainWindow().ClientHeight(), 96));
  // The tree ends at the client area's lower edge and one pixel short of its right edge.
  RECT tree = RectInClient(树型框1().Handle());
  EXPECT_EQ(tree.right, MainWindow().ClientWidth() - 1);
  EXPECT_EQ(tree.bottom, MainWindow().ClientHeight());

  for (SIZE size : {SIZE{760, 560}, SIZE{530, 330}}) {
    SCOPED_TRACE(testing::Message() << "outer size " << size.cx << " x " << size.cy);
    SetWindowPos(MainWindow().Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    testing_support::PumpFor(20);
    ExpectPlacements(ExpectedLayout(MainWindow().ClientWidth(), MainWindow().ClientHeight(), 96));
  }
}

TEST_F(MainWindowTest, TableShowsHeadersNamesAndColumnWidths) {
  auto& table = 高级表格1();
  EXPECT_EQ(table.RowCount(), 16);
  EXPECT_EQ(table.ColumnCount(), 2);
  EXPECT_EQ(platform::GridGetData(table, 0, 0), "        属性名");
  EXPECT_EQ(platform::GridGetData(table, 0, 1), "          属性值");
  const char* names[] = {"窗口句柄", "父句柄",   "顶级句柄", "窗口标题", "窗口类名", "控件类型", "控件内容", "控件 ID",
                         "窗口位置", "窗口大小", "线程 ID",  "进程 ID",  "进程路径", "窗口位置-相对窗口", "窗口位置-相应屏幕"};
  for (int row = 1; row <= 15; ++row) {
    EXPECT_EQ(platform::GridGetData(table, row, 0), names[row - 1]) << "row " << row;
  }
  EXPECT_EQ(table.ColumnWidth(0), 120);
  EXPECT_EQ(table.ColumnWidth(1), 160);
}

// What no scale may change: the texts, the table's content, the tree's records and selection, and
// the image-list bytes the tree holds.
struct Content {
  std::vector<std::string> texts;
  platform::ByteArray treeRecords, imageList;
  int selected = -1;
  bool operator==(const Content& other) const {
    return texts == other.texts && treeRecords == other.treeRecords && imageList == other.imageList &&
           selected == other.selected;
  }
};

Content ReadContent() {
  Content content;
  content.texts = {MainWindow().Caption(), 标签1().Caption(), 按钮_查找().Caption(), 编辑框1().Content()};
  auto& table = 高级表格1();
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < table.ColumnCount(); ++column) content.texts.push_back(platform::GridGetData(table, row, column));
  }
  content.treeRecords = 树型框1().TreeContent();
  content.imageList = 树型框1().ImageList();
  content.selected = 树型框1().SelectedIndex();
  return content;
}

TEST_F(MainWindowTest, ADpiChangeLaysTheWindowOutAtTheNewScaleAndChangesNothingElse) {
  编辑框1().SetContent("notepad");
  const Content before = ReadContent();
  ASSERT_FALSE(before.treeRecords.empty());
  // Back at 96 DPI last: every number is the window data's again, none drifted on the way.
  for (int dpi : {144, 120, 192, 96}) {
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    RECT was{};
    GetWindowRect(MainWindow().Handle(), &was);
    testing_support::ChangeMainWindowDpi(dpi);
    EXPECT_EQ(MainWindow().Dpi(), dpi);
    RECT r{};
    GetWindowRect(MainWindow().Handle(), &r);
    EXPECT_EQ(r.left, was.left) << "at the suggested rectangle";
    EXPECT_EQ(r.top, was.top);
    EXPECT_EQ(r.right - r.left, platform::ScaleForDpi(584, dpi));
    EXPECT_EQ(r.bottom - r.top, platform::ScaleForDpi(420, dpi));
    ExpectPlacements(ExpectedLayout(MainWindow().ClientWidth(), MainWindow().ClientHeight(), dpi));
    EXPECT_TRUE(layout_checks::TableSizesAtScale(dpi));
    layout_checks::ExpectFontsAtScale(dpi);
    layout_checks::ExpectPicturesAtScale(dpi);
    layout_checks::ExpectTextsFit(dpi);
    EXPECT_TRUE(ReadContent() == before) << "a text, the table, the tree's records or its image-list bytes changed";
  }
  // The layout keeps following resizes at a scale.
  testing_support::ChangeMainWindowDpi(144);
  SetWindowPos(MainWindow().Handle(), nullptr, 0, 0, 1000, 700, SWP_NOMOVE | SWP_NOZORDER);
  testing_support::PumpFor(20);
  ExpectPlacements(ExpectedLayout(MainWindow().ClientWidth(), MainWindow().ClientHeight(), 144));
}

TEST_F(MainWindowTest, ProbeTimerIsStoppedAndGlobalsStartEmpty) {
  EXPECT_EQ(时钟1().TimerPeriod(), 0);
  EXPECT_FALSE(时钟1().Running());
  EXPECT_EQ(finderDragging, 0);
  EXPECT_EQ(pluginWindow, 0);
  EXPECT_EQ(searchStart, 0);
  EXPECT_TRUE(childWindowList.empty());
  ASSERT_NE(statusRecord, nullptr);
  EXPECT_EQ(statusRecord->field2, 0);
}

TEST_F(MainWindowTest, ToolbarHasFourTextButtonsWithArrowsOnTheLastThree) {
  HWND toolbar = 工具条1().Handle();
  ASSERT_EQ(SendMessageA(toolbar, TB_BUTTONCOUNT, 0, 0), 4);
  const char* captions[] = {"标记", "属性", "窗口数", "其他"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(Utf8(captions[i]));
    TBBUTTON button{};
    SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    char text[64] = {};
    SendMessageA(toolbar, TB_GETBUTTONTEXTA, button.idCommand, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, captions[i]);
    EXPECT_EQ((button.fsStyle & BTNS_DROPDOWN) != 0, i > 0);
    EXPECT_EQ(button.iBitmap, I_IMAGENONE) << "no pictures";
    EXPECT_TRUE(button.fsState & TBSTATE_ENABLED);
  }
  const LONG style = GetWindowLongA(toolbar, GWL_STYLE);
  EXPECT_TRUE(style & TBSTYLE_FLAT);
  EXPECT_TRUE(style & TBSTYLE_TOOLTIPS);
  EXPECT_TRUE(style & CCS_NODIVIDER);
  EXPECT_TRUE(style & CCS_NOPARENTALIGN) << "keeps its own place";
  EXPECT_TRUE(SendMessageA(toolbar, TB_GETEXTENDEDSTYLE, 0, 0) & TBSTYLE_EX_DRAWDDARROWS);
}

TEST_F(MainWindowTest, MenusAreHiddenTopLevelMenusWithTheirItemsInOrder) {
  const struct {
    platform::Menu& menu;
    std::vector<const char*> items;
  } menus[] = {
      {菜单属性(), {"窗口置顶", "窗口可视", "窗口禁止", "窗口透明"}},
      {菜单窗口数(),
       {"刷新窗口数(&R)", "标记窗口位置(&B)", "-", "切换至窗口(&Q)", "-", "发送消息测试(&F)", "-", "Kalvuro", "更多应用"}},
      {其他(), {"截图并保存", "截图并复制", "-", "解禁所有按钮", "显示所有控件"}},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(Utf8(m.menu.Name()));
    EXPECT_FALSE(m.menu.Visible());
    ASSERT_EQ(m.menu.Items().size(), m.items.size());
    for (std::size_t i = 0; i < m.items.size(); ++i) {
      const platform::MenuItem& item = m.menu.Items()[i];
      EXPECT_EQ(item.Caption(), m.items[i]);
      EXPECT_TRUE(item.Visible());
      EXPECT_FALSE(item.Disabled());
      EXPECT_FALSE(item.Checked());
    }
  }
}

TEST_F(MainWindowTest, TabStopsAreTheEditButtonTableAndTree) {
  auto tabStop = [](HWND h) { return (GetWindowLongA(h, GWL_STYLE) & WS_TABSTOP) != 0; };
  EXPECT_TRUE(tabStop(编辑框1().Handle()));
  EXPECT_TRUE(tabStop(按钮_查找().Handle()));
  EXPECT_TRUE(tabStop(高级表格1().Handle()));
  EXPECT_TRUE(tabStop(树型框1().Handle()));
  EXPECT_FALSE(tabStop(图片框1().Handle()));
  EXPECT_FALSE(tabStop(标签1().Handle()));
}

TEST(PumpPendingInput, DispatchesOnlyWhenInputIsWaiting) {
  testing_support::TestWindow window(nullptr, "pump", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50);
  testing_support::PumpFor(50);
  PostMessageA(window, WM_NULL, 0, 0);
  PumpPendingInput();
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, window, WM_NULL, WM_NULL, PM_NOREMOVE)) << "no input waiting: nothing dispatched";
}

TEST(ProgramEntry, RunsUntilItsWindowIsClosedAndAnswersZero) {
  testing_support::ChildProcess program("\"" + testing_support::ProgramPath() + "\"");
  ASSERT_TRUE(program.Started());
  HWND window = program.WaitForWindow(20000, "OzmerithWindow");
  ASSERT_NE(window, nullptr);
  char caption[128] = {};
  GetWindowTextA(window, caption, sizeof(caption));
  EXPECT_STREQ(caption, "Ozmerith - Kalvuro Ctrl+C 复制参数");
  PostMessageA(window, WM_CLOSE, 0, 0);
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

}  // namespace
