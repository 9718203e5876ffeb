#include "platform/grid_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::GridAxis;
using platform::GridCell;
using platform::GridLayout;
using platform::GridRect;

// Rows of 20 pixels, the first one fixed: the property table's rows.
GridAxis Rows(int count, int scroll = 0) { return GridAxis{std::vector<int>(count, 20), 1, scroll}; }

TEST(GridAxis, EdgesAndHitsKeepTheFixedCellsAndMoveTheRest) {
  const GridAxis columns{{30, 50, 40, 60}, 1, 25};  // scrolled by half of the first scrolling column
  const struct {
    int index, edge;
  } edges[] = {{0, 0}, {1, 5}, {2, 55}, {3, 95}};
  for (const auto& e : edges) {
    SCOPED_TRACE("cell " + std::to_string(e.index));
    EXPECT_EQ(columns.EdgeOf(e.index), e.edge);
  }
  const struct {
    int position, index;
  } hits[] = {
      {-1, -1}, {0, 0}, {29, 0},
      {30, 1},    // the fixed cell covers what scrolled beneath it, the rest shows cell 1
      {54, 1}, {55, 2}, {94, 2}, {95, 3}, {154, 3},
      {155, -1},  // past the last cell
  };
  for (const auto& h : hits) {
    SCOPED_TRACE("position " + std::to_string(h.position));
    EXPECT_EQ(columns.IndexAt(h.position), h.index);
  }
}

TEST(GridAxis, ScrollRangeFollowsTheView) {
  const GridAxis rows = Rows(16, 500);  // scrolled too far for any view below
  const struct {
    const char* name;
    bool shown;
    int view;
    platform::ScrollRange range;
    int maxScroll;
  } cases[] = {
      {"hidden bar", false, 100, {0, 0, 0}, 220},
      {"view of four rows after the fixed one", true, 100, {299, 80, 220}, 220},
      {"view shorter than the fixed row", true, 10, {299, 0, 300}, 300},
      {"view of every row", true, 320, {299, 300, 0}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::ScrollRange range = rows.Range(c.shown, c.view);
    EXPECT_EQ(range.max, c.range.max);
    EXPECT_EQ(range.page, c.range.page);
    EXPECT_EQ(range.position, c.range.position);
    EXPECT_EQ(rows.MaxScroll(c.view), c.maxScroll);
  }
}

TEST(GridAxis, StepsStopAtCellBoundariesAndScrollingShowsTheWholeCell) {
  const GridAxis columns{{30, 50, 40, 60}, 1, 0};
  EXPECT_EQ(columns.StepToBoundary(0, 1), 50);
  EXPECT_EQ(columns.StepToBoundary(25, 1), 50);
  EXPECT_EQ(columns.StepToBoundary(50, 1), 90);
  EXPECT_EQ(columns.StepToBoundary(150, 1), 150) << "the last boundary is the end";
  EXPECT_EQ(columns.StepToBoundary(60, -1), 50);
  EXPECT_EQ(columns.StepToBoundary(50, -1), 0);
  EXPECT_EQ(columns.StepToBoundary(0, -1), 0);

  // A view of 100 pixels leaves 70 beside the fixed column.
  const struct {
    int scroll, index, expected;
  } shows[] = {
      {0, 0, 0},    // a fixed cell needs no scrolling
      {40, 0, 40},
      {0, 1, 0},    // already shown
      {0, 2, 20},   // the least move that shows its end
      {0, 3, 80},
      {80, 1, 0},   // back to its start
  };
  for (const auto& s : shows) {
    SCOPED_TRACE("cell " + std::to_string(s.index) + " from " + std::to_string(s.scroll));
    GridAxis scrolled = columns;
    scrolled.scroll = s.scroll;
    EXPECT_EQ(scrolled.ScrollShowing(s.index, 100), s.expected);
  }
}

TEST(ScrollBarsFor, OneBarCanCallForTheOther) {
  const struct {
    const char* name;
    int width, height, contentWidth, contentHeight;
    bool horizontal, vertical;
  } cases[] = {
      {"everything fits", 300, 320, 280, 320, false, false},
      {"too tall", 300, 200, 280, 320, false, true},
      {"too tall, and the vertical bar leaves too little width", 300, 200, 290, 320, true, true},
      {"too wide", 200, 340, 280, 320, true, false},
      {"too wide, and the horizontal bar leaves too little height", 200, 330, 280, 320, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::ScrollBarNeed need =
        platform::ScrollBarsFor(c.width, c.height, c.contentWidth, c.contentHeight, 17, 17);
    EXPECT_EQ(need.horizontal, c.horizontal);
    EXPECT_EQ(need.vertical, c.vertical);
    EXPECT_EQ(need.viewWidth, c.width - (c.vertical ? 17 : 0));
    EXPECT_EQ(need.viewHeight, c.height - (c.horizontal ? 17 : 0));
  }
}

TEST(GridLayout, CellsHitsAndVisibleRowsOfAScrolledTable) {
  const GridLayout layout{GridAxis{{120, 160}, 1, 0}, Rows(16, 30)};
  const GridRect cell = layout.CellRect(3, 1);
  EXPECT_EQ(cell.left, 120);
  EXPECT_EQ(cell.top, 30);
  EXPECT_EQ(cell.right, 280);
  EXPECT_EQ(cell.bottom, 50);
  const GridRect outside = layout.CellRect(16, 0);
  EXPECT_EQ(outside.right - outside.left, 0) << "a cell outside the table has no rectangle";

  // Row 2 has scrolled halfway under the fixed row: only its lower half shows.
  const GridRect shown = layout.ShownPart(2, 0);
  EXPECT_EQ(shown.top, 20);
  EXPECT_EQ(shown.bottom, 30);

  const struct {
    int x, y;
    GridCell cell;
  } hits[] = {{5, 5, {0, 0}}, {130, 15, {0, 1}}, {130, 25, {2, 1}}, {119, 45, {3, 0}}, {300, 45, {-1, -1}}};
  for (const auto& h : hits) {
    SCOPED_TRACE("(" + std::to_string(h.x) + ", " + std::to_string(h.y) + ")");
    const GridCell hit = layout.HitTest(h.x, h.y);
    EXPECT_EQ(hit.row, h.cell.row);
    EXPECT_EQ(hit.column, h.cell.column);
  }

  // Rows 3 to 6 lie wholly between the fixed row and 125: row 2 is cut by the fixed row, row 7 by
  // the bottom.
  EXPECT_EQ(layout.FullyVisibleRows(125), 4);
  EXPECT_EQ(layout.FullyVisibleRows(130), 5) << "a row that ends at the bottom is wholly shown";
}

}  // namespace
