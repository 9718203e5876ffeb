#pragma once
// Where the cells of a grid stand: cell sizes in pixels, leading fixed rows and columns that stay
// while the rest scroll, scroll ranges and hit tests. Positions are pixels of the client area; no
// window and no drawing here.
#include <vector>

namespace platform {

struct GridCell {
  int row, column;
};

struct GridRect {
  int left, top, right, bottom;
};

// What a scroll bar shows: its range runs from 0 to max, a page is page pixels.
struct ScrollRange {
  int max, page, position;
};

// The columns or the rows of a grid.
struct GridAxis {
  std::vector<int> sizes;
  int fixed = 0;   // leading cells that do not scroll
  int scroll = 0;  // pixels the rest is scrolled by

  int Count() const { return static_cast<int>(sizes.size()); }
  // The sizes of the cells [from, to) added up.
  int Span(int from, int to) const;
  int FixedExtent() const { return Span(0, fixed); }
  int ScrollingExtent() const { return Span(fixed, Count()); }
  int Total() const { return Span(0, Count()); }
  // The leading edge of a cell: fixed cells stay, the rest scroll.
  int EdgeOf(int index) const;
  // The cell under a position, -1 for none; the fixed cells cover what scrolls beneath them.
  int IndexAt(int position) const;
  // The room the scrolling cells have in a view of `view` pixels.
  int Page(int view) const;
  // How far the scrolling cells can move in such a view.
  int MaxScroll(int view) const;
  // The scroll bar of such a view; a hidden bar shows nothing and leaves the cells unscrolled.
  ScrollRange Range(bool shown, int view) const;
  // The next boundary between scrolling cells after (direction > 0) or before the position.
  int StepToBoundary(int position, int direction) const;
  // The scroll position that shows the whole cell in such a view with the least move; a fixed cell
  // is always shown.
  int ScrollShowing(int index, int view) const;
};

// The scroll position that shows the span [start, end) in a view of `view` pixels scrolled to
// `position`: unchanged when the span is shown, else the least move; a span longer than the view
// shows its start.
int ScrollToShow(int position, int start, int end, int view);

// Which scroll bars a client area of width x height, measured without bars, needs for content of
// contentWidth x contentHeight, and the view that is left beside them.
struct ScrollBarNeed {
  bool horizontal, vertical;
  int viewWidth, viewHeight;
};
ScrollBarNeed ScrollBarsFor(int width, int height, int contentWidth, int contentHeight, int barWidth, int barHeight);

struct GridLayout {
  GridAxis columns, rows;

  // A cell's rectangle after scrolling; all zero outside the grid.
  GridRect CellRect(int row, int column) const;
  // The part of the cell that shows: scrolled cells end where the fixed ones begin.
  GridRect ShownPart(int row, int column) const;
  // The cell under a point, {-1, -1} for none.
  GridCell HitTest(int x, int y) const;
  // The scrolling rows that lie wholly below the fixed ones and above clientHeight.
  int FullyVisibleRows(int clientHeight) const;
};

}  // namespace platform
