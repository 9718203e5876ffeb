/*
 * Measures the live main window and compares it with the layout, text room, fonts and pictures
 * expected at a given DPI. The window and its controls must already exist, since the checks read
 * their handles. ExpectedLayout computes the rectangles that ExpectPlacements compares with the
 * real ones; the other checks stand alone. Functions named Expect record failures themselves,
 * while TableSizesAtScale returns its result for the caller to assert.
 */
#include "tests/app/main_window/layout_checks.h"

#include <commctrl.h>

#include "app/shared/controls.h"
#include "platform/dpi.h"
#include "platform/handles.h"
#include "tests/support/win_test.h"

using testing_support::Utf8;

namespace layout_checks {

namespace {

HFONT FontOf(HWND control) { return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)); }

SIZE TextExtent(HWND control, const std::string& text) {
  SIZE size{};
  platform::WindowDc dc(control);
  // A new device context starts with the system font, so the control's own font must be selected
  // or the extent would be that of other glyphs.
  platform::SelectedObject font(dc.get(), FontOf(control));
  GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

testing::AssertionResult Fits(const std::string& text, SIZE extent, int roomWidth, int roomHeight) {
  if (extent.cx <= roomWidth && extent.cy <= roomHeight) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << Utf8(text) << "\" measures " << extent.cx << " x " << extent.cy
                                     << " in a room of " << roomWidth << " x " << roomHeight;
}

int ClientWidth(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r.right;
}

int ClientHeight(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r.bottom;
}

}  // namespace

RECT RectInClient(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // A RECT is passed as two points, its top-left and bottom-right corners, and both move from
  // screen to parent coordinates.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// W and H are the client size in real pixels and are not scaled. The other terms are scaled one by
// one and then added, because scaling their sum could round differently. With W = 800 at 96 DPI
// the edit box is 800 - 372 - 56 - 15 - 40 = 317 wide, the button spans 755 to 795, and the tree
// starts at 287 and ends at 287 + 512 = 799.
std::vector<Placement> ExpectedLayout(int W, int H, int dpi) {
  auto s = [dpi](int value) { return platform::ScaleForDpi(value, dpi); };
  // At 96 DPI: the edit box from 433 and W - 483 wide, the button at W - 45, the table's top 48
  // and height H - 40, the tree from 287, W - 288 wide.
  const int tableTop = s(8) + s(30) + s(10);
  return {
      {"图片框1", 图片框1().Handle(), s(6), s(8), s(30), s(30)},
      {"工具条1", 工具条1().Handle(), s(47), s(9), s(312), s(24)},
      {"标签1", 标签1().Handle(), s(372), s(12), s(56), s(24)},
      {"编辑框1", 编辑框1().Handle(), s(372) + s(56) + s(5), s(14), W - s(372) - s(56) - s(15) - s(40), s(20)},
      {"按钮_查找", 按钮_查找().Handle(), W - s(15) - s(40) + s(5) + s(5), s(12), s(40), s(24)},
      // The table's height subtracts the finder and 10, not its own top: it overhangs by 8.
      {"高级表格1", 高级表格1().Handle(), s(2), tableTop, s(283), H - s(30) - s(10)},
      {"树型框1", 树型框1().Handle(), s(2) + s(283) + s(2), tableTop, W - s(5) - s(283), H - tableTop},
  };
}

void ExpectPlacements(const std::vector<Placement>& placements) {
  for (const Placement& p : placements) {
    // Names the control in each failure; as the expectations are not fatal, one run reports every
    // misplaced control.
    SCOPED_TRACE(Utf8(p.name));
    RECT r = RectInClient(p.hwnd);
    EXPECT_EQ(r.left, p.left);
    EXPECT_EQ(r.top, p.top);
    EXPECT_EQ(r.right - r.left, p.width);
    EXPECT_EQ(r.bottom - r.top, p.height);
  }
}

testing::AssertionResult TableSizesAtScale(int dpi) {
  auto& table = 高级表格1();
  const int rowHeight = platform::ScaleForDpi(20, dpi);
  // Indexed by column, so the table may have no more than two columns.
  const int widths[] = {platform::ScaleForDpi(120, dpi), platform::ScaleForDpi(160, dpi)};
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < table.ColumnCount(); ++column) {
      const RECT cell = table.CellRect(row, column);
      const int height = table.RowHeight(row), width = table.ColumnWidth(column);
      // Both the stored sizes and the drawn rectangle must match, so a table that knows its new
      // sizes but draws with old ones fails. The first wrong cell ends the check.
      if (height != rowHeight || width != widths[column] || cell.bottom - cell.top != rowHeight ||
          cell.right - cell.left != widths[column]) {
        return testing::AssertionFailure() << "cell (" << row << ", " << column << ") is " << width << " x " << height
                                           << ", drawn " << cell.right - cell.left << " x " << cell.bottom - cell.top
                                           << "; expected " << widths[column] << " x " << rowHeight;
      }
    }
  }
  return testing::AssertionSuccess();
}

void ExpectTextsFit(int dpi) {
  auto s = [dpi](int value) { return platform::ScaleForDpi(value, dpi); };
  {
    HWND label = 标签1().Handle();
    const std::string caption = 标签1().Caption();
    EXPECT_TRUE(Fits(caption, TextExtent(label, caption), ClientWidth(label), ClientHeight(label)));
  }
  {
    // A push button draws its raised edge and focus rectangle inside its client area.
    HWND button = 按钮_查找().Handle();
    const std::string caption = 按钮_查找().Caption();
    // The margins are taken from both sides: at 96 DPI the text has 6 pixels less in width and 4
    // less in height than the client area.
    EXPECT_TRUE(Fits(caption, TextExtent(button, caption), ClientWidth(button) - 2 * s(3), ClientHeight(button) - 2 * s(2)));
  }
  {
    HWND edit = 编辑框1().Handle();
    // A fixed sample is measured, so the result does not depend on what the edit box holds at the
    // moment.
    EXPECT_TRUE(Fits("line of the search box", TextExtent(edit, "查找"), ClientWidth(edit), ClientHeight(edit)));
  }
  HWND toolbar = 工具条1().Handle();
  for (int i = 0; i < 工具条1().ButtonCount(); ++i) {
    TBBUTTON button{};
    // The button is fetched by index to learn its command id, which the text message needs. That
    // message takes no buffer length, so captions must stay under 64 bytes.
    SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    char text[64] = {};
    SendMessageA(toolbar, TB_GETBUTTONTEXTA, button.idCommand, reinterpret_cast<LPARAM>(text));
    SCOPED_TRACE(Utf8(text));
    const RECT r = 工具条1().ButtonRect(i);
    RECT arrow{};
    // The drop-down arrow is a part of the button of its own; the text has the rest.
    if (!SendMessageA(toolbar, TB_GETITEMDROPDOWNRECT, i, reinterpret_cast<LPARAM>(&arrow))) arrow = RECT{};
    EXPECT_TRUE(Fits(text, TextExtent(toolbar, text), (r.right - r.left) - (arrow.right - arrow.left), r.bottom - r.top));
    EXPECT_LE(r.right, ClientWidth(toolbar)) << "the button ends beyond the toolbar";
    EXPECT_LE(r.bottom, ClientHeight(toolbar)) << "the button ends below the toolbar";
  }
  auto& table = 高级表格1();
  HWND grid = table.Handle();
  // A cell's text starts 4 pixels (at 96 DPI) in and ends before its grid line and one pixel more.
  auto checkCell = [&](int row, int column) {
    const std::string text = platform::GridGetData(table, row, column);
    const RECT cell = table.CellRect(row, column);
    // At 96 DPI a column 120 wide leaves 120 - 4 - 2 = 114 pixels for the text, and a row 20 high
    // leaves 19.
    EXPECT_TRUE(Fits(text, TextExtent(grid, text), cell.right - cell.left - s(4) - 2, cell.bottom - cell.top - 1))
        << "row " << row << ", column " << column;
  };
  // In the second column only row 0 has to fit; the first column is checked in full.
  checkCell(0, 1);
  for (int row = 0; row < table.RowCount(); ++row) checkCell(row, 0);
}

LONG FontHeight(HFONT font) {
  LOGFONTA description{};
  GetObjectA(font, sizeof(description), &description);
  // The sign is kept: a negative height measures the characters, a positive one the whole cell, so
  // a font that mixed the two up would not compare equal.
  return description.lfHeight;
}

void ExpectFontsAtScale(int dpi) {
  platform::GdiObject design(platform::CreateMessageFont(platform::kDesignDpi));
  // The expected height is scaled from the 96-DPI font instead of read from a font made at the
  // tested DPI, so the two are found independently. A design height of -12 gives -18 at 144 DPI.
  const LONG expected = platform::ScaleForDpi(FontHeight(static_cast<HFONT>(design.get())), dpi);
  for (const auto& unit : MainWindow().Units()) {
    // The finder draws no text, and the timer has no window.
    if (unit->Kind() == platform::UnitKind::PicBox || unit->Kind() == platform::UnitKind::Timer) continue;
    SCOPED_TRACE(Utf8(unit->Name()));
    EXPECT_EQ(FontHeight(FontOf(unit->Handle())), expected);
  }
}

IconShape ShapeOf(HICON icon) {
  IconShape shape;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return shape;
  // GetIconInfo hands over new bitmaps that the caller must delete; these two objects do so on
  // return.
  platform::GdiObject colour(info.hbmColor), mask(info.hbmMask);
  BITMAP bitmap{};
  GetObjectA(info.hbmMask, sizeof(bitmap), &bitmap);
  shape.width = bitmap.bmWidth;
  // An icon without a colour bitmap keeps two masks stacked in one, so a bitmap of 32 x 64
  // describes an icon 32 high.
  shape.height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
  shape.hotX = static_cast<int>(info.xHotspot);
  shape.hotY = static_cast<int>(info.yHotspot);
  return shape;
}

void ExpectPicturesAtScale(int dpi) {
  auto s = [dpi](int value) { return platform::ScaleForDpi(value, dpi); };
  auto native = reinterpret_cast<HIMAGELIST>(SendMessageA(树型框1().Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  // Fatal, unlike the expectations below, since without an image list there is no size to read.
  ASSERT_NE(native, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(native, &cx, &cy);
  EXPECT_EQ(cx, s(16)) << "tree picture width";
  EXPECT_EQ(cy, s(16)) << "tree picture height";
  const IconShape pointer = ShapeOf(图片框1().PointerCursor());
  EXPECT_EQ(pointer.width, s(32)) << "finder cursor width";
  EXPECT_EQ(pointer.height, s(32)) << "finder cursor height";
  // The hot spot has to grow with the picture: at 192 DPI a 64-pixel cursor has it at (30, 30).
  EXPECT_EQ(pointer.hotX, s(15)) << "finder cursor hot spot";
  EXPECT_EQ(pointer.hotY, s(15)) << "finder cursor hot spot";
}

}  // namespace layout_checks
