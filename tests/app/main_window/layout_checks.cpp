#include "tests/app/main_window/layout_checks.h"

#include <commctrl.h>

#include <sstream>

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
  platform::SelectedObject font(dc.get(), FontOf(control));
  GetTextExtentPoint32A(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

testing::AssertionResult Fits(const std::string& text, SIZE extent, int roomWidth, int roomHeight) {
  if (extent.cx <= roomWidth && extent.cy <= roomHeight) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "\"" << Utf8(text) << "\" measures " << extent.cx << " x " << extent.cy
                                     << " in a room of " << roomWidth << " x " << roomHeight;
}

// Every mismatch of a check, so that the one assertion at the caller reports them all.
class Mismatches {
 public:
  template <typename Actual, typename Expected>
  void Compare(const std::string& what, const Actual& actual, const Expected& expected) {
    if (actual != expected) Add() << what << " is " << actual << ", expected " << expected;
  }
  void Check(const testing::AssertionResult& result, const std::string& what) {
    if (!result) Add() << what << ": " << result.message();
  }
  std::ostream& Add() {
    ++count_;
    return report_ << "\n  ";
  }
  testing::AssertionResult Result() const {
    if (count_ == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << count_ << " mismatches:" << report_.str();
  }

 private:
  int count_ = 0;
  std::ostringstream report_;
};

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
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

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

testing::AssertionResult PlacedAsExpected(const std::vector<Placement>& placements) {
  Mismatches mismatches;
  for (const Placement& p : placements) {
    const std::string name = Utf8(p.name);
    RECT r = RectInClient(p.hwnd);
    mismatches.Compare(name + " left", r.left, p.left);
    mismatches.Compare(name + " top", r.top, p.top);
    mismatches.Compare(name + " width", r.right - r.left, p.width);
    mismatches.Compare(name + " height", r.bottom - r.top, p.height);
  }
  return mismatches.Result();
}

testing::AssertionResult TableSizesAtScale(int dpi) {
  auto& table = 高级表格1();
  const int rowHeight = platform::ScaleForDpi(20, dpi);
  const int widths[] = {platform::ScaleForDpi(120, dpi), platform::ScaleForDpi(160, dpi)};
  for (int row = 0; row < table.RowCount(); ++row) {
    for (int column = 0; column < table.ColumnCount(); ++column) {
      const RECT cell = table.CellRect(row, column);
      const int height = table.RowHeight(row), width = table.ColumnWidth(column);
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

testing::AssertionResult TextsFit(int dpi) {
  auto s = [dpi](int value) { return platform::ScaleForDpi(value, dpi); };
  Mismatches mismatches;
  {
    HWND label = 标签1().Handle();
    const std::string caption = 标签1().Caption();
    mismatches.Check(Fits(caption, TextExtent(label, caption), ClientWidth(label), ClientHeight(label)), "label");
  }
  {
    // A push button draws its raised edge and focus rectangle inside its client area.
    HWND button = 按钮_查找().Handle();
    const std::string caption = 按钮_查找().Caption();
    mismatches.Check(Fits(caption, TextExtent(button, caption), ClientWidth(button) - 2 * s(3),
                          ClientHeight(button) - 2 * s(2)),
                     "search button");
  }
  {
    HWND edit = 编辑框1().Handle();
    mismatches.Check(Fits("line of the search box", TextExtent(edit, "查找"), ClientWidth(edit), ClientHeight(edit)),
                     "search box");
  }
  HWND toolbar = 工具条1().Handle();
  for (int i = 0; i < 工具条1().ButtonCount(); ++i) {
    TBBUTTON button{};
    SendMessageA(toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    char text[64] = {};
    SendMessageA(toolbar, TB_GETBUTTONTEXTA, button.idCommand, reinterpret_cast<LPARAM>(text));
    const std::string name = "toolbar button " + Utf8(text);
    const RECT r = 工具条1().ButtonRect(i);
    RECT arrow{};
    // The drop-down arrow is a part of the button of its own; the text has the rest.
    if (!SendMessageA(toolbar, TB_GETITEMDROPDOWNRECT, i, reinterpret_cast<LPARAM>(&arrow))) arrow = RECT{};
    mismatches.Check(
        Fits(text, TextExtent(toolbar, text), (r.right - r.left) - (arrow.right - arrow.left), r.bottom - r.top), name);
    if (r.right > ClientWidth(toolbar)) {
      mismatches.Add() << name << " ends at " << r.right << ", beyond the toolbar's width " << ClientWidth(toolbar);
    }
    if (r.bottom > ClientHeight(toolbar)) {
      mismatches.Add() << name << " ends at " << r.bottom << ", below the toolbar's height " << ClientHeight(toolbar);
    }
  }
  auto& table = 高级表格1();
  HWND grid = table.Handle();
  // A cell's text starts 4 pixels (at 96 DPI) in and ends before its grid line and one pixel more.
  auto checkCell = [&](int row, int column) {
    const std::string text = platform::GridGetData(table, row, column);
    const RECT cell = table.CellRect(row, column);
    mismatches.Check(Fits(text, TextExtent(grid, text), cell.right - cell.left - s(4) - 2, cell.bottom - cell.top - 1),
                     "row " + std::to_string(row) + ", column " + std::to_string(column));
  };
  checkCell(0, 1);
  for (int row = 0; row < table.RowCount(); ++row) checkCell(row, 0);
  return mismatches.Result();
}

LONG FontHeight(HFONT font) {
  LOGFONTA description{};
  GetObjectA(font, sizeof(description), &description);
  return description.lfHeight;
}

testing::AssertionResult FontsAtScale(int dpi) {
  platform::GdiObject design(platform::CreateMessageFont(platform::kDesignDpi));
  const LONG expected = platform::ScaleForDpi(FontHeight(static_cast<HFONT>(design.get())), dpi);
  Mismatches mismatches;
  for (const auto& unit : MainWindow().Units()) {
    // The finder draws no text, and the timer has no window.
    if (unit->Kind() == platform::UnitKind::PicBox || unit->Kind() == platform::UnitKind::Timer) continue;
    mismatches.Compare(Utf8(unit->Name()) + " font height", FontHeight(FontOf(unit->Handle())), expected);
  }
  return mismatches.Result();
}

IconShape ShapeOf(HICON icon) {
  IconShape shape;
  ICONINFO info{};
  if (!icon || !GetIconInfo(icon, &info)) return shape;
  platform::GdiObject colour(info.hbmColor), mask(info.hbmMask);
  BITMAP bitmap{};
  GetObjectA(info.hbmMask, sizeof(bitmap), &bitmap);
  shape.width = bitmap.bmWidth;
  shape.height = info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2;
  shape.hotX = static_cast<int>(info.xHotspot);
  shape.hotY = static_cast<int>(info.yHotspot);
  return shape;
}

testing::AssertionResult PicturesAtScale(int dpi) {
  auto s = [dpi](int value) { return platform::ScaleForDpi(value, dpi); };
  auto native = reinterpret_cast<HIMAGELIST>(SendMessageA(树型框1().Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  if (!native) return testing::AssertionFailure() << "the tree has no image list";
  Mismatches mismatches;
  int cx = 0, cy = 0;
  ImageList_GetIconSize(native, &cx, &cy);
  mismatches.Compare("tree picture width", cx, s(16));
  mismatches.Compare("tree picture height", cy, s(16));
  const IconShape pointer = ShapeOf(图片框1().PointerCursor());
  mismatches.Compare("finder cursor width", pointer.width, s(32));
  mismatches.Compare("finder cursor height", pointer.height, s(32));
  mismatches.Compare("finder cursor hot spot x", pointer.hotX, s(15));
  mismatches.Compare("finder cursor hot spot y", pointer.hotY, s(15));
  return mismatches.Result();
}

}  // namespace layout_checks
