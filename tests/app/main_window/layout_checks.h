#pragma once
// Where the main window's controls must stand, and whether their texts fit them, at a DPI: the
// window data's 96-DPI numbers, each scaled as the program scales it.
#include <windows.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace layout_checks {

// A control's outer rectangle in its parent's client area.
RECT RectInClient(HWND child);

struct Placement {
  const char* name;
  HWND hwnd;
  int left, top, width, height;
};

// Where every control must stand for a client area of W x H at the DPI.
std::vector<Placement> ExpectedLayout(int W, int H, int dpi);
void ExpectPlacements(const std::vector<Placement>& placements);

// The table's rows and columns at their 96-DPI sizes scaled, in its sizes and in its cells.
testing::AssertionResult TableSizesAtScale(int dpi);

// The label's, the search button's, the toolbar buttons', the header cells' and the row names'
// texts, measured in their control's font, lie within their control or cell.
void ExpectTextsFit(int dpi);

// The font's height (lfHeight), as it was made.
LONG FontHeight(HFONT font);

// Every control that shows text has a font of the message font's height at the DPI.
void ExpectFontsAtScale(int dpi);

// An icon's or cursor's size and hot spot.
struct IconShape {
  int width = 0, height = 0;
  int hotX = 0, hotY = 0;
};
IconShape ShapeOf(HICON icon);

// The tree's native pictures and the finder's pointer at their 96-DPI sizes scaled.
void ExpectPicturesAtScale(int dpi);

}  // namespace layout_checks
