#pragma once
// The same picture in the other layouts that BMP writers produce, made from the plain file that
// test_bmp::MakeBmp writes (a 40-byte info header). No Win32: the host's tests and fuzzing corpus
// use them too.
#include <cstddef>
#include <cstdint>

#include "platform/byte_order.h"
#include "platform/types.h"

namespace bmp_variants {

inline void Insert(platform::ByteArray& bmp, std::size_t at, std::size_t count, unsigned char fill) {
  bmp.insert(bmp.begin() + static_cast<std::ptrdiff_t>(at), count, fill);
  platform::WriteLe32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
}

inline void MovePixels(platform::ByteArray& bmp, std::uint32_t by) {
  platform::WriteLe32(bmp, 10, platform::ReadLe32(bmp, 10) + by);
}

// Rows stored from the top: the height field negative and the rows in reverse order.
inline platform::ByteArray TopDown(platform::ByteArray bmp) {
  const std::uint32_t offset = platform::ReadLe32(bmp, 10);
  const auto width = static_cast<std::int32_t>(platform::ReadLe32(bmp, 18));
  const auto height = static_cast<std::int32_t>(platform::ReadLe32(bmp, 22));
  const std::size_t stride = (static_cast<std::size_t>(width) * platform::ReadLe16(bmp, 28) + 31) / 32 * 4;
  platform::ByteArray flipped(bmp.begin(), bmp.begin() + offset);
  for (std::int32_t row = height - 1; row >= 0; --row) {
    const auto first = bmp.begin() + static_cast<std::ptrdiff_t>(offset + stride * static_cast<std::size_t>(row));
    flipped.insert(flipped.end(), first, first + static_cast<std::ptrdiff_t>(stride));
  }
  flipped.insert(flipped.end(), bmp.begin() + static_cast<std::ptrdiff_t>(offset + stride * height), bmp.end());
  platform::WriteLe32(flipped, 22, static_cast<std::uint32_t>(-height));
  return flipped;
}

// A 16- or 32-bit file as BI_BITFIELDS with the masks of its plain layout, after the 40-byte header.
inline platform::ByteArray PlainBitFields(platform::ByteArray bmp) {
  const bool sixteen = platform::ReadLe16(bmp, 28) == 16;
  platform::WriteLe32(bmp, 30, 3);
  platform::ByteArray masks;
  const std::uint32_t sixteenBits[] = {0x7C00u, 0x03E0u, 0x001Fu}, thirtyTwoBits[] = {0xFF0000u, 0xFF00u, 0xFFu};
  for (std::uint32_t mask : sixteen ? sixteenBits : thirtyTwoBits) platform::AppendLe32(masks, mask);
  bmp.insert(bmp.begin() + 54, masks.begin(), masks.end());
  platform::WriteLe32(bmp, 2, static_cast<std::uint32_t>(bmp.size()));
  MovePixels(bmp, 12);
  return bmp;
}

// A longer info header (52, 56, 108 or 124 bytes); bit-field masks stay at offset 54, inside it.
inline platform::ByteArray InfoHeaderOfSize(platform::ByteArray bmp, std::uint32_t size) {
  const bool masks = platform::ReadLe32(bmp, 30) == 3;
  const std::uint32_t grow = size - 40 - (masks ? 12 : 0);
  Insert(bmp, 54 + (masks ? 12 : 0), grow, 0);
  platform::WriteLe32(bmp, 14, size);
  MovePixels(bmp, grow);
  return bmp;
}

// OS/2's 12-byte header: 16-bit width and height, planes, bit count, and 3-byte colour entries.
inline platform::ByteArray CoreHeader(const platform::ByteArray& bmp) {
  const std::uint32_t offset = platform::ReadLe32(bmp, 10);
  const std::size_t entries = (offset - 54) / 4;
  platform::ByteArray core = {'B', 'M'};
  platform::AppendLe32(core, 0);
  platform::AppendLe32(core, 0);
  platform::AppendLe32(core, static_cast<std::uint32_t>(14 + 12 + 3 * entries));
  platform::AppendLe32(core, 12);
  platform::AppendLe16(core, static_cast<std::uint16_t>(platform::ReadLe32(bmp, 18)));
  platform::AppendLe16(core, static_cast<std::uint16_t>(platform::ReadLe32(bmp, 22)));
  platform::AppendLe16(core, 1);
  platform::AppendLe16(core, platform::ReadLe16(bmp, 28));
  for (std::size_t i = 0; i < entries; ++i) {
    core.insert(core.end(), bmp.begin() + static_cast<std::ptrdiff_t>(54 + 4 * i),
                bmp.begin() + static_cast<std::ptrdiff_t>(54 + 4 * i + 3));
  }
  core.insert(core.end(), bmp.begin() + offset, bmp.end());
  platform::WriteLe32(core, 2, static_cast<std::uint32_t>(core.size()));
  return core;
}

// Bytes between the colour table and the pixel rows, which the pixel offset steps over.
inline platform::ByteArray GapBeforePixels(platform::ByteArray bmp, std::size_t count) {
  Insert(bmp, platform::ReadLe32(bmp, 10), count, 0xCD);
  MovePixels(bmp, static_cast<std::uint32_t>(count));
  return bmp;
}

inline platform::ByteArray TrailingBytes(platform::ByteArray bmp, std::size_t count) {
  Insert(bmp, bmp.size(), count, 0xCD);
  return bmp;
}

inline platform::ByteArray WithField32(platform::ByteArray bmp, std::size_t at, std::uint32_t value) {
  platform::WriteLe32(bmp, at, value);
  return bmp;
}

inline platform::ByteArray WithField16(platform::ByteArray bmp, std::size_t at, std::uint16_t value) {
  platform::WriteLe16(bmp, at, value);
  return bmp;
}

inline platform::ByteArray Truncated(platform::ByteArray bmp, std::size_t count) {
  bmp.resize(bmp.size() - count);
  return bmp;
}

}  // namespace bmp_variants
