/*
 * Turns the embedded picture strip into the tree's image list. The strip's bytes are checked as a
 * BMP, cut into separate 16 x 16 BMP files, and added to the list from left to right. A strip that
 * fails the checks gives no slices, and so an empty list.
 */
#include "app/window_tree/tree_images.h"

#include <cstdint>
#include <cstring>

#include <windows.h>

#include "app/window_tree/window_tree.h"
#include "platform/bmp_format.h"
#include "platform/byte_order.h"
#include "platform/image_list.h"

// resources/tree_images.bmp, embedded by the build.
extern const unsigned char tree_image_strip_file[];
// The array is declared without a bound, so its length has to come from this separate symbol.
extern const std::size_t tree_image_strip_file_size;

namespace {

using platform::ReadLe16;
using platform::ReadLe32;

constexpr std::size_t kHeadersSize = platform::kBmpFileHeaderSize + platform::kBmpInfoHeaderSize;
// At 4 bytes a pixel a row takes 64 bytes and needs no padding; 16 rows make 1024 bytes.
constexpr std::size_t kRowBytes = kTreeImageSize * 4;
constexpr std::size_t kPixelBytes = kRowBytes * kTreeImageSize;

// A file header, a BITMAPINFOHEADER and room for one 16 x 16 picture at 32 bits.
platform::ByteArray EmptySlice() {
  platform::ByteArray bmp(kHeadersSize + kPixelBytes, 0);
  platform::BmpFileHeader file;
  file.size = static_cast<std::uint32_t>(bmp.size());
  file.offBits = kHeadersSize;
  platform::WriteBmpFileHeader(bmp.data(), file);
  platform::BmpInfoHeader info;
  info.width = kTreeImageSize;
  info.height = kTreeImageSize;  // positive: bottom-up rows
  info.bitCount = 32;
  info.sizeImage = kPixelBytes;
  platform::WriteBmpInfoHeader(bmp.data() + platform::kBmpFileHeaderSize, info);
  return bmp;
}

}  // namespace

platform::ByteArray TreeImageStrip() {
  return platform::ByteArray(tree_image_strip_file, tree_image_strip_file + tree_image_strip_file_size);
}

std::vector<platform::ByteArray> SliceTreeImages(const platform::ByteArray& strip) {
  // The size test comes first, so the fixed header offsets read below lie inside the bytes.
  if (strip.size() < kHeadersSize || strip[0] != 'B' || strip[1] != 'M') return {};
  const std::uint32_t pixelOffset = ReadLe32(strip, 10);
  const auto width = static_cast<std::int32_t>(ReadLe32(strip, 18));
  const auto height = static_cast<std::int32_t>(ReadLe32(strip, 22));
  // A top-down BMP stores a negative height and is refused here. Width need not be a multiple of
  // 16: a strip 40 wide gives 2 pictures and the last 8 columns are ignored.
  if (ReadLe32(strip, 14) < platform::kBmpInfoHeaderSize || ReadLe16(strip, 28) != 32 ||
      ReadLe32(strip, 30) != BI_RGB || height != kTreeImageSize || width < kTreeImageSize) {
    return {};
  }
  const std::size_t stripRowBytes = static_cast<std::size_t>(width) * 4;
  // The offset is compared first because the unsigned subtraction would wrap if it lay past the
  // end. A strip of 21 pictures is 336 wide, so it needs 1344 bytes a row and 21504 in all.
  if (pixelOffset > strip.size() || strip.size() - pixelOffset < stripRowBytes * kTreeImageSize) return {};

  std::vector<platform::ByteArray> slices;
  for (int picture = 0; picture < width / kTreeImageSize; ++picture) {
    platform::ByteArray slice = EmptySlice();
    // Both are bottom-up, so row y of the slice is row y of the strip.
    for (int y = 0; y < kTreeImageSize; ++y) {
      // In that strip, row 3 of picture 2 starts 3 * 1344 + 2 * 64 = 4160 bytes into the pixels.
      std::memcpy(&slice[kHeadersSize + y * kRowBytes],
                  &strip[pixelOffset + y * stripRowBytes + picture * kRowBytes], kRowBytes);
    }
    slices.push_back(std::move(slice));
  }
  return slices;
}

platform::ByteArray DefaultTreeImages() {
  platform::ByteArray list;
  for (const platform::ByteArray& picture : SliceTreeImages(TreeImageStrip())) {
    platform::ImageListAddPicture(list, picture, RGB(255, 0, 255));
  }
  return list;
}
