/*
 * Computes cell edges, scroll ranges and hit tests from the cell sizes and scroll offsets of two
 * independent axes, which GridLayout combines. Edges are summed afresh on each call, so a changed
 * size or scroll takes effect at once. EdgeOf and IndexAt work in client pixels, while
 * StepToBoundary and ScrollShowing count from the start of the first scrolling cell.
 */
#include "platform/grid_layout.h"

#include <algorithm>
#include <numeric>

namespace platform {

int GridAxis::Span(int from, int to) const { return std::accumulate(sizes.begin() + from, sizes.begin() + to, 0); }

// With sizes 20, 50, 50, one fixed cell and a scroll of 30, cell 1 starts at 20 - 30 = -10 and
// cell 2 at 40.
int GridAxis::EdgeOf(int index) const { return Span(0, index) - (index >= fixed ? scroll : 0); }

int GridAxis::IndexAt(int position) const {
  if (position < 0) return -1;
  int edge = 0;
  for (int i = 0; i < fixed; ++i) {
    if (position < edge + sizes[i]) return i;
    edge += sizes[i];
  }
  // Positions over the fixed cells have already returned, so a scrolled cell cannot be hit where
  // they cover it.
  edge -= scroll;
  for (int i = fixed; i < Count(); ++i) {
    if (position >= edge && position < edge + sizes[i]) return i;
    edge += sizes[i];
  }
  return -1;
}

int GridAxis::Page(int view) const { return std::max(0, view - FixedExtent()); }

int GridAxis::MaxScroll(int view) const { return std::max(0, ScrollingExtent() - Page(view)); }

ScrollRange GridAxis::Range(bool shown, int view) const {
  if (!shown) return ScrollRange{0, 0, 0};
  // The maximum is inclusive, hence the -1: an extent of 300 with a page of 100 gives 299, and the
  // last position, 299 - 100 + 1 = 200, equals MaxScroll.
  return ScrollRange{ScrollingExtent() - 1, Page(view), std::clamp(scroll, 0, MaxScroll(view))};
}

// For sizes 50, 50 the edges are 0, 50, 100: from 50 a step goes to 100 or 0, and from 60 back to
// 50. The answer is not limited to MaxScroll.
int GridAxis::StepToBoundary(int position, int direction) const {
  std::vector<int> edges{0};
  for (int i = fixed; i < Count(); ++i) edges.push_back(edges.back() + sizes[i]);
  if (direction > 0) {
    auto next = std::upper_bound(edges.begin(), edges.end(), position);
    return next == edges.end() ? edges.back() : *next;
  }
  auto at = std::lower_bound(edges.begin(), edges.end(), position);
  return at == edges.begin() ? 0 : *(at - 1);
}

int GridAxis::ScrollShowing(int index, int view) const {
  if (index < fixed) return scroll;
  const int start = Span(fixed, index);
  return ScrollToShow(scroll, start, start + sizes[index], Page(view));
}

int ScrollToShow(int position, int start, int end, int view) {
  if (end - position > view) position = end - view;
  // Tested last so that the start wins: span 50 to 200 in a view of 100 first moves to 100, then
  // back to 50.
  if (start < position) position = start;
  return position;
}

ScrollBarNeed ScrollBarsFor(int width, int height, int contentWidth, int contentHeight, int barWidth, int barHeight) {
  bool horizontal = contentWidth > width, vertical = contentHeight > height;
  // One bar takes room from the other axis, which may then need its own.
  if (vertical && !horizontal) horizontal = contentWidth > width - barWidth;
  // No third pass is needed: if the line above turned the horizontal bar on, the vertical one was
  // on already.
  if (horizontal && !vertical) vertical = contentHeight > height - barHeight;
  return ScrollBarNeed{horizontal, vertical, width - (vertical ? barWidth : 0), height - (horizontal ? barHeight : 0)};
}

GridRect GridLayout::CellRect(int row, int column) const {
  if (row < 0 || row >= rows.Count() || column < 0 || column >= columns.Count()) return GridRect{};
  const int left = columns.EdgeOf(column), top = rows.EdgeOf(row);
  return GridRect{left, top, left + columns.sizes[column], top + rows.sizes[row]};
}

// A cell scrolled wholly beneath the fixed ones comes out with its top past its bottom or its left
// past its right, not as zeros.
GridRect GridLayout::ShownPart(int row, int column) const {
  GridRect shown = CellRect(row, column);
  if (row >= rows.fixed) shown.top = std::max(shown.top, rows.FixedExtent());
  if (column >= columns.fixed) shown.left = std::max(shown.left, columns.FixedExtent());
  return shown;
}

GridCell GridLayout::HitTest(int x, int y) const {
  const int row = rows.IndexAt(y), column = columns.IndexAt(x);
  if (row < 0 || column < 0) return GridCell{-1, -1};
  return GridCell{row, column};
}

int GridLayout::FullyVisibleRows(int clientHeight) const {
  const int fixedBottom = rows.FixedExtent();
  int count = 0;
  for (int row = rows.fixed; row < rows.Count(); ++row) {
    const int top = rows.EdgeOf(row);
    if (top >= fixedBottom && top + rows.sizes[row] <= clientHeight) ++count;
  }
  return count;
}

}  // namespace platform
