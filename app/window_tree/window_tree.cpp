#include "app/window_tree/window_tree.h"

#include <windows.h>

#include <unordered_set>
#include <vector>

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

// One walk over the window hierarchy: every window it has listed, so that none comes twice.
struct TreeWalk {
  int file;
  HWND desktop;
  std::unordered_set<HWND> listed;
  InputPoll input;
};

// A level can hold no more windows than the system has handles for; a chain that keeps going past
// that is being reordered under the walk faster than it can be read.
constexpr int kMaxSiblingSteps = 65536;

BOOL CALLBACK ListTopLevelWindow(HWND window, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(window);
  return TRUE;
}

// A window that is closing leaves its parent's list of children before its handle goes, and
// GetWindow then finds no window after it: a 0 is the end of the list only from its last window.
bool IsLastSibling(HWND window) { return GetWindow(window, GW_HWNDLAST) == window; }

// Where a broken sibling chain goes on: after the last window listed that is still in the parent's
// list, or from the first child again when none is; 0 when the chain has really ended.
HWND ResumeChain(HWND parent, const std::vector<HWND>& children) {
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const HWND next = GetWindow(*it, GW_HWNDNEXT);
    if (next || IsLastSibling(*it)) return next;
  }
  return GetWindow(parent, GW_CHILD);
}

// The windows right below the parent, in the order GetWindow gives them, read in full before any
// of them is looked at. A chain that ends anywhere but at the last window is broken (the window it
// stood on was closing) and goes on from the windows still listed. Windows listed already in this
// walk are left out, so none comes twice when the order changes meanwhile.
std::vector<HWND> ChildWindowsOf(HWND parent, std::unordered_set<HWND>& listed, bool topLevel) {
  std::vector<HWND> children;
  if (topLevel) {
    // The top level comes at once, as a snapshot.
    std::vector<HWND> all;
    EnumWindows(ListTopLevelWindow, reinterpret_cast<LPARAM>(&all));
    for (HWND window : all) {
      if (listed.insert(window).second) children.push_back(window);
    }
    return children;
  }
  HWND at = GetWindow(parent, GW_CHILD);
  for (int steps = 0; at && steps < kMaxSiblingSteps; ++steps) {
    if (listed.insert(at).second) children.push_back(at);
    HWND next = GetWindow(at, GW_HWNDNEXT);
    if (!next && !IsLastSibling(at)) next = ResumeChain(parent, children);
    at = next;
  }
  return children;
}

// A window is visible when it and all its parents have the style: below a parent the walk has found
// visible, the child's own style says it in one call where IsWindowVisible takes three.
bool IsVisibleChild(HWND child, bool parentVisible) {
  return parentVisible ? HasVisibleStyle(child) : IsWindowVisible(child) != FALSE;
}

void AddListedSubtree(TreeWalk& walk, int depth, int window, bool visible) {
  if (window == 0) return;
  const GbkText className = GetWindowClassName(window);
  const GbkText text = platform::ToText(window) + "|" + className + "|" + GetWindowCaption(window);
  const int picture = GetWindowIconIndex(className, window);
  platform::WriteData(walk.file, text, picture, picture, window, 0, depth);
  HWND hwnd = AsHwnd(window);
  for (HWND child : ChildWindowsOf(hwnd, walk.listed, hwnd == walk.desktop)) {
    walk.input.Poll();
    if (IsVisibleChild(child, visible)) AddListedSubtree(walk, depth + 1, AsHandle(child), true);
  }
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
  TreeWalk walk{file, GetDesktopWindow(), {AsHwnd(window)}, {}};
  AddListedSubtree(walk, depth, window, IsWindowVisible(AsHwnd(window)) != FALSE);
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
