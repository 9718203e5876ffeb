#pragma once
// BMP file bytes written independently of the runtime's decoder, for decoding and image-list tests.
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace test_bmp {

// Pixels are 0xAARRGGBB, top row first.
using Pixels = std::vector<std::uint32_t>;

struct BmpOptions {
  bool topDown = false;
  bool fullPalette = false;  // write 2^bits palette entries with a colour count of 0
  bool bitFields565 = false;  // 16 bits: BI_BITFIELDS with 5-6-5 masks instead of 5-5-5
};

inline void Put16(platform::ByteArray& b, std::uint32_t v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}
inline void Put32(platform::ByteArray& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A BMP file with a 40-byte info header. Palette pictures take their colours in order of first
// appearance; 16-bit pictures should use channels of 0 or 255 only, which both forms keep exactly.
inline platform::ByteArray MakeBmp(int width, int height, int bits, const Pixels& pixels, BmpOptions options = {}) {
  Pixels palette;
  std::vector<std::uint32_t> indices;
  if (bits <= 8) {
    for (std::uint32_t p : pixels) {
      std::uint32_t colour = p & 0xFFFFFF;
      std::size_t i = 0;
      while (i < palette.size() && palette[i] != colour) ++i;
      if (i == palette.size()) palette.push_back(colour);
      indices.push_back(static_cast<std::uint32_t>(i));
    }
    if (options.fullPalette) palette.resize(std::size_t{1} << bits, 0);
  }
  bool fields = bits == 16 && options.bitFields565;
  std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
  std::size_t tableBytes = palette.size() * 4 + (fields ? 12 : 0);
  std::size_t offset = 14 + 40 + tableBytes;
  platform::ByteArray b;
  b.push_back('B');
  b.push_back('M');
  Put32(b, static_cast<std::uint32_t>(offset + stride * height));
  Put32(b, 0);
  Put32(b, static_cast<std::uint32_t>(offset));
  Put32(b, 40);
  Put32(b, static_cast<std::uint32_t>(width));
  Put32(b, static_cast<std::uint32_t>(options.topDown ? -height : height));
  Put16(b, 1);
  Put16(b, static_cast<std::uint32_t>(bits));
  Put32(b, fields ? 3 : 0);
  Put32(b, static_cast<std::uint32_t>(stride * height));
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, options.fullPalette ? 0 : static_cast<std::uint32_t>(palette.size()));
  Put32(b, 0);
  if (fields) {
    Put32(b, 0xF800);
    Put32(b, 0x07E0);
    Put32(b, 0x001F);
  }
  for (std::uint32_t colour : palette) Put32(b, colour);
  for (int row = 0; row < height; ++row) {
    int y = options.topDown ? row : height - 1 - row;
    platform::ByteArray line(stride, 0);
    for (int x = 0; x < width; ++x) {
      std::size_t i = static_cast<std::size_t>(y) * width + x;
      std::uint32_t p = pixels[i];
      std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF;
      switch (bits) {
        case 1:
        case 4:
        case 8: {
          std::size_t bit = static_cast<std::size_t>(x) * bits;
          line[bit / 8] |= static_cast<unsigned char>(indices[i] << (8 - bits - bit % 8));
          break;
        }
        case 16: {
          std::uint32_t v = fields ? ((r >> 3) << 11) | ((g >> 2) << 5) | (bl >> 3) : ((r >> 3) << 10) | ((g >> 3) << 5) | (bl >> 3);
          line[2 * x] = static_cast<unsigned char>(v);
          line[2 * x + 1] = static_cast<unsigned char>(v >> 8);
          break;
        }
        case 24:
          line[3 * x] = static_cast<unsigned char>(bl);
          line[3 * x + 1] = static_cast<unsigned char>(g);
          line[3 * x + 2] = static_cast<unsigned char>(r);
          break;
        case 32:
          for (int k = 0; k < 4; ++k) line[4 * x + k] = static_cast<unsigned char>(p >> (8 * k));
          break;
      }
    }
    b.insert(b.end(), line.begin(), line.end());
  }
  return b;
}

// A picture of one background colour with a block of another: [x0, x1) x [y0, y1).
inline Pixels Block(int width, int height, std::uint32_t background, std::uint32_t block, int x0, int y0, int x1, int y1) {
  Pixels p(static_cast<std::size_t>(width) * height, background);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) p[static_cast<std::size_t>(y) * width + x] = block;
  }
  return p;
}

// A COLORREF (0x00BBGGRR) of a 0xAARRGGBB pixel.
inline std::uint32_t Ref(std::uint32_t pixel) {
  return ((pixel & 0xFF) << 16) | (pixel & 0xFF00) | ((pixel >> 16) & 0xFF);
}

}  // namespace test_bmp
