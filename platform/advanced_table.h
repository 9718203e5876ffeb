#pragma once
// Advanced table: a grid of text cells counted from 0, whose first fixed rows and columns are drawn
// as header cells. One cell is current (clicked or reached with the arrow keys); the control raises
// KeyDown (key, modifiers) and LeftDoubleClick (x, y, modifiers) and copies nothing by itself.
#include <vector>

#include "platform/unit.h"

namespace platform {

class AdvancedTable : public Unit {
 public:
  AdvancedTable(Window& owner, const ControlData& data, const HandlerSlots& handlers);
  void Create(HWND parent) override;

  int RowCount() const { return rows_; }
  int ColumnCount() const { return columns_; }
  // "" outside the table.
  GbkText Cell(int row, int column) const;
  bool SetCell(int row, int column, const GbkText& text);
  int ColumnWidth(int column) const;
  bool SetColumnWidth(int column, int width);
  int RowHeight(int row) const;
  // -1 when no cell is current.
  int CurrentRow() const { return currentRow_; }
  int CurrentColumn() const { return currentColumn_; }
  // Makes a cell current; -1, -1 clears it.
  void SetCurrentCell(int row, int column);
  // A cell's rectangle in the control's client coordinates, after scrolling.
  RECT CellRect(int row, int column) const;
  // Counts the cell writes, so a writer can tell whether another one came in between.
  unsigned Revision() const { return revision_; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int rows_, columns_;
  int currentRow_ = -1, currentColumn_ = -1;
  std::vector<GbkText> cells_;
  std::vector<int> columnWidths_, rowHeights_;
  int scrollX_ = 0, scrollY_ = 0;  // pixels scrolled
  unsigned revision_ = 0;
};

// The table commands of the program. kind 1 is a text cell, the only kind the program writes.
bool GridSetData(AdvancedTable& table, int row, int column, int kind, const GbkText& text);
GbkText GridGetData(AdvancedTable& table, int row, int column);
bool GridSetColumnWidth(AdvancedTable& table, int column, int width);
int GridCurrentRow(AdvancedTable& table);

}  // namespace platform
