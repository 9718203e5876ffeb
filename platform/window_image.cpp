/*
 * Lets the window render into a work bitmap filled with a known pattern, then looks for changed
 * pixels, because PrintWindow can report success without drawing anything. The result reaches the
 * target only if the call succeeded and at least one pixel changed; otherwise a copy from the
 * window's own device context is tried.
 */
#include "platform/window_image.h"

#include <cstdint>
#include <vector>

#include "platform/handles.h"
#include "platform/image_list.h"

namespace platform {

namespace {

constexpr UINT kRenderFullContent = 2;  // PW_RENDERFULLCONTENT, Windows 8.1 and later

// A pattern no window draws by chance: any pixel still holding it after the paint was not painted.
std::uint32_t Sentinel(std::size_t i) {
  std::uint32_t v = static_cast<std::uint32_t>(i) * 2654435761u + 0x5BD1E995u;
  return (v ^ (v >> 15)) & 0xFFFFFF;
}

}  // namespace

bool PaintWindowImage(HWND window, HDC target, int width, int height) {
  if (width <= 0 || height <= 0) return PrintWindow(window, target, kRenderFullContent) != FALSE;
  BITMAPINFO info = TopDownDibInfo(width, height);
  void* bits = nullptr;
  GdiObject section(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDc work(CreateCompatibleDC(target));
  if (!section || !bits || !work) return PrintWindow(window, target, kRenderFullContent) != FALSE;

  auto* pixels = static_cast<std::uint32_t*>(bits);
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  for (std::size_t i = 0; i < count; ++i) pixels[i] = Sentinel(i);
  bool painted = false, asked = false;
  {
    SelectedObject selected(work.get(), section.get());
    asked = PrintWindow(window, work.get(), kRenderFullContent) != FALSE;
    // GDI may batch drawing calls; they must be finished before the bitmap's memory is read
    // directly.
    GdiFlush();
    for (std::size_t i = 0; i < count; ++i) {
      // The pattern is computed again from the index, so no second copy is needed. Unchanged
      // pixels turn black.
      if (pixels[i] == Sentinel(i)) {
        pixels[i] = 0;
      } else {
        painted = true;
      }
    }
    // The copy has to happen inside this scope, while the bitmap is still selected into the work
    // context.
    if (asked && painted) {
      return BitBlt(target, 0, 0, width, height, work.get(), 0, 0, SRCCOPY) != FALSE;
    }
  }
  if (IsWindowVisible(window) && !IsIconic(window)) {
    WindowDc screen(window, WindowDc::Whole);
    if (screen && BitBlt(target, 0, 0, width, height, screen.get(), 0, 0, SRCCOPY)) return true;
  }
  return asked;
}

}  // namespace platform
