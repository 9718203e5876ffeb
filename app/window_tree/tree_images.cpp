#include "app/window_tree/tree_images.h"

#include <cstdint>
#include <cstring>

#include <windows.h>

#include "app/window_tree/window_tree.h"
#include "platform/image_list.h"

// resources/tree_images.bmp, embedded by the build.
extern const unsigned char tree_image_strip_file[];
extern const std::size_t tree_image_strip_file_size;

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kRowBytes = kTreeImageSize * 4;
constexpr std::size_t kPixelBytes = kRowBytes * kTreeImageSize;

std::uint32_t Read32(const platform::ByteArray& bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}
std::uint16_t Read16(const platform::ByteArray& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
void Write32(platform::ByteArray& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * i));
}
void Write16(platform::ByteArray& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<unsigned char>(value);
  bytes[at + 1] = static_cast<unsigned char>(value >> 8);
}

// A file header, a BITMAPINFOHEADER and room for one 16 x 16 picture at 32 bits.
platform::ByteArray EmptySlice() {
  constexpr std::size_t offset = kFileHeaderSize + kInfoHeaderSize;
  platform::ByteArray bmp(offset + kPixelBytes, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  Write32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
  Write32(bmp, 10, offset);
  Write32(bmp, 14, kInfoHeaderSize);
  Write32(bmp, 18, kTreeImageSize);
  Write32(bmp, 22, kTreeImageSize);  // positive: bottom-up rows
  Write16(bmp, 26, 1);
  Write16(bmp, 28, 32);
  Write32(bmp, 34, kPixelBytes);
  return bmp;
}

}  // namespace

platform::ByteArray TreeImageStrip() {
  return platform::ByteArray(tree_image_strip_file, tree_image_strip_file + tree_image_strip_file_size);
}

std::vector<platform::ByteArray> SliceTreeImages(const platform::ByteArray& strip) {
  if (strip.size() < kFileHeaderSize + kInfoHeaderSize || strip[0] != 'B' || strip[1] != 'M') return {};
  const std::uint32_t pixelOffset = Read32(strip, 10);
  const auto width = static_cast<std::int32_t>(Read32(strip, 18));
  const auto height = static_cast<std::int32_t>(Read32(strip, 22));
  if (Read32(strip, 14) < kInfoHeaderSize || Read16(strip, 28) != 32 || Read32(strip, 30) != BI_RGB ||
      height != kTreeImageSize || width < kTreeImageSize) {
    return {};
  }
  const std::size_t stripRowBytes = static_cast<std::size_t>(width) * 4;
  if (pixelOffset > strip.size() || strip.size() - pixelOffset < stripRowBytes * kTreeImageSize) return {};

  std::vector<platform::ByteArray> slices;
  for (int picture = 0; picture < width / kTreeImageSize; ++picture) {
    platform::ByteArray slice = EmptySlice();
    // Both are bottom-up, so row y of the slice is row y of the strip.
    for (int y = 0; y < kTreeImageSize; ++y) {
      std::memcpy(&slice[kFileHeaderSize + kInfoHeaderSize + y * kRowBytes],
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
