// The main window as data: its settings, controls, menus, toolbar buttons and event bindings.
#include "app/main_window/main_window.h"
#include "app/main_window/toolbar_menus.h"
#include "app/operations/operations.h"
#include "app/probe/finder.h"
#include "app/property_table/table_actions.h"
#include "app/shared/finder_cursor.h"
#include "app/window_tree/tree_search.h"
#include "app/window_tree/window_tree.h"

using platform::ControlData;
using platform::Event;
using platform::UnitKind;

namespace {

// Events and menu items name their handlers as text, and the handlers table at the end pairs each
// text with its function. A new binding therefore needs the same spelling in both places.
platform::WindowData BuildMainWindowData() {
  platform::WindowData w;
  w.name = kMainWindowName;
  w.left = 50;  // held with the window but not used: it opens centred
  w.top = 50;
  w.width = 584;
  w.height = 420;
  w.centred = true;
  // The thick frame lets the user resize the window, which is why OnMainWindowResized has to lay
  // the controls out again. There is no maximise box. WS_CLIPCHILDREN keeps the window's own
  // painting off its controls.
  w.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  w.exStyle = WS_EX_CONTROLPARENT;
  // Empty only until OnMainWindowCreated sets the real title.
  w.caption = "";
  w.events = {{Event::Created, "OnMainWindowCreated"}, {Event::Resized, "OnMainWindowResized"}};

  // The numbers are left, top, width and height at 96 DPI. The resize handler moves some controls
  // off their template places: with this finder, the table's top becomes 8 + 30 + 10 = 48 instead
  // of the 42 given below.
  ControlData finder{"图片框1", UnitKind::PicBox, 6, 8, 30, 30};
  finder.picture = FinderCursor;
  finder.mousePointer = FinderCursor;
  finder.events = {{Event::LeftButtonDown, "OnFinderMouseDown"},
                   {Event::LeftButtonUp, "OnFinderMouseUp"},
                   {Event::MouseMove, "OnFinderMouseMove"}};

  ControlData timer{"时钟1", UnitKind::Timer, 40, 16, 26, 26};
  timer.visible = false;
  timer.timerPeriod = 0;
  timer.events = {{Event::Tick, "OnProbeTimerTick"}};

  ControlData toolbar{"工具条1", UnitKind::ToolBar, 47, 9, 312, 24};
  // A button's position is the index its events carry. RunToolbarButton takes 0 as the mark button
  // and looks up 1, 2 and 3 in kToolbarMenus, so a button inserted before the last one would shift
  // the menus.
  toolbar.buttons = {{"标记", "标记出当前句柄窗口所在位置", false},
                     {"属性", nullptr, true},
                     {"窗口数", nullptr, true},
                     {"其他", nullptr, true}};
  // Both events end in RunToolbarButton, so a menu button opens the same menu whichever part of it
  // is clicked.
  toolbar.events = {{Event::ButtonClicked, "OnToolbarButtonClick"}, {Event::DropDownClicked, "OnToolbarDropDown"}};

  ControlData label{"标签1", UnitKind::Label, 372, 12, 56, 24};
  label.caption = "查找窗口";

  ControlData edit{"编辑框1", UnitKind::EditBox, 428, 14, 89, 20};
  edit.tabStop = true;
  edit.events = {{Event::ContentChanged, "OnSearchTextChanged"}};

  ControlData find{"按钮_查找", UnitKind::Button, 523, 12, 40, 24};
  find.caption = "查找";
  find.tabStop = true;
  find.events = {{Event::Clicked, "OnFindClicked"}};

  ControlData table{"高级表格1", UnitKind::AdvancedTable, 2, 42, 283, 315};
  table.tabStop = true;
  // 16 rows by 2 columns. OnMainWindowCreated writes property names into column 0 of rows 0 to 15,
  // so its loop must change with the row count. Cell (1, 1) holds the target handle that
  // ReadTargetHandle reads.
  table.grid = platform::GridData{16, 2, 1, 1, 20, 140, true};
  table.events = {{Event::KeyDown, "OnGridKeyDown"}, {Event::LeftDoubleClick, "OnGridDoubleClick"}};

  ControlData tree{"树型框1", UnitKind::TreeBox, 287, 42, 283, 316};
  tree.tabStop = true;
  tree.tree = platform::TreeData{};  // buttons, lines, lines at root; black on white; a border
  tree.events = {{Event::SelectionChanged, "OnTreeSelectionChanged"}, {Event::ItemRightClicked, "OnTreeRightClick"}};

  // The list takes copies, so each control must be complete before this line.
  w.controls = {finder, timer, toolbar, label, edit, find, table, tree};

  // Captions are also keys: MenuItemCaptioned finds the four items of the first menu and 显示所有控件 by
  // their text, so a renamed caption must be changed in those lookups too. A "-" entry is a
  // separator and has no handler.
  w.menus = {
      {"菜单属性", false,
       {{"窗口置顶", "OnMenuWindowOnTop"},
        {"窗口可视", "OnMenuWindowVisible"},
        {"窗口禁止", "OnMenuWindowDisabled"},
        {"窗口透明", "OnMenuWindowTranslucent"}}},
      {"菜单窗口数", false,
       {{"刷新窗口数(&R)", "OnMenuRefreshTree"},
        {"标记窗口位置(&B)", "OnMenuMarkPosition"},
        {"-", nullptr},
        {"切换至窗口(&Q)", "OnMenuSwitchToWindow"},
        {"-", nullptr},
        {"发送消息测试(&F)", "OnMenuSendMessageTest"},
        {"-", nullptr},
        {"Kalvuro", "OnMenuMakerSite"},
        {"更多应用", "OnMenuMoreApps"}}},
      {"其他", false,
       {{"截图并保存", "OnMenuScreenshotSave"},
        {"截图并复制", "OnMenuScreenshotCopy"},
        {"-", nullptr},
        {"解禁所有按钮", "OnMenuEnableAllButtons"},
        {"显示所有控件", "OnMenuShowAllControls"}}},
  };

  w.handlers = {
      {"OnMainWindowCreated", OnMainWindowCreated},
      {"OnMainWindowResized", OnMainWindowResized},
      {"OnFinderMouseDown", OnFinderMouseDown},
      {"OnFinderMouseUp", OnFinderMouseUp},
      {"OnFinderMouseMove", OnFinderMouseMove},
      {"OnProbeTimerTick", OnProbeTimerTick},
      {"OnToolbarButtonClick", OnToolbarButtonClick},
      {"OnToolbarDropDown", OnToolbarDropDown},
      {"OnSearchTextChanged", OnSearchTextChanged},
      {"OnFindClicked", OnFindClicked},
      {"OnGridKeyDown", OnGridKeyDown},
      {"OnGridDoubleClick", OnGridDoubleClick},
      {"OnTreeSelectionChanged", OnTreeSelectionChanged},
      {"OnTreeRightClick", OnTreeRightClick},
      {"OnMenuWindowOnTop", OnMenuWindowOnTop},
      {"OnMenuWindowVisible", OnMenuWindowVisible},
      {"OnMenuWindowDisabled", OnMenuWindowDisabled},
      {"OnMenuWindowTranslucent", OnMenuWindowTranslucent},
      {"OnMenuRefreshTree", OnMenuRefreshTree},
      {"OnMenuMarkPosition", OnMenuMarkPosition},
      {"OnMenuSwitchToWindow", OnMenuSwitchToWindow},
      {"OnMenuSendMessageTest", OnMenuSendMessageTest},
      {"OnMenuMakerSite", OnMenuMakerSite},
      {"OnMenuMoreApps", OnMenuMoreApps},
      {"OnMenuScreenshotSave", OnMenuScreenshotSave},
      {"OnMenuScreenshotCopy", OnMenuScreenshotCopy},
      {"OnMenuEnableAllButtons", OnMenuEnableAllButtons},
      {"OnMenuShowAllControls", OnMenuShowAllControls},
  };
  return w;
}

}  // namespace

// Built on the first call and kept until the program ends, so the address that StartProgram passes
// to InitProgramEntry stays valid.
const platform::WindowData& MainWindowData() {
  static const platform::WindowData data = BuildMainWindowData();
  return data;
}
