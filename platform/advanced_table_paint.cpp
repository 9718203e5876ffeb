// How the advanced table draws itself: header cells in the visual style or as raised buttons, grid
// lines, the current cell, the texts.
#include <vssym32.h>

#include <algorithm>

#include "platform/advanced_table.h"

namespace platform {

namespace {

constexpr int kTextPadding = 4;  // at 96 DPI
// DT_VCENTER only works together with DT_SINGLELINE; DT_NOPREFIX draws an ampersand as it stands
// instead of underlining the next character.
constexpr UINT kTextFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// Mixes channel by channel in integers, so fractions are cut off: 255 and 160 at 1:1 give 415 / 2
// = 207. The parts must not add up to zero.
COLORREF Blend(COLORREF a, COLORREF b, int aParts, int bParts) {
  int total = aParts + bParts;
  return RGB((GetRValue(a) * aParts + GetRValue(b) * bParts) / total,
             (GetGValue(a) * aParts + GetGValue(b) * bParts) / total,
             (GetBValue(a) * aParts + GetBValue(b) * bParts) / total);
}

// Through the DC's own brush: no brush is made and deleted for every line of every cell.
void FillColour(HDC dc, const RECT& rect, COLORREF colour) {
  const COLORREF previous = SetDCBrushColor(dc, colour);
  FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
  SetDCBrushColor(dc, previous);
}

}  // namespace

// Tests the theme by drawing one header item on a window-coloured bitmap. If the middle pixel
// still has the window colour, the theme is taken to draw nothing and an empty handle goes back,
// so PaintCell falls back to raised buttons. If the bitmap cannot be made, the theme is returned
// untested.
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
  if (!dc || !sample) return theme;
  SelectedObject selected(dc.get(), sample.get());
  RECT area{0, 0, 16, 8};
  FillRect(dc.get(), &area, GetSysColorBrush(COLOR_WINDOW));
  DrawThemeBackground(theme.get(), dc.get(), HP_HEADERITEM, HIS_NORMAL, &area, nullptr);
  if (GetPixel(dc.get(), 8, 4) == GetSysColor(COLOR_WINDOW)) theme.reset();
  return theme;
}

void AdvancedTable::ReopenTheme() {
  theme_.reset();
  theme_ = OpenHeaderTheme(Handle());
}

void AdvancedTable::OnPaint() {
  HWND hwnd = Handle();
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  const RECT client = ClientRect();
  if (client.right > 0 && client.bottom > 0) {
    // Drawn off screen first, so that a repaint does not flicker. The buffer keeps the picture of
    // the last paint, so only the cells that need it are drawn again: one fill writes a dozen cells.
    bool made = false;
    if (HDC buffer = buffer_.Prepare(dc, client.right, client.bottom, &made)) {
      Paint(buffer, client, made ? client : ps.rcPaint);
      BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
             ps.rcPaint.bottom - ps.rcPaint.top, buffer, ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
    } else {
      Paint(dc, client, ps.rcPaint);
    }
  }
  EndPaint(hwnd, &ps);
}

void AdvancedTable::Paint(HDC dc, const RECT& client, const RECT& area) const {
  RECT blank{};
  if (!IntersectRect(&blank, &area, &client)) return;
  FillRect(dc, &blank, GetSysColorBrush(COLOR_WINDOW));
  SelectedObject font(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  const bool focused = GetFocus() == Handle();
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < ColumnCount(); ++c) {
      const RECT shown = ToRect(layout_.ShownPart(r, c));
      RECT visible{}, reached{};
      if (!IntersectRect(&visible, &shown, &client) || !IntersectRect(&reached, &visible, &area)) continue;
      int saved = SaveDC(dc);
      IntersectClipRect(dc, visible.left, visible.top, visible.right, visible.bottom);
      PaintCell(dc, r, c, ToRect(layout_.CellRect(r, c)), focused);
      RestoreDC(dc, saved);
    }
  }
}

// Paints in layers, each over the one before: header background, grid lines, current-cell fill,
// text, focus rectangle. The text colour is settled on the way, and the last assignment wins.
void AdvancedTable::PaintCell(HDC dc, int row, int column, const RECT& cell, bool focused) const {
  HTHEME theme = theme_.get();
  const bool header = row < layout_.rows.fixed || column < layout_.columns.fixed;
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
  // Raised header buttons bring their own edges. A themed header covers the whole cell, so its
  // lines must come after the background.
  if (!header || theme) {
    COLORREF line = Blend(GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_BTNSHADOW), 1, 1);
    FillColour(dc, RECT{cell.right - 1, cell.top, cell.right, cell.bottom}, line);
    FillColour(dc, RECT{cell.left, cell.bottom - 1, cell.right, cell.bottom}, line);
  }
  if (current) {
    if (focused) {
      FillRect(dc, &inner, GetSysColorBrush(COLOR_HIGHLIGHT));
      text = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
      // One part highlight to two parts window: a channel of 0 against 255 becomes 510 / 3 = 170.
      FillColour(dc, inner, Blend(GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_WINDOW), 1, 2));
      text = GetSysColor(COLOR_WINDOWTEXT);
    }
  }
  // Comes after the current-cell colours so that a disabled table shows grey text there too.
  if (!IsWindowEnabled(Handle())) text = GetSysColor(COLOR_GRAYTEXT);
  const GbkText& content = CellText(row, column);
  if (!content.empty()) {
    SetTextColor(dc, text);
    RECT area{inner.left + Scaled(kTextPadding), inner.top, inner.right - 1, inner.bottom};
    DrawTextA(dc, content.c_str(), static_cast<int>(content.size()), &area, kTextFormat);
  }
  // DrawFocusRect inverts pixels, so it has to follow the fill and the text.
  if (current && focused) DrawFocusRect(dc, &inner);
}

}  // namespace platform
