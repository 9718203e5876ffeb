#pragma once
// Advanced table: a grid of text cells counted from 0, whose first fixed rows and columns are drawn
// as header cells. One cell is current (clicked or reached with the arrow keys); the control raises
// KeyDown (key, modifiers) and LeftDoubleClick (x, y, modifiers) and copies nothing by itself.
#include <optional>
#include <vector>

#include "platform/back_buffer.h"
#include "platform/grid_layout.h"
#include "platform/handles.h"
#include "platform/unit.h"
#include "platform/window_class.h"

namespace platform {

// Where a navigation key (arrows, Home, End, PageUp, PageDown; Home and End with Ctrl go to the
// table's corners) moves the current cell; nullopt for any other key or an empty table. With no
// current cell (row -1) every such key makes the first cell after the fixed ones current.
std::optional<GridCell> GridKeyTarget(int key, bool ctrl, GridCell current, int rows, int columns, int fixedRows,
                                      int fixedColumns, int pageRows);
// The visual style's header item for header cells; null while no style is active, and for a style
// that draws its header item in the window colour (flat styles do), since header cells would then
// vanish among the data cells: they take the classic raised button face instead.
ThemeData OpenHeaderTheme(HWND hwnd);

// A grid rectangle as a Win32 one.
inline RECT ToRect(const GridRect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

class AdvancedTable : public Unit {
 public:
  AdvancedTable(Window& owner, const ControlData& data, const HandlerSlots& handlers);
  void Create(HWND parent) override;
  void OnDpiChanged() override;

  int RowCount() const { return layout_.rows.Count(); }
  int ColumnCount() const { return layout_.columns.Count(); }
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
  friend struct OwnedWindowProc<AdvancedTable>;
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool InTable(int row, int column) const {
    return row >= 0 && row < RowCount() && column >= 0 && column < ColumnCount();
  }
  const GbkText& CellText(int row, int column) const {
    return cells_[static_cast<std::size_t>(row) * ColumnCount() + column];
  }
  RECT ClientRect() const;
  void InvalidateCell(int row, int column);
  void UpdateScrollBars();
  void ScrollTo(int x, int y);
  void OnScroll(int bar, int request);
  void OnWheel(int delta);
  void OnKey(int key);
  // The pixel sizes from the sizes as given, at the window's DPI.
  void ApplyScale();

  // Painting (advanced_table_paint.cpp).
  void OnPaint();
  // Draws the cells that reach into the area (the client area, or part of it) onto dc.
  void Paint(HDC dc, const RECT& client, const RECT& area) const;
  void PaintCell(HDC dc, int row, int column, const RECT& cell, bool focused) const;
  // The header theme, opened when the window is made and again when the theme or the colours change.
  void ReopenTheme();

  GridLayout layout_;  // the pixel sizes at the window's DPI, and the scroll positions
  int currentRow_ = -1, currentColumn_ = -1;
  std::vector<GbkText> cells_;
  // A size as given, with the DPI it was given at (the template's at 96).
  struct GivenSize {
    int value, dpi;
  };
  std::vector<GivenSize> givenWidths_, givenHeights_;
  unsigned revision_ = 0;
  HFONT font_ = nullptr;           // given by WM_SETFONT; its owner keeps it
  int wheelRemainder_ = 0;
  bool updatingScrollBars_ = false;
  ThemeData theme_;
  BackBuffer buffer_;
};

// The table commands of the program. kind 1 is a text cell, the only kind the program writes.
bool GridSetData(AdvancedTable& table, int row, int column, int kind, const GbkText& text);
GbkText GridGetData(AdvancedTable& table, int row, int column);
bool GridSetColumnWidth(AdvancedTable& table, int column, int width);
int GridCurrentRow(AdvancedTable& table);

}  // namespace platform
