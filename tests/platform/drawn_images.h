#pragma once
// What a native image list draws, read back pixel by pixel.
#include <windows.h>
#include <commctrl.h>

#include <vector>

#include "platform/handles.h"
#include "platform/image_list.h"
#include "tests/platform/test_bmp.h"

namespace test_bmp {

// Draws each image of the list, of size x size pixels, on green and answers its pixels, top row
// first, as 0x00RRGGBB.
inline std::vector<Pixels> DrawnOnGreen(HIMAGELIST native, int size = platform::kImageListPictureSize) {
  std::vector<Pixels> images;
  BITMAPINFO info = platform::TopDownDibInfo(size, size);
  void* bits = nullptr;
  platform::GdiObject target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  platform::MemoryDc dc(CreateCompatibleDC(nullptr));
  platform::SelectedObject selected(dc.get(), target.get());
  platform::GdiObject green(CreateSolidBrush(RGB(0, 255, 0)));
  RECT all{0, 0, size, size};
  for (int i = 0; i < ImageList_GetImageCount(native); ++i) {
    FillRect(dc.get(), &all, static_cast<HBRUSH>(green.get()));
    ImageList_Draw(native, i, dc.get(), 0, 0, ILD_NORMAL);
    GdiFlush();
    Pixels p(static_cast<const std::uint32_t*>(bits), static_cast<const std::uint32_t*>(bits) + size * size);
    for (auto& pixel : p) pixel &= 0xFFFFFF;
    images.push_back(p);
  }
  return images;
}

}  // namespace test_bmp
