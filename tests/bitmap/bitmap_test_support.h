#pragma once
// What the bitmap suites share: hex dumps, the object's packed bytes, and pixel reads of BMP bytes
// through the runtime's decoder.
#include <windows.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "bitmap/bitmap_operator.h"
#include "platform/bmp_pixels.h"
#include "platform/types.h"
#include "tests/support/pattern_window.h"

namespace bitmap_testing {

using testing_support::Hex;

constexpr int kBitCounts[] = {1, 4, 8, 16, 24, 32};

inline std::string HexBytes(const unsigned char* bytes, std::size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += digits[bytes[i] >> 4];
    text += digits[bytes[i] & 15];
  }
  return text;
}
inline std::string HexBytes(const platform::ByteArray& bytes) { return HexBytes(bytes.data(), bytes.size()); }

// The packed DIB: the object's BMP bytes less the file header.
inline platform::ByteArray PackedOf(BitmapOperator& object) {
  platform::ByteArray bmp = object.ToBmpBytes();
  return platform::ByteArray(bmp.begin() + 14, bmp.end());
}

// The colour of a pixel of the object's packed copy, read by the runtime's decoder (x, y from the top).
inline std::uint32_t PackedColour(BitmapOperator& object, int x, int y) {
  const std::optional<platform::BmpPixels> pixels = platform::DecodeBmpPixels(object.ToBmpBytes());
  if (!pixels || x >= pixels->width || y >= pixels->height) return CLR_INVALID;
  return platform::PixelColour(pixels->At(x, y));
}

// An object in the empty state answers 0 everywhere.
inline ::testing::AssertionResult IsEmpty(BitmapOperator& object) {
  std::string wrong;
  auto expect = [&](const char* what, std::intptr_t value) {
    if (value != 0) wrong += std::string(what) + " = " + std::to_string(value) + "; ";
  };
  expect("GetBitmapHandle", reinterpret_cast<std::intptr_t>(object.GetBitmapHandle()));
  expect("GetMemoryDC", reinterpret_cast<std::intptr_t>(object.GetMemoryDC()));
  expect("GetWidth", object.GetWidth());
  expect("GetHeight", object.GetHeight());
  expect("GetBitCount", object.GetBitCount());
  expect("GetHandleWidth", object.GetHandleWidth());
  expect("GetImageSize", object.GetImageSize());
  expect("GetPaletteSize", object.GetPaletteSize());
  expect("GetStride", object.GetStride());
  expect("GetPixelAddress", reinterpret_cast<std::intptr_t>(object.GetPixelAddress()));
  expect("GetPaletteAddress", reinterpret_cast<std::intptr_t>(object.GetPaletteAddress()));
  const std::size_t bmp = object.ToBmpBytes().size();
  if (bmp != 14) wrong += "ToBmpBytes is " + std::to_string(bmp) + " bytes; ";
  if (!wrong.empty()) return ::testing::AssertionFailure() << "not empty: " << wrong;
  return ::testing::AssertionSuccess();
}

}  // namespace bitmap_testing
