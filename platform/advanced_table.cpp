/*
 * Implements a window that draws a grid of text cells whose leading rows and columns stay in place
 * while the rest scroll beneath them. Proc ties the window to its object and passes messages to
 * OnMessage, which sends them on to painting, scrolling, key or mouse handling. Painting, hit
 * testing and scrolling all work from the same pixel sizes and scroll offsets, so a change of
 * sizes has to be followed by UpdateScrollBars, which brings the offsets back into range. Scroll
 * bar, wheel and keyboard movement meet in ScrollTo, where positions are clamped, so its callers
 * may ask for positions beyond either end.
 */
#include "platform/advanced_table.h"

#include <vssym32.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "platform/window.h"

namespace platform {

namespace {

constexpr const char* kTableClass = "OzmerithTable";
constexpr int kTextPadding = 4;  // at 96 DPI
// DT_VCENTER takes effect only together with DT_SINGLELINE, and DT_NOPREFIX keeps an ampersand in
// a cell's text from turning into an underline.
constexpr UINT kTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Adds the half-open range [from, to), so Sum(sizes, 0, fixed) is the extent of the fixed cells.
// Both bounds must lie within the vector, as nothing is checked here.
int Sum(const std::vector<int>& sizes, int from, int to) {
  return std::accumulate(sizes.begin() + from, sizes.begin() + to, 0);
}

// Leading edge of cell `index` on one axis, in client coordinates: fixed cells stay, the rest scroll.
int EdgeOf(const std::vector<int>& sizes, int fixed, int scroll, int index) {
  // With sizes 30, 50, 50, one fixed cell and a scroll of 20, cell 0 starts at 0 and cell 2 at 80
  // - 20 = 60.
  return Sum(sizes, 0, index) - (index >= fixed ? scroll : 0);
}

// The cell of one axis under a client coordinate, -1 for none; the fixed cells cover what scrolls beneath them.
int IndexAt(const std::vector<int>& sizes, int fixed, int scroll, int position) {
  if (position < 0) return -1;
  const int count = static_cast<int>(sizes.size());
  int edge = 0;
  // Fixed cells are tried first, so they win where a scrolled cell lies under them. With sizes 30,
  // 50, 50, one fixed cell and a scroll of 20, cell 1 spans 10 to 60, yet position 25 gives cell 0
  // and position 35 gives cell 1.
  for (int i = 0; i < fixed; ++i) {
    if (position < edge + sizes[i]) return i;
    edge += sizes[i];
  }
  edge -= scroll;
  for (int i = fixed; i < count; ++i) {
    // The half-open test gives a shared edge to the later cell and never matches a cell of size 0.
    if (position >= edge && position < edge + sizes[i]) return i;
    edge += sizes[i];
  }
  return -1;
}

// How far the scrolling part of an axis can move in a client extent of `view` pixels.
int MaxScroll(const std::vector<int>& sizes, int fixed, int view) {
  int fixedExtent = Sum(sizes, 0, fixed);
  int content = Sum(sizes, fixed, static_cast<int>(sizes.size()));
  // With sizes 30, 50, 50, one fixed cell and a view of 90, the scrolling content of 100 has 60
  // pixels to show in, so it can move by 40. A view smaller than the fixed cells counts as no room
  // at all.
  return std::max(0, content - std::max(0, view - fixedExtent));
}

// The next cell boundary of the scrolling part after (direction > 0) or before the position.
int StepToBoundary(const std::vector<int>& sizes, int fixed, int position, int direction) {
  // Boundaries are measured from the first scrolling cell, the same origin as the scroll offsets:
  // sizes 50 and 50 after the fixed cells give 0, 50, 100.
  std::vector<int> edges{0};
  for (std::size_t i = static_cast<std::size_t>(fixed); i < sizes.size(); ++i) edges.push_back(edges.back() + sizes[i]);
  if (direction > 0) {
    // upper_bound finds an edge strictly beyond the position, so a step from 50 goes on to 100,
    // and cells of size 0 cannot hold it in place. The result may exceed the largest scroll;
    // ScrollTo clamps it.
    auto next = std::upper_bound(edges.begin(), edges.end(), position);
    return next == edges.end() ? edges.back() : *next;
  }
  // The edge before the first one not below the position is strictly smaller: from 20 or from 50
  // the step goes back to 0.
  auto at = std::lower_bound(edges.begin(), edges.end(), position);
  return at == edges.begin() ? 0 : *(at - 1);
}

// Weighted mean of each colour channel, rounded down; the parts must not add up to 0. Channel
// values 0 and 255 with parts 1 and 2 give 510 / 3 = 170.
COLORREF Blend(COLORREF a, COLORREF b, int aParts, int bParts) {
  int total = aParts + bParts;
  return RGB((GetRValue(a) * aParts + GetRValue(b) * bParts) / total,
             (GetGValue(a) * aParts + GetGValue(b) * bParts) / total,
             (GetBValue(a) * aParts + GetBValue(b) * bParts) / total);
}

void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  GdiObject brush(CreateSolidBrush(colour));
  FillRect(dc, &rect, static_cast<HBRUSH>(brush.get()));
}

}  // namespace

// Decides by experiment whether the header style can be told from the data cells: it draws one
// header item over the window colour in a small bitmap and looks at the middle pixel.
ThemeData OpenHeaderTheme(HWND hwnd) {
  if (!IsAppThemed()) return ThemeData();
  ThemeData theme(OpenThemeData(hwnd, L"HEADER"));
  if (!theme) return theme;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = 16;
  info.bmiHeader.biHeight = 8;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  MemoryDc dc(CreateCompatibleDC(nullptr));
  GdiObject sample(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // Without a bitmap to test on, the theme is returned untested.
  if (!dc || !sample) return theme;
  SelectedObject selected(dc.get(), sample.get());
  RECT area{0, 0, 16, 8};
  // The window colour goes down first, so a style that paints nothing in the middle is recognised
  // as well as one that paints in that colour.
  FillRect(dc.get(), &area, GetSysColorBrush(COLOR_WINDOW));
  DrawThemeBackground(theme.get(), dc.get(), HP_HEADERITEM, HIS_NORMAL, &area, nullptr);
  if (GetPixel(dc.get(), 8, 4) == GetSysColor(COLOR_WINDOW)) theme.reset();
  return theme;
}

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

// The end is brought into view first and the start second, so the start wins when both cannot fit.
// In a view of 100 at position 0, the span 120 to 140 gives 40, while the span 50 to 200 gives
// first 100, then 50.
int ScrollToShow(int position, int start, int end, int view) {
  if (end - position > view) position = end - view;
  if (start < position) position = start;
  return position;
}

// Members are initialised in the order of their declaration, so the row and column counts, raised
// to at least 0, are ready when they bound the fixed counts and size the vectors. The pixel sizes
// hold the unscaled values until Create calls ApplyScale.
AdvancedTable::AdvancedTable(Window& owner, const ControlData& data, const HandlerSlots& handlers)
    : Unit(owner, data, handlers),
      rows_(std::max(0, data.grid.rows)),
      columns_(std::max(0, data.grid.columns)),
      fixedRows_(std::clamp(data.grid.fixedRows, 0, rows_)),
      fixedColumns_(std::clamp(data.grid.fixedColumns, 0, columns_)),
      cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_)),
      givenWidths_(static_cast<std::size_t>(columns_), GivenSize{data.grid.columnWidth, kDesignDpi}),
      givenHeights_(static_cast<std::size_t>(rows_), GivenSize{data.grid.rowHeight, kDesignDpi}),
      columnWidths_(static_cast<std::size_t>(columns_), data.grid.columnWidth),
      rowHeights_(static_cast<std::size_t>(rows_), data.grid.rowHeight) {}

// Works from the sizes as given, not from the current pixels, so rounding does not build up over
// repeated DPI changes.
void AdvancedTable::ApplyScale() {
  const int dpi = Owner().Dpi();
  for (int c = 0; c < columns_; ++c) columnWidths_[c] = ScaleForDpi(givenWidths_[c].value, dpi, givenWidths_[c].dpi);
  for (int r = 0; r < rows_; ++r) rowHeights_[r] = ScaleForDpi(givenHeights_[r].value, dpi, givenHeights_[r].dpi);
}

void AdvancedTable::Create(HWND parent) {
  WNDCLASSA wc{};
  // The window class is shared by all tables of the process, so it is registered just when it is
  // not there yet.
  if (!GetClassInfoA(GetModuleHandleA(nullptr), kTableClass, &wc)) {
    // Without CS_DBLCLKS the window would get no WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kTableClass;
    RegisterClassA(&wc);
  }
  // The sizes must be in pixels before the window exists, because WM_SIZE arrives during creation
  // and measures them.
  ApplyScale();
  DWORD style = WS_CHILD | (data_.visible ? WS_VISIBLE : 0) | (data_.disabled ? WS_DISABLED : 0) |
                (data_.tabStop ? WS_TABSTOP : 0) | (data_.grid.border ? WS_BORDER : 0);
  const Place place = ScaledPlace();
  // The object travels as the creation parameter; Proc stores it and sets the handle at
  // WM_NCCREATE. That is why the return value is not needed and Handle() tells whether creation
  // worked.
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
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
  // Cells are stored row after row: in a table of 4 columns, row 2, column 1 is element 9.
  return cells_[static_cast<std::size_t>(row) * columns_ + column];
}

// False, with nothing counted, for a cell outside the table. Otherwise the revision goes up even
// when the text is the same, since it counts writes, while the repaint is left out in that case.
bool AdvancedTable::SetCell(int row, int column, const GbkText& text) {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return false;
  GbkText& cell = cells_[static_cast<std::size_t>(row) * columns_ + column];
  ++revision_;
  if (cell != text) {
    cell = text;
    InvalidateCell(row, column);
  }
  return true;
}

int AdvancedTable::ColumnWidth(int column) const {
  return column >= 0 && column < columns_ ? columnWidths_[static_cast<std::size_t>(column)] : 0;
}

bool AdvancedTable::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= columns_ || width < 0) return false;
  // Keeping the current DPI beside the width lets ApplyScale convert it later. A width set before
  // the window exists also survives, because Create computes the pixels from this entry.
  givenWidths_[static_cast<std::size_t>(column)] = GivenSize{width, Owner().Dpi()};
  columnWidths_[static_cast<std::size_t>(column)] = width;
  if (Handle()) {
    UpdateScrollBars();
    // Columns to the right move as well, so the whole client area is repainted, not one column.
    InvalidateRect(Handle(), nullptr, FALSE);
  }
  return true;
}

int AdvancedTable::RowHeight(int row) const {
  return row >= 0 && row < rows_ ? rowHeights_[static_cast<std::size_t>(row)] : 0;
}

// Changes the mark alone and does not scroll; OnKey calls ScrollIntoView afterwards.
void AdvancedTable::SetCurrentCell(int row, int column) {
  bool clear = row == -1 && column == -1;
  if (!clear && (row < 0 || row >= rows_ || column < 0 || column >= columns_)) return;
  if (row == currentRow_ && column == currentColumn_) return;
  // The old cell is invalidated before the fields change and the new one after, so both lose or
  // gain the highlight. For -1 InvalidateCell does nothing.
  InvalidateCell(currentRow_, currentColumn_);
  currentRow_ = row;
  currentColumn_ = column;
  InvalidateCell(currentRow_, currentColumn_);
}

// The rectangle is not clipped: a scrolled cell may lie partly or wholly under the fixed cells or
// outside the client area. Outside the table it is empty.
RECT AdvancedTable::CellRect(int row, int column) const {
  if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return RECT{};
  RECT r;
  r.left = EdgeOf(columnWidths_, fixedColumns_, scrollX_, column);
  r.top = EdgeOf(rowHeights_, fixedRows_, scrollY_, row);
  r.right = r.left + columnWidths_[static_cast<std::size_t>(column)];
  r.bottom = r.top + rowHeights_[static_cast<std::size_t>(row)];
  return r;
}

GridCell AdvancedTable::HitTest(int x, int y) const {
  int row = IndexAt(rowHeights_, fixedRows_, scrollY_, y);
  int column = IndexAt(columnWidths_, fixedColumns_, scrollX_, x);
  // A point beyond the last row or column gives -1 for both, so callers can test the row alone.
  if (row < 0 || column < 0) return GridCell{-1, -1};
  return GridCell{row, column};
}

void AdvancedTable::InvalidateCell(int row, int column) {
  if (!Handle() || row < 0 || column < 0) return;
  RECT r = CellRect(row, column);
  InvalidateRect(Handle(), &r, FALSE);
}

// Decides which bars are needed, brings the scroll offsets into the new range and repaints. Call
// it after any change of cell sizes or client size.
void AdvancedTable::UpdateScrollBars() {
  // Showing or hiding a bar changes the client size and sends WM_SIZE, which calls this method
  // again; the flag stops that nested call.
  if (!Handle() || updatingScrollBars_) return;
  updatingScrollBars_ = true;
  HWND hwnd = Handle();
  RECT client{};
  GetClientRect(hwnd, &client);
  LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  const int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
  // The area the bars may take from, as if neither were shown.
  int width = client.right + ((style & WS_VSCROLL) ? barWidth : 0);
  int height = client.bottom + ((style & WS_HSCROLL) ? barHeight : 0);
  int totalWidth = Sum(columnWidths_, 0, columns_), totalHeight = Sum(rowHeights_, 0, rows_);
  bool horizontal = totalWidth > width, vertical = totalHeight > height;
  // A bar takes room from the other axis and can make the second bar necessary. With an area of
  // 300 by 200, bars of 17 and content of 290 by 250, the vertical bar leaves a width of 283, so
  // the horizontal one is needed too.
  if (vertical && !horizontal) horizontal = totalWidth > width - barWidth;
  if (horizontal && !vertical) vertical = totalHeight > height - barHeight;
  int viewWidth = width - (vertical ? barWidth : 0), viewHeight = height - (horizontal ? barHeight : 0);

  auto apply = [hwnd](int bar, bool shown, const std::vector<int>& sizes, int fixed, int view, int& scroll) {
    int fixedExtent = Sum(sizes, 0, fixed);
    int content = Sum(sizes, fixed, static_cast<int>(sizes.size()));
    int page = std::max(0, view - fixedExtent);
    // An axis without a bar goes back to 0, otherwise cells could stay scrolled away with no bar
    // to bring them back.
    scroll = shown ? std::clamp(scroll, 0, MaxScroll(sizes, fixed, view)) : 0;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // The range includes its last value, and the bar stops at nMax - nPage + 1. Content of 100
    // with a page of 60 gives 99 - 60 + 1 = 40, the same limit as MaxScroll.
    info.nMax = shown ? content - 1 : 0;
    info.nPage = shown ? static_cast<UINT>(page) : 0;
    info.nPos = scroll;
    SetScrollInfo(hwnd, bar, &info, TRUE);
    ShowScrollBar(hwnd, bar, shown);
  };
  apply(SB_HORZ, horizontal, columnWidths_, fixedColumns_, viewWidth, scrollX_);
  apply(SB_VERT, vertical, rowHeights_, fixedRows_, viewHeight, scrollY_);
  InvalidateRect(hwnd, nullptr, FALSE);
  updatingScrollBars_ = false;
}

// The one place where a requested position is limited, stored, shown on the bars and repainted. A
// request that changes nothing after clamping ends early and causes no repaint.
void AdvancedTable::ScrollTo(int x, int y) {
  RECT client{};
  GetClientRect(Handle(), &client);
  x = std::clamp(x, 0, MaxScroll(columnWidths_, fixedColumns_, client.right));
  y = std::clamp(y, 0, MaxScroll(rowHeights_, fixedRows_, client.bottom));
  if (x == scrollX_ && y == scrollY_) return;
  scrollX_ = x;
  scrollY_ = y;
  SetScrollPos(Handle(), SB_HORZ, x, TRUE);
  SetScrollPos(Handle(), SB_VERT, y, TRUE);
  InvalidateRect(Handle(), nullptr, FALSE);
}

void AdvancedTable::OnScroll(int bar, int request) {
  bool vertical = bar == SB_VERT;
  const std::vector<int>& sizes = vertical ? rowHeights_ : columnWidths_;
  int fixed = vertical ? fixedRows_ : fixedColumns_;
  int position = vertical ? scrollY_ : scrollX_;
  RECT client{};
  GetClientRect(Handle(), &client);
  // A page is the view without the fixed cells, and at least 1 pixel, so paging still moves when
  // the fixed cells fill the view.
  int page = std::max(1, static_cast<int>(vertical ? client.bottom : client.right) - Sum(sizes, 0, fixed));
  switch (request) {
    case SB_LINEUP: position = StepToBoundary(sizes, fixed, position, -1); break;
    case SB_LINEDOWN: position = StepToBoundary(sizes, fixed, position, 1); break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_TOP: position = 0; break;
    // The sum of all sizes is at or beyond the furthest position; ScrollTo cuts it back to the
    // real end.
    case SB_BOTTOM: position = Sum(sizes, 0, static_cast<int>(sizes.size())); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The scroll message carries just 16 bits of the thumb position, so the full 32-bit value is
      // read from the bar.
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
    ScrollTo(scrollX_, position);
  } else {
    ScrollTo(position, scrollY_);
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

// Counts the scrolling rows that lie wholly between the fixed rows and the bottom of the client
// area; OnKey uses it as the length of a page.
int AdvancedTable::FullyVisibleRows() const {
  RECT client{};
  GetClientRect(Handle(), &client);
  int fixedBottom = Sum(rowHeights_, 0, fixedRows_), count = 0;
  for (int row = fixedRows_; row < rows_; ++row) {
    RECT cell = CellRect(row, 0);
    if (cell.top >= fixedBottom && cell.bottom <= client.bottom) ++count;
  }
  return count;
}

void AdvancedTable::ScrollIntoView(int row, int column) {
  RECT client{};
  GetClientRect(Handle(), &client);
  int x = scrollX_, y = scrollY_;
  // Fixed rows are not moved by scrolling, so for them the vertical position stays as it is; the
  // columns below follow the same rule.
  if (row >= fixedRows_) {
    // Measured from the first scrolling row, to match scrollY_, and compared with the view left
    // over below the fixed rows.
    int start = Sum(rowHeights_, fixedRows_, row);
    y = ScrollToShow(y, start, start + RowHeight(row), std::max(0, static_cast<int>(client.bottom) - Sum(rowHeights_, 0, fixedRows_)));
  }
  if (column >= fixedColumns_) {
    int start = Sum(columnWidths_, fixedColumns_, column);
    x = ScrollToShow(x, start, start + ColumnWidth(column),
                     std::max(0, static_cast<int>(client.right) - Sum(columnWidths_, 0, fixedColumns_)));
  }
  ScrollTo(x, y);
}

void AdvancedTable::OnKey(int key) {
  std::optional<GridCell> target = GridKeyTarget(key, GetKeyState(VK_CONTROL) < 0, GridCell{currentRow_, currentColumn_},
                                                 rows_, columns_, fixedRows_, fixedColumns_, FullyVisibleRows());
  if (!target) return;
  SetCurrentCell(target->row, target->column);
  ScrollIntoView(target->row, target->column);
}

void AdvancedTable::Paint(HDC dc, const RECT& client) const {
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  // Opened anew for each paint, so a change of visual style needs nothing more than a repaint.
  ThemeData theme = OpenHeaderTheme(Handle());
  SelectedObject font(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const bool focused = GetFocus() == Handle();
  const int fixedRight = Sum(columnWidths_, 0, fixedColumns_), fixedBottom = Sum(rowHeights_, 0, fixedRows_);
  // The edges are worked out once per column and row, as EdgeOf adds up all earlier sizes and
  // would be costly for every cell.
  std::vector<int> lefts(static_cast<std::size_t>(columns_)), tops(static_cast<std::size_t>(rows_));
  for (int c = 0; c < columns_; ++c) lefts[c] = EdgeOf(columnWidths_, fixedColumns_, scrollX_, c);
  for (int r = 0; r < rows_; ++r) tops[r] = EdgeOf(rowHeights_, fixedRows_, scrollY_, r);
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_; ++c) {
      RECT cell{lefts[c], tops[r], lefts[c] + columnWidths_[c], tops[r] + rowHeights_[r]};
      // Scrolled cells end where the fixed ones begin.
      RECT shown = cell;
      // With fixed rows ending at 20, a row scrolled to 10 to 30 is shown from 20 on. PaintCell
      // still gets the full rectangle, so the text keeps its place and the clip cuts it off.
      if (r >= fixedRows_) shown.top = std::max(shown.top, static_cast<LONG>(fixedBottom));
      if (c >= fixedColumns_) shown.left = std::max(shown.left, static_cast<LONG>(fixedRight));
      RECT visible{};
      if (!IntersectRect(&visible, &shown, &client)) continue;
      // IntersectClipRect can only shrink the clip area, so it is restored after each cell;
      // otherwise the next cell would be clipped to this one.
      int saved = SaveDC(dc);
      IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
      PaintCell(dc, theme.get(), r, c, cell, focused);
      RestoreDC(dc, saved);
    }
  }
}

// Layers are drawn from the bottom up: header background, grid lines, highlight of the current
// cell, text, focus rectangle. A plain data cell relies on the window colour Paint has already
// filled in.
void AdvancedTable::PaintCell(HDC dc, HTHEME theme, int row, int column, const RECT& cell, bool focused) const {
  const bool header = row < fixedRows_ || column < fixedColumns_;
  const bool current = row == currentRow_ && column == currentColumn_;
  // The last pixel column and row of every cell are its grid lines.
  const RECT inner{cell.left, cell.top, cell.right - 1, cell.bottom - 1};
  COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  if (header) {
    text = GetSysColor(COLOR_BTNTEXT);
    if (theme) {
      DrawThemeBackground(theme, dc, HP_HEADERITEM, HIS_NORMAL, &cell, nullptr);
      COLORREF themed = 0;
      if (SUCCEEDED(GetThemeColor(theme, HP_HEADERITEM, HIS_NORMAL, TMT_TEXTCOLOR, &themed))) text = themed;
    } else {
      RECT edge = cell;
      FillRect(dc, &edge, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    }
  }
  // The classic raised edge separates header cells by itself, so they get no grid lines.
  if (!header || theme) {
    COLORREF line = Blend(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNSHADOW), 1, 1);
    FillColour(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, line);
    FillColour(dc, RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, line);
  }
  if (current) {
    if (focused) {
      // Fills the inner rectangle, which leaves the grid lines visible around the current cell.
      FillRect(dc, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
      FillColour(dc, inner, Blend(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 1, 2));
      text = GetSysColor(COLOR_WINDOWTEXT);
    }
  }
  // Comes after the highlight so that the grey of a disabled control replaces any text colour
  // chosen above.
  if (!IsWindowEnabled(Handle())) text = GetSysColor(COLOR_GRAYTEXT);
  const GbkText& content = cells_[static_cast<std::size_t>(row) * columns_ + column];
  if (!content.empty()) {
    SetTextColor(dc, text);
    RECT area{inner.left + Scaled(kTextPadding), inner.top, inner.right - 1, inner.bottom};
    DrawTextA(dc, content.c_str(), static_cast<int>(content.size()), &area, kTextFormat);
  }
  // DrawFocusRect inverts what is beneath it, so it must come after the fill and the text.
  if (current && focused) DrawFocusRect(dc, &inner);
}

// Messages that arrive before WM_NCCREATE, or after WM_NCDESTROY has cut the link, find no object
// and get the default handling.
LRESULT CALLBACK AdvancedTable::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* created = static_cast<AdvancedTable*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    created->SetHandle(hwnd);
  }
  auto* self = reinterpret_cast<AdvancedTable*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (message == WM_NCDESTROY && self) {
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->SetHandle(nullptr);
    self = nullptr;
  }
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

LRESULT AdvancedTable::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = Handle();
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client{};
      GetClientRect(hwnd, &client);
      if (client.right > 0 && client.bottom > 0) {
        // Drawn off screen first, so that a repaint does not flicker.
        MemoryDc memory(CreateCompatibleDC(dc));
        // Made from the window's DC, since a new memory DC holds a monochrome bitmap and would
        // give a bitmap without colours.
        GdiObject bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
        if (memory && bitmap) {
          SelectedObject selected(memory.get(), bitmap.get());
          Paint(memory.get(), client);
          BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, memory.get(), ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
        } else {
          // When the memory bitmap cannot be had, the table is drawn directly, with possible
          // flicker but complete.
          Paint(dc, client);
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client{};
      GetClientRect(hwnd, &client);
      Paint(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the background as erased, because Paint fills the whole client area itself.
      return 1;
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE:
      // Without this a dialog would use the arrow keys to move the focus between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SIZE:
      UpdateScrollBars();
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      // The current cell is highlighted differently with and without the focus, so it alone is
      // redrawn.
      InvalidateCell(currentRow_, currentColumn_);
      return 0;
    case WM_ENABLE:
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
      InvalidateRect(hwnd, nullptr, FALSE);
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      GridCell hit = HitTest(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      // A click beside the cells keeps the current cell but still takes the focus.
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
