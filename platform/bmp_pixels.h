#pragma once
// BMP file bytes decoded to plain 32-bit pixels, without GDI, so image lists and pictures share
// one decoder that tests can reach directly.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace platform {

struct BmpPixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // top row first, 0xAARRGGBB (alpha as stored, 0 below 32 bits)

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// BITMAPFILEHEADER + BITMAPINFOHEADER (or a later header of that family) with its colour table;
// 1, 4, 8, 16, 24 or 32 bits per pixel, uncompressed or bit fields, bottom-up or top-down.
// Nothing for any other bytes, for truncated pixel rows and for pictures over 16384 pixels a side.
std::optional<BmpPixels> DecodeBmpPixels(const ByteArray& bmp);

// The picture resized by nearest pixel, so that no colour appears that the picture did not have.
BmpPixels ScaleNearest(const BmpPixels& picture, int width, int height);

// A pixel of BmpPixels as a COLORREF (0x00BBGGRR).
inline std::uint32_t PixelColour(std::uint32_t pixel) {
  return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

}  // namespace platform
