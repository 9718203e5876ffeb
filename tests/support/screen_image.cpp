/*
 * Copies an area of the screen into memory and answers for its pixels by screen coordinates. The
 * stable variant repeats the capture until two in a row agree, pumping messages in between so that
 * windows of the test thread can paint.
 */
#include "tests/support/screen_image.h"

#include <cstdint>

#include "platform/handles.h"
#include "platform/image_list.h"
#include "tests/support/win_test.h"

namespace testing_support {

// The right and bottom edges lie outside: an area from 10 to 20 holds 19 but not 20.
bool ScreenImage::Contains(int x, int y) const {
  return x >= area.left && x < area.right && y >= area.top && y < area.bottom;
}

// Does no range check, so the point must be inside the area and the capture must have succeeded.
// With left 100, top 50 and width 10, the point (103, 52) is pixel 2 * 10 + 3 = 23.
COLORREF ScreenImage::At(int x, int y) const {
  int width = area.right - area.left;
  return pixels[static_cast<std::size_t>(y - area.top) * width + (x - area.left)];
}

// An empty area or a failed bitmap gives an image with its area set but no pixels.
ScreenImage CaptureScreen(const RECT& area, CalledFrom) {
  ScreenImage image;
  image.area = area;
  int w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0) return image;
  BITMAPINFO info = platform::TopDownDibInfo(w, h);
  void* bits = nullptr;
  platform::GdiObject section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  platform::WindowDc screen(nullptr);
  platform::MemoryDc memory(CreateCompatibleDC(screen.get()));
  EXPECT_TRUE(section && memory && bits) << "no bitmap to capture the screen into";
  if (!section || !memory || !bits) return image;
  {
    platform::SelectedObject selected(memory.get(), section.get());
    BitBlt(memory.get(), 0, 0, w, h, screen.get(), area.left, area.top, SRCCOPY);
    // GDI may batch drawing calls; the flush makes sure the copy is done before the bits are read
    // directly.
    GdiFlush();
  }
  const auto* row = static_cast<const std::uint32_t*>(bits);
  image.pixels.reserve(static_cast<std::size_t>(w) * h);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
    std::uint32_t v = row[i];
    // The bitmap holds red in the high byte and COLORREF in the low one: 0x00FF8000 becomes
    // 0x000080FF.
    image.pixels.push_back(RGB((v >> 16) & 255, (v >> 8) & 255, v & 255));
  }
  return image;
}

// Each capture is compared with the one just before it, up to 100 times 30 ms apart. After about
// three seconds the test is marked failed and the last capture returned.
ScreenImage StableScreen(const RECT& area, CalledFrom) {
  ScreenImage last = CaptureScreen(area);
  for (int tries = 0; tries < 100; ++tries) {
    PumpFor(30);
    ScreenImage next = CaptureScreen(area);
    if (next.pixels == last.pixels) return next;
    last = std::move(next);
  }
  ADD_FAILURE() << "the screen in (" << area.left << "," << area.top << ")-(" << area.right << "," << area.bottom
                << ") never stopped changing";
  return last;
}

}  // namespace testing_support
