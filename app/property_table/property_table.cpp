#include "app/property_table/property_table.h"

#include "app/property_table/class_tables.h"
#include "app/shared/controls.h"
#include "platform/text.h"

using platform::GbkText;

namespace {

// Built on the first call and kept. Order matters because the first match wins: the loose "Tool"
// test catches names such as ToolbarWindow32, and an exact rule for a name containing "Tool" would
// have to stand before it. The "Button" rule has a null result, so byButtonStyle must be checked
// before result is read.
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

}  // namespace

// The index of a name is the row FillPropertyTable writes, so both must change together. Other
// code relies on fixed rows too: the finder reads the handle back from row 1, and a double click
// takes the path from row 13.
platform::TextArray PropertyNames() {
  return {"        属性名", "窗口句柄", "父句柄",   "顶级句柄", "窗口标题", "窗口类名",          "控件类型",
          "控件内容",       "控件 ID",  "窗口位置", "窗口大小", "线程 ID",  "进程 ID",           "进程路径",
          "窗口位置-相对窗口", "窗口位置-相应屏幕"};
}

void FillPropertyTable(int window) {
  platform::AdvancedTable& table = 高级表格1();
  // Each fact is read once: every read of another process's window is a round trip to the system.
  const GbkText className = GetWindowClassName(window);
  const GbkText caption = GetWindowCaption(window);
  const WindowBounds bounds = GetWindowBounds(window);
  // One look at the cursor serves rows 14 and 15: under Wine each is a round trip to the X server.
  const CursorPoint cursor = GetCursorPoint();
  const CursorPoint offset{cursor.x - bounds.left, cursor.y - bounds.top};
  const int rootOwner = GetRootOwnerHandle(window);
  auto row = [&](int r, const GbkText& text) { platform::GridSetData(table, r, 1, 1, text); };
  row(1, platform::ToText(window));
  row(2, platform::ToText(GetParentHandle(window)));
  row(3, platform::ToText(rootOwner));
  row(4, caption);
  row(5, className);
  row(6, GetControlTypeName(className, window));
  row(7, caption);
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
  if (rootOwner == window) {
    row(14, PositionText("横:", offset.x, " 纵:", offset.y));
  } else {
    // Inside its top-level window: where the cursor lies relative to the root owner's corner.
    const WindowBounds outer = GetWindowBounds(rootOwner);
    row(14, PositionText("横:", cursor.x - outer.left, " 纵:", cursor.y - outer.top));
  }
  row(15, PositionText("横:", offset.x, " 纵:", offset.y));
}

GbkText GetControlTypeName(const GbkText& className, int window) {
  const auto* rule = FirstRuleThatHolds(ControlTypeNames(), className);
  // A class that no rule matches yields the text "1", not an empty cell.
  if (!rule) return "1";
  if (rule->byButtonStyle) return ButtonTypeName(ButtonKindFromStyle(GetWindowLongA(AsHwnd(window), GWL_STYLE)));
  return rule->result;
}
