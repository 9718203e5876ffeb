#include "app/window_tree/window_tree.h"

#include <windows.h>

#include "app/probe/delay_flash.h"
#include "app/property_table/class_tables.h"
#include "app/property_table/property_table.h"
#include "app/shared/controls.h"
#include "app/shared/globals.h"
#include "app/shared/tree_item.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/tree_icons.h"
#include "platform/memory_file.h"
#include "platform/text.h"

using platform::GbkText;

namespace {

const std::vector<ClassRule<int>>& TreeIconIndex() {
  static const std::vector<ClassRule<int>> rules = {
      {ClassTest::Equals, "#32769", nullptr, 0, false},
      {ClassTest::Equals, "Shell_TrayWnd", "Progman", 1, false},
      {ClassTest::BeginsWith, "Afx", nullptr, 2, false},
      {ClassTest::Contains, "MDI", nullptr, 3, false},
      {ClassTest::Equals, "SysTabControl32", "CCustomTabCtrl", 4, false},
      {ClassTest::Equals, "Button", nullptr, 0, true},
      {ClassTest::Equals, "Edit", nullptr, 6, false},
      {ClassTest::Equals, "Static", nullptr, 7, false},
      {ClassTest::Equals, "SysListView32", nullptr, 8, false},
      {ClassTest::Equals, "SysHeader32", nullptr, 9, false},
      {ClassTest::Equals, "ScrollBar", nullptr, 12, false},
      {ClassTest::Equals, "msctls_progress32", nullptr, 13, false},
      {ClassTest::Equals, "SysTreeView32", nullptr, 14, false},
      {ClassTest::Equals, "msctls_statusbar32", nullptr, 16, false},
      {ClassTest::Equals, "ComboBox", nullptr, 17, false},
      {ClassTest::Contains, "Tool", nullptr, 19, false},
      {ClassTest::Equals, "ListBox", nullptr, 20, false},
  };
  return rules;
}

int ButtonPicture(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::GroupBox: return 18;
    case ButtonKind::CheckBox: return 15;
    case ButtonKind::RadioButton: return 11;
    case ButtonKind::PushButton: break;
  }
  return 5;
}

// The handle of the selected item, from its text; 0 when none is selected.
int SelectedItemHandle() {
  platform::TreeBox& tree = 树型框1();
  return platform::ToInt(TextBeforeSeparator(platform::TreeItemText(tree, tree.SelectedIndex()), "|"));
}

}  // namespace

void RefreshWindowTree() {
  platform::TreeBox& tree = 树型框1();
  tree.SetTreeContent(platform::ByteArray());
  treeImageList = DefaultTreeImages();
  tree.SetImageList(treeImageList);
  const int file = platform::OpenMemoryFile();
  AddWindowSubtree(file, 0, GetDesktopHandle());
  platform::SeekFile(file, platform::SeekOrigin::Start, 0);
  const platform::ByteArray data = platform::ReadBytesFromFile(file, platform::GetFileLength(file));
  platform::CloseFile(file);
  // A refresh that ran inside the walk replaced both; the items written now go with this list.
  tree.SetImageList(treeImageList);
  tree.SetTreeContent(data);
  platform::TreeExpandItem(tree, 0);
  FillPropertyTable(SelectedItemHandle());
}

int GetDesktopHandle() { return AsHandle(GetDesktopWindow()); }

void AddWindowSubtree(int file, int depth, int window) {
  if (window == 0) return;
  const GbkText className = GetWindowClassName(window);
  const GbkText text = platform::ToText(window) + "|" + className + "|" + GetWindowCaption(window);
  const int picture = GetWindowIconIndex(className, window);
  platform::WriteData(file, text, picture, picture, window, 0, depth);
  for (HWND child = GetWindow(AsHwnd(window), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    PumpPendingInput();
    if (IsWindowVisible(child)) AddWindowSubtree(file, depth + 1, AsHandle(child));
  }
}

int GetWindowIconIndex(const GbkText& className, int window) {
  const auto* rule = FirstRuleThatHolds(TreeIconIndex(), className);
  if (!rule) return WindowIconPicture(window);
  if (rule->byButtonStyle) return ButtonPicture(ButtonKindFromStyle(GetWindowLongA(AsHwnd(window), GWL_STYLE)));
  return rule->result;
}

void OnTreeSelectionChanged(const platform::EventArgs&) {
  platform::TreeBox& tree = 树型框1();
  const int handle = SelectedItemHandle();
  SendMessageA(AsHwnd(pluginWindow), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(platform::ToText(handle).c_str()));
  if (IsWindow(AsHwnd(handle))) {
    platform::TreeExpandItem(tree, tree.SelectedIndex());
    FillPropertyTable(handle);
    return;
  }
  // The window has closed since the last refresh: the table keeps what it showed. The hint goes to
  // the status window, which is marked, when there is one; nothing in the program makes one, and a
  // mark of no window would only blink at the screen's corner.
  const int status = statusRecord ? statusRecord->field2 : 0;
  if (IsWindow(AsHwnd(status))) {
    SendMessageA(AsHwnd(status), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("提示: |  此窗口可能已被关闭 , 请尝试刷新窗口数 !"));
    MarkWindowPosition(status);
  }
}

void OnTreeRightClick(const platform::EventArgs&) { platform::ShowPopupMenu(MainWindow(), 菜单窗口数()); }
