#include "platform/advanced_table.h"

// Placeholder until the grid control is written: cells are kept, nothing is drawn.
namespace platform {

AdvancedTable::AdvancedTable(Window& owner, const ControlData& data, const HandlerSlots& handlers)
    : Unit(owner, data, handlers), rows_(data.grid.rows), columns_(data.grid.columns),
      cells_(static_cast<std::size_t>(rows_ * columns_)), columnWidths_(static_cast<std::size_t>(columns_), data.grid.columnWidth),
      rowHeights_(static_cast<std::size_t>(rows_), data.grid.rowHeight) {}

void AdvancedTable::Create(HWND parent) {
  SetHandle(CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE | WS_BORDER, data_.left, data_.top, data_.width,
                            data_.height, parent, nullptr, GetModuleHandleA(nullptr), nullptr));
}
GbkText AdvancedTable::Cell(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  return cells_[static_cast<std::size_t>(row * columns_ + column)];
}
bool AdvancedTable::SetCell(int row, int column, const GbkText& text) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return false;
  cells_[static_cast<std::size_t>(row * columns_ + column)] = text;
  ++revision_;
  return true;
}
int AdvancedTable::ColumnWidth(int column) const { return column >= 0 && column < columns_ ? columnWidths_[column] : 0; }
bool AdvancedTable::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= columns_) return false;
  columnWidths_[column] = width;
  return true;
}
int AdvancedTable::RowHeight(int row) const { return row >= 0 && row < rows_ ? rowHeights_[row] : 0; }
void AdvancedTable::SetCurrentCell(int row, int column) {
  currentRow_ = row;
  currentColumn_ = column;
}
RECT AdvancedTable::CellRect(int, int) const { return RECT{}; }
LRESULT CALLBACK AdvancedTable::Proc(HWND hwnd, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(hwnd, m, w, l); }
LRESULT AdvancedTable::OnMessage(UINT, WPARAM, LPARAM) { return 0; }

bool GridSetData(AdvancedTable& table, int row, int column, int, const GbkText& text) { return table.SetCell(row, column, text); }
GbkText GridGetData(AdvancedTable& table, int row, int column) { return table.Cell(row, column); }
bool GridSetColumnWidth(AdvancedTable& table, int column, int width) { return table.SetColumnWidth(column, width); }
int GridCurrentRow(AdvancedTable& table) { return table.CurrentRow(); }

}  // namespace platform
