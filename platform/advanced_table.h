#pragma once
// Advanced table: a grid of text cells counted from 0, whose first fixed rows and columns are drawn
// as header cells. One cell is current (clicked or reached with the arrow keys); the control raises
// KeyDown (key, modifiers) and LeftDoubleClick (x, y, modifiers) and copies nothing by itself.
#include <optional>
#include <vector>

#include "platform/handles.h"
#include "platform/unit.h"

namespace platform {

struct GridCell {
  int row, column;
};

// Where a navigation key (arrows, Home, End, PageUp, PageDown; Home and End with Ctrl go to the
// table's corners) moves the current cell; nullopt for any other key or an empty table. With no
// current cell (row -1) every such key makes the first cell after the fixed ones current.
std::optional<GridCell> GridKeyTarget(int key, bool ctrl, GridCell current, int rows, int columns, int fixedRows,
                                      int fixedColumns, int pageRows);
// The scroll position that shows the span [start, end) in a view of `view` pixels scrolled to
// `position`: unchanged when the span is shown, else the least move; a span longer than the view
// shows its start.
int ScrollToShow(int position, int start, int end, int view);

// The visual style's header item for header cells; null while no style is active, and for a style
// that draws its header item in the window colour (flat styles do), since header cells would then
// vanish among the data cells: they take the classic raised button face instead.
ThemeData OpenHeaderTheme(HWND hwnd);

class AdvancedTable : public Unit {
 public:
  AdvancedTable(Window& owner, const ControlData& data, const HandlerSlots& handlers);
  void Create(HWND parent) override;
  void OnDpiChanged() override;

  int RowCount() const { return rows_; }
  int ColumnCount() const { return columns_; }
  // "" outside the table.
  GbkText Cell(int row, int column) const;
  bool SetCell(int row, int column, const GbkText& text);
  // Sizes in pixels. A width set here is kept at the scale it was set at: when the window's DPI
  // changes it grows or shrinks with it, as the template's row height and column width do.
  int ColumnWidth(int column) const;
  bool SetColumnWidth(int column, int width);
  int RowHeight(int row) const;
  // -1 when no cell is current.
  int CurrentRow() const { return currentRow_; }
  int CurrentColumn() const { return currentColumn_; }
  // Makes a cell current; -1, -1 clears it; a cell outside the table changes nothing.
  void SetCurrentCell(int row, int column);
  // A cell's rectangle in the control's client coordinates, after scrolling.
  RECT CellRect(int row, int column) const;
  // Counts the cell writes, so a writer can tell whether another one came in between.
  unsigned Revision() const { return revision_; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc, const RECT& client) const;
  void PaintCell(HDC dc, HTHEME theme, int row, int column, const RECT& cell, bool focused) const;
  GridCell HitTest(int x, int y) const;
  void InvalidateCell(int row, int column);
  void UpdateScrollBars();
  void ScrollTo(int x, int y);
  void OnScroll(int bar, int request);
  void OnWheel(int delta);
  void OnKey(int key);
  void ScrollIntoView(int row, int column);
  int FullyVisibleRows() const;
  // The pixel sizes from the sizes as given, at the window's DPI.
  void ApplyScale();

  int rows_, columns_;
  int fixedRows_, fixedColumns_;
  int currentRow_ = -1, currentColumn_ = -1;
  std::vector<GbkText> cells_;
  // A size as given, with the DPI it was given at (the template's at 96).
  struct GivenSize {
    int value, dpi;
  };
  std::vector<GivenSize> givenWidths_, givenHeights_;
  std::vector<int> columnWidths_, rowHeights_;  // pixels at the window's DPI
  int scrollX_ = 0, scrollY_ = 0;  // pixels scrolled
  unsigned revision_ = 0;
  HFONT font_ = nullptr;           // given by WM_SETFONT; its owner keeps it
  int wheelRemainder_ = 0;
  bool updatingScrollBars_ = false;
};

// The table commands of the program. kind 1 is a text cell, the only kind the program writes.
bool GridSetData(AdvancedTable& table, int row, int column, int kind, const GbkText& text);
GbkText GridGetData(AdvancedTable& table, int row, int column);
bool GridSetColumnWidth(AdvancedTable& table, int column, int width);
int GridCurrentRow(AdvancedTable& table);

}  // namespace platform
