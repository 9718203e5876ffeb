#include "platform/advanced_table.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>

#include "platform/window.h"

namespace platform {

namespace {

constexpr const char* kTableClass = "OzmerithTable";

}  // namespace

std::optional<GridCell> GridKeyTarget(int key, bool ctrl, GridCell current, int rows, int columns, int fixedRows,
                                      int fixedColumns, int pageRows) {
  switch (key) {
    // Other keys are turned away before the case of no current cell below, which would otherwise
    // make any key select a cell.
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
      break;
    default:
      return std::nullopt;
  }
  if (rows <= 0 || columns <= 0) return std::nullopt;
  if (current.row < 0 || current.column < 0) {
    // The clamp matters when every row or column is fixed: with 2 rows, both fixed, the first row
    // after them would be 2, and row 1 is taken.
    return GridCell{std::clamp(fixedRows, 0, rows - 1), std::clamp(fixedColumns, 0, columns - 1)};
  }
  int row = current.row, column = current.column;
  // When no row fits the view completely the count is 0, and PageUp and PageDown still have to
  // move by one row.
  pageRows = std::max(1, pageRows);
  switch (key) {
    case VK_LEFT: --column; break;
    case VK_RIGHT: ++column; break;
    case VK_UP: --row; break;
    case VK_DOWN: ++row; break;
    case VK_HOME:
      column = 0;
      if (ctrl) row = 0;
      break;
    case VK_END:
      column = columns - 1;
      if (ctrl) row = rows - 1;
      break;
    case VK_PRIOR: row -= pageRows; break;
    case VK_NEXT: row += pageRows; break;
  }
  // Movement stops at the edges instead of wrapping: PageDown from row 8 of 10 with a page of 5
  // reaches 13 and is cut to 9. The lower limit is 0, so the keys can also reach the fixed cells.
  return GridCell{std::clamp(row, 0, rows - 1), std::clamp(column, 0, columns - 1)};
}

AdvancedTable::AdvancedTable(Window& owner, const ControlData& data, const HandlerSlots& handlers)
    : Unit(owner, data, handlers) {
  const int rows = std::max(0, data.grid.rows), columns = std::max(0, data.grid.columns);
  layout_.rows.sizes.assign(static_cast<std::size_t>(rows), data.grid.rowHeight);
  layout_.columns.sizes.assign(static_cast<std::size_t>(columns), data.grid.columnWidth);
  layout_.rows.fixed = std::clamp(data.grid.fixedRows, 0, rows);
  layout_.columns.fixed = std::clamp(data.grid.fixedColumns, 0, columns);
  cells_.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  givenWidths_.assign(static_cast<std::size_t>(columns), GivenSize{data.grid.columnWidth, kDesignDpi});
  givenHeights_.assign(static_cast<std::size_t>(rows), GivenSize{data.grid.rowHeight, kDesignDpi});
}

void AdvancedTable::ApplyScale() {
  const int dpi = Owner().Dpi();
  for (int c = 0; c < ColumnCount(); ++c) layout_.columns.sizes[c] = ScaleForDpi(givenWidths_[c].value, dpi, givenWidths_[c].dpi);
  for (int r = 0; r < RowCount(); ++r) layout_.rows.sizes[r] = ScaleForDpi(givenHeights_[r].value, dpi, givenHeights_[r].dpi);
}

void AdvancedTable::Create(HWND parent) {
  RegisterWindowClass({kTableClass, OwnedWindowProc<AdvancedTable>::Proc});
  ApplyScale();
  DWORD style = WS_CHILD | (data_.visible ? WS_VISIBLE : 0) | (data_.disabled ? WS_DISABLED : 0) |
                (data_.tabStop ? WS_TABSTOP : 0) | (data_.grid.border ? WS_BORDER : 0);
  const Place place = ScaledPlace();
  CreateWindowExA(0, kTableClass, "", style, place.left, place.top, place.width, place.height, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId())), GetModuleHandleA(nullptr), this);
  if (!Handle()) return;
  AttachCommonEvents(Handle());
  UpdateScrollBars();
}

void AdvancedTable::OnDpiChanged() {
  // The sizes are rescaled before the base class acts, so a WM_SIZE it causes already measures the
  // new ones.
  ApplyScale();
  Unit::OnDpiChanged();
  UpdateScrollBars();
}

GbkText AdvancedTable::Cell(int row, int column) const {
  if (!InTable(row, column)) return {};
  return CellText(row, column);
}

bool AdvancedTable::SetCell(int row, int column, const GbkText& text) {
  if (!InTable(row, column)) return false;
  GbkText& cell = cells_[static_cast<std::size_t>(row) * ColumnCount() + column];
  ++revision_;
  if (cell != text) {
    cell = text;
    InvalidateCell(row, column);
  }
  return true;
}

int AdvancedTable::ColumnWidth(int column) const {
  return column >= 0 && column < ColumnCount() ? layout_.columns.sizes[static_cast<std::size_t>(column)] : 0;
}

bool AdvancedTable::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= ColumnCount() || width < 0) return false;
  givenWidths_[static_cast<std::size_t>(column)] = GivenSize{width, Owner().Dpi()};
  layout_.columns.sizes[static_cast<std::size_t>(column)] = width;
  if (Handle()) {
    UpdateScrollBars();
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  return true;
}

int AdvancedTable::RowHeight(int row) const {
  return row >= 0 && row < RowCount() ? layout_.rows.sizes[static_cast<std::size_t>(row)] : 0;
}

void AdvancedTable::SetCurrentCell(int row, int column) {
  bool clear = row == -1 && column == -1;
  if (!clear && !InTable(row, column)) return;
  if (row == currentRow_ && column == currentColumn_) return;
  InvalidateCell(currentRow_, currentColumn_);
  currentRow_ = row;
  currentColumn_ = column;
  InvalidateCell(currentRow_, currentColumn_);
}

RECT AdvancedTable::CellRect(int row, int column) const { return ToRect(layout_.CellRect(row, column)); }

RECT AdvancedTable::ClientRect() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  return client;
}

void AdvancedTable::InvalidateCell(int row, int column) {
  if (!Handle() || row < 0 || column < 0) return;
  RECT r = CellRect(row, column);
  InvalidateRect(Handle(), &r, FALSE);
}

void AdvancedTable::UpdateScrollBars() {
  if (!Handle() || updatingScrollBars_) return;
  updatingScrollBars_ = true;
  HWND hwnd = Handle();
  const RECT client = ClientRect();
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
  // The area the bars may take from, as if neither were shown.
  const int width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
  const int height = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
  const ScrollBarNeed need =
      ScrollBarsFor(width, height, layout_.columns.Total(), layout_.rows.Total(), barWidth, barHeight);
  auto apply = [hwnd](int bar, bool shown, GridAxis& axis, int view) {
    const ScrollRange range = axis.Range(shown, view);
    axis.scroll = range.position;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMax = range.max;
    info.nPage = static_cast<UINT>(range.page);
    info.nPos = range.position;
    SetScrollInfo(hwnd, bar, &info, TRUE);
    ShowScrollBar(hwnd, bar, shown);
  };
  apply(SB_HORZ, need.horizontal, layout_.columns, need.viewWidth);
  apply(SB_VERT, need.vertical, layout_.rows, need.viewHeight);
  InvalidateRect(hwnd, nullptr, FALSE);
  updatingScrollBars_ = false;
}

void AdvancedTable::ScrollTo(int x, int y) {
  const RECT client = ClientRect();
  x = std::clamp(x, 0, layout_.columns.MaxScroll(client.right));
  y = std::clamp(y, 0, layout_.rows.MaxScroll(client.bottom));
  if (x == layout_.columns.scroll && y == layout_.rows.scroll) return;
  layout_.columns.scroll = x;
  layout_.rows.scroll = y;
  SetScrollPos(Handle(), SB_HORZ, x, TRUE);
  SetScrollPos(Handle(), SB_VERT, y, TRUE);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void AdvancedTable::OnScroll(int bar, int request) {
  const bool vertical = bar == SB_VERT;
  const GridAxis& axis = vertical ? layout_.rows : layout_.columns;
  const RECT client = ClientRect();
  int position = axis.scroll;
  const int page = std::max(1, axis.Page(vertical ? client.bottom : client.right));
  switch (request) {
    case SB_LINEUP: position = axis.StepToBoundary(position, -1); break;
    case SB_LINEDOWN: position = axis.StepToBoundary(position, 1); break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = axis.Total(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO info{};
      info.cbSize = sizeof(info);
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(Handle(), bar, &info);
      position = info.nTrackPos;
      break;
    }
    default:
      return;
  }
  if (vertical) {
    ScrollTo(layout_.columns.scroll, position);
  } else {
    ScrollTo(position, layout_.rows.scroll);
  }
}

void AdvancedTable::OnWheel(int delta) {
  // Stays at 3 if the system setting cannot be read.
  UINT lines = 3;
  SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  // Fine-grained wheels send less than a full notch at a time, so the parts are collected: three
  // deltas of 40 make one notch of 120. A total of -150 gives one notch down and leaves -30.
  wheelRemainder_ += delta;
  int notches = wheelRemainder_ / WHEEL_DELTA;
  wheelRemainder_ -= notches * WHEEL_DELTA;
  if (notches == 0 || lines == 0) return;
  // WHEEL_PAGESCROLL is the largest UINT, a marker and not a count, so it is singled out before
  // lines is converted to int.
  bool pages = lines == WHEEL_PAGESCROLL;
  int request = notches > 0 ? (pages ? SB_PAGEUP : SB_LINEUP) : (pages ? SB_PAGEDOWN : SB_LINEDOWN);
  int steps = std::abs(notches) * (pages ? 1 : static_cast<int>(lines));
  // Each step goes to a row boundary, so a setting of 3 lines moves by 3 rows, whatever their
  // heights.
  for (int i = 0; i < steps; ++i) OnScroll(SB_VERT, request);
}

void AdvancedTable::OnKey(int key) {
  const RECT client = ClientRect();
  std::optional<GridCell> target =
      GridKeyTarget(key, GetKeyState(VK_CONTROL) < 0, GridCell{currentRow_, currentColumn_}, RowCount(), ColumnCount(),
                    layout_.rows.fixed, layout_.columns.fixed, layout_.FullyVisibleRows(client.bottom));
  if (!target) return;
  SetCurrentCell(target->row, target->column);
  ScrollTo(layout_.columns.ScrollShowing(target->column, client.right),
           layout_.rows.ScrollShowing(target->row, client.bottom));
}

LRESULT AdvancedTable::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      SetHandle(hwnd);
      break;
    case WM_CREATE:
      ReopenTheme();
      break;
    case WM_DESTROY:
      theme_.reset();
      buffer_.Reset();
      break;
    case WM_NCDESTROY:
      SetHandle(nullptr);
      break;
    case WM_PAINT:
      OnPaint();
      return 0;
    case WM_PRINTCLIENT:
      Paint(reinterpret_cast<HDC>(wParam), ClientRect(), ClientRect());
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      // The kept picture is in the old font: the next paint, whenever it comes, draws every cell.
      buffer_.Reset();
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateCell(currentRow_, currentColumn_);
      return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      ReopenTheme();
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      GridCell hit = layout_.HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (hit.row >= 0) SetCurrentCell(hit.row, hit.column);
      SetFocus(hwnd);
      return 0;
    }
    case WM_KEYDOWN:
      OnKey(static_cast<int>(wParam));
      return 0;
    case WM_HSCROLL:
      OnScroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_VSCROLL:
      OnScroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Any kind other than 1 returns false before SetCell is reached, so neither the cell nor the
// revision changes.
bool GridSetData(AdvancedTable& table, int row, int column, int kind, const GbkText& text) {
  return kind == 1 && table.SetCell(row, column, text);
}
GbkText GridGetData(AdvancedTable& table, int row, int column) { return table.Cell(row, column); }
bool GridSetColumnWidth(AdvancedTable& table, int column, int width) { return table.SetColumnWidth(column, width); }
int GridCurrentRow(AdvancedTable& table) { return table.CurrentRow(); }

}  // namespace platform
