#include "app/property_table/property_table.h"

#include <psapi.h>

#include "app/main_window/main_window.h"
#include "app/property_table/class_tables.h"
#include "platform/application.h"
#include "platform/handles.h"
#include "platform/text.h"

using platform::GbkText;

namespace {

const std::vector<ClassRule<const char*>>& ControlTypeNames() {
  static const std::vector<ClassRule<const char*>> rules = {
      {ClassTest::Equals, "Shell_TrayWnd", "Progman", "我的电脑", false},
      {ClassTest::Equals, "Button", nullptr, nullptr, true},
      {ClassTest::Equals, "Edit", nullptr, "编辑框", false},
      {ClassTest::Equals, "Static", nullptr, "标签", false},
      {ClassTest::Equals, "SysListView32", nullptr, "超级列表框", false},
      {ClassTest::Equals, "ScrollBar", nullptr, "滚动条", false},
      {ClassTest::Equals, "msctls_progress32", nullptr, "进度条", false},
      {ClassTest::Equals, "SysTreeView32", nullptr, "树形框", false},
      {ClassTest::Equals, "msctls_statusbar32", nullptr, "状态条", false},
      {ClassTest::Equals, "ComboBox", nullptr, "组合框", false},
      {ClassTest::Contains, "Tool", nullptr, "工具条", false},
      {ClassTest::Equals, "ListBox", nullptr, "选择列表框", false},
      {ClassTest::Equals, "CPageControl", nullptr, "高级选择夹", false},
  };
  return rules;
}

const char* ButtonTypeName(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::GroupBox: return "分组框";
    case ButtonKind::CheckBox: return "选择框";
    case ButtonKind::RadioButton: return "单选框";
    case ButtonKind::PushButton: break;
  }
  return "按钮";
}

GbkText PositionText(const char* first, int a, const char* second, int b) {
  return GbkText(first) + platform::ToText(a) + second + platform::ToText(b);
}

// The executable path from the process's first module, "" when the modules cannot be listed.
GbkText FirstModulePath(HANDLE process) {
  HMODULE modules[255] = {};
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process, modules, 256, &needed, LIST_MODULES_ALL)) return GbkText();
  GbkText buffer = platform::SpaceText(512);
  GetModuleFileNameExA(process, modules[0], buffer.data(), 256);
  GbkText path = platform::TextFromBuffer(buffer);
  platform::ProcessPendingEvents();
  return path;
}

// A 32-bit process cannot list the modules of a 64-bit one, and may not read every process's
// memory; the image name needs only the limited query right.
GbkText ImageNamePath(DWORD pid) {
  platform::KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return GbkText();
  GbkText buffer = platform::SpaceText(512);
  DWORD size = 512;
  if (!QueryFullProcessImageNameA(process.get(), 0, buffer.data(), &size)) return GbkText();
  return platform::TextFromBuffer(buffer);
}

}  // namespace

platform::TextArray PropertyNames() {
  return {"        属性名", "窗口句柄", "父句柄",   "顶级句柄", "窗口标题", "窗口类名",          "控件类型",
          "控件内容",       "控件 ID",  "窗口位置", "窗口大小", "线程 ID",  "进程 ID",           "进程路径",
          "窗口位置-相对窗口", "窗口位置-相应屏幕"};
}

void FillPropertyTable(int window) {
  platform::AdvancedTable& table = 高级表格1();
  const GbkText className = GetWindowClassName(window);
  const WindowBounds bounds = GetWindowBounds(window);
  const CursorPoint offset = GetCursorOffsetInWindow(window);
  auto row = [&](int r, const GbkText& text) { platform::GridSetData(table, r, 1, 1, text); };
  row(1, platform::ToText(window));
  row(2, platform::ToText(GetParentHandle(window)));
  row(3, platform::ToText(GetRootOwnerHandle(window)));
  row(4, GetWindowCaption(window));
  row(5, className);
  row(6, GetControlTypeName(className, window));
  row(7, GetWindowCaption(window));
  row(8, platform::ToText(GetControlId(window)));
  row(9, PositionText("左:", bounds.left, " 顶:", bounds.top));
  row(10, PositionText("宽:", bounds.width, " 高:", bounds.height));
  row(11, platform::ToText(GetWindowThreadId(window)));
  row(12, platform::ToText(GetWindowProcessId(window)));
  const unsigned revision = table.Revision();
  const GbkText path = GetWindowProcessPath(window);
  // Reading the path lets pending input through; a fill that ran inside it has written all fifteen
  // rows of its own, newer window, and those stay.
  if (table.Revision() != revision) return;
  row(13, path);
  const int rootOwner = GetRootOwnerHandle(window);
  if (rootOwner == window) {
    row(14, PositionText("横:", offset.x, " 纵:", offset.y));
  } else {
    // Inside its top-level window: where the cursor lies relative to the root owner's corner.
    const WindowBounds outer = GetWindowBounds(rootOwner);
    const CursorPoint cursor = GetCursorPoint();
    row(14, PositionText("横:", cursor.x - outer.left, " 纵:", cursor.y - outer.top));
  }
  row(15, PositionText("横:", offset.x, " 纵:", offset.y));
}

GbkText GetWindowClassName(int window) {
  GbkText buffer = platform::SpaceText(50);
  GetClassNameA(AsHwnd(window), buffer.data(), 50);
  return platform::TextFromBuffer(buffer);
}

GbkText GetWindowCaption(int window) {
  const int length = GetWindowTextLengthA(AsHwnd(window));
  GbkText buffer = platform::SpaceText(length + 1);
  GetWindowTextA(AsHwnd(window), buffer.data(), length + 1);
  return platform::TextFromBuffer(buffer);
}

GbkText GetControlTypeName(const GbkText& className, int window) {
  const auto* rule = FirstRuleThatHolds(ControlTypeNames(), className);
  if (!rule) return "1";
  if (rule->byButtonStyle) return ButtonTypeName(ButtonKindFromStyle(GetWindowLongA(AsHwnd(window), GWL_STYLE)));
  return rule->result;
}

GbkText GetWindowProcessPath(int window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(AsHwnd(window), &pid);
  if (static_cast<int>(pid) <= 0) return GbkText();
  GbkText result;
  platform::KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (process) result = FirstModulePath(process.get());
  if (result.empty()) result = ImageNamePath(pid);
  process.reset();
  platform::ProcessPendingEvents();
  return platform::FindSubtext(result, "\\??\\") != -1 ? platform::ReplaceSubtext(result, "\\??\\", "") : result;
}

WindowBounds GetWindowBounds(int window) {
  RECT r{0, 0, 0, 0};
  GetWindowRect(AsHwnd(window), &r);
  return WindowBounds{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

CursorPoint GetCursorPoint() {
  POINT p{0, 0};
  GetCursorPos(&p);
  return CursorPoint{p.x, p.y};
}

CursorPoint GetCursorOffsetInWindow(int window) {
  const CursorPoint cursor = GetCursorPoint();
  const WindowBounds bounds = GetWindowBounds(window);
  return CursorPoint{cursor.x - bounds.left, cursor.y - bounds.top};
}

int GetParentHandle(int window) { return AsHandle(GetParent(AsHwnd(window))); }
int GetRootOwnerHandle(int window) { return AsHandle(GetAncestor(AsHwnd(window), GA_ROOTOWNER)); }
int GetControlId(int window) { return GetDlgCtrlID(AsHwnd(window)); }

int GetWindowThreadId(int window) {
  DWORD pid = 0;
  return static_cast<int>(GetWindowThreadProcessId(AsHwnd(window), &pid));
}

int GetWindowProcessId(int window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(AsHwnd(window), &pid);
  return static_cast<int>(pid);
}
