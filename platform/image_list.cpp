#include "platform/image_list.h"

#include <algorithm>
#include <cstring>

#include "platform/bmp_pixels.h"

namespace platform {

HBITMAP CreateSection(const BmpPixels& picture) {
  BITMAPINFO info = TopDownDibInfo(picture.width, picture.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
  return bitmap;
}

namespace {

// Adds one picture as a size x size masked image, scaled by nearest pixel so that it stays crisp:
// transparent pixels are white in the mask and black in the colour image, and alpha is cleared so
// the list draws through the mask.
void AddMaskedImage(HIMAGELIST native, BmpPixels picture, std::optional<std::uint32_t> transparent, int size) {
  if (picture.width != size || picture.height != size) picture = ScaleNearest(picture, size, size);
  const int maskStride = (size + 15) / 16 * 2;
  std::vector<unsigned char> mask(static_cast<std::size_t>(maskStride) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t& pixel = picture.pixels[static_cast<std::size_t>(y) * size + x];
      pixel &= 0xFFFFFF;
      if (transparent && PixelColour(pixel) == (*transparent & 0xFFFFFF)) {
        pixel = 0;
        mask[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
  }
  GdiObject image(CreateSection(picture));
  GdiObject maskBitmap(CreateBitmap(size, size, 1, 1, mask.data()));
  ImageList_Add(native, static_cast<HBITMAP>(image.get()), static_cast<HBITMAP>(maskBitmap.get()));
}

}  // namespace

HIMAGELIST CreateNativeImageList(const ByteArray& list, int size) {
  auto entries = ReadImageListEntries(list).value_or(std::vector<ImageListEntry>{});
  const int count = static_cast<int>(entries.size());
  // Grows by at least as many images as it starts with, so appending rarely moves what it holds.
  HIMAGELIST native = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, std::max(count, 32));
  if (!native) return nullptr;
  AddNativeImages(native, list, entries);
  return native;
}

void AddNativeImages(HIMAGELIST native, const ByteArray& list, const std::vector<ImageListEntry>& entries) {
  int size = 0, height = 0;
  if (!ImageList_GetIconSize(native, &size, &height) || size <= 0) return;
  for (const ImageListEntry& entry : entries) {
    ByteArray bytes(list.begin() + entry.offset, list.begin() + entry.offset + entry.length);
    auto pixels = DecodeBmpPixels(bytes);
    if (!pixels) {
      // Kept as a blank image, so the pictures after it keep their indices.
      BmpPixels blank;
      blank.width = blank.height = size;
      blank.pixels.assign(static_cast<std::size_t>(size) * size, 0);
      AddMaskedImage(native, blank, PixelColour(0), size);
      continue;
    }
    std::optional<std::uint32_t> transparent;
    if (entry.transparent != kNoTransparentColour) transparent = entry.transparent;
    AddMaskedImage(native, std::move(*pixels), transparent, size);
  }
}

BITMAPINFO TopDownDibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

HBITMAP DecodeBmp(const ByteArray& bmp) {
  auto pixels = DecodeBmpPixels(bmp);
  return pixels ? CreateSection(*pixels) : nullptr;
}

}  // namespace platform
