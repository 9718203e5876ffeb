#include "app/main_window/main_window.h"

#include "app/property_table/property_table.h"
#include "app/window_tree/window_tree.h"

void OnMainWindowCreated(const platform::EventArgs&) {
  const platform::TextArray names = PropertyNames();
  RefreshWindowTree();
  platform::GridSetColumnWidth(高级表格1(), 0, Scaled(120));
  platform::GridSetColumnWidth(高级表格1(), 1, Scaled(160));
  platform::GridSetData(高级表格1(), 0, 1, 1, "          属性值");
  for (int i = 0; i <= 15; ++i) platform::GridSetData(高级表格1(), i, 0, 1, names[static_cast<std::size_t>(i)]);
  MainWindow().SetCaption("Ozmerith - Kalvuro Ctrl+C 复制参数");
}

void OnMainWindowResized(const platform::EventArgs&) {
  platform::Window& window = MainWindow();
  // Each value is read anew where it is used: an earlier step may have moved the control. The
  // controls are where the window's DPI put them; the gaps between them scale alike.
  auto& finder = 图片框1();
  auto& table = 高级表格1();
  auto& tree = 树型框1();
  auto& label = 标签1();
  auto& edit = 编辑框1();
  auto& button = 按钮_查找();
  platform::MoveUnit(table, std::nullopt, finder.Top() + finder.Height() + Scaled(10), std::nullopt,
                     platform::GetClientHeight(window) - finder.Height() - Scaled(10));
  platform::MoveUnit(tree, table.Left() + table.Width() + Scaled(2), finder.Top() + finder.Height() + Scaled(10),
                     platform::GetClientWidth(window) - Scaled(5) - table.Width(),
                     platform::GetClientHeight(window) - table.Top());
  platform::MoveUnit(edit, label.Left() + label.Width() + Scaled(5), std::nullopt,
                     platform::GetClientWidth(window) - label.Left() - label.Width() - Scaled(15) - button.Width());
  platform::MoveUnit(button, edit.Left() + edit.Width() + Scaled(5));
}
