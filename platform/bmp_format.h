#pragma once
// The two headers of a BMP file, written field by field: one writer for every producer of BMP bytes.
// No Win32: the fields mirror BITMAPFILEHEADER and BITMAPINFOHEADER.
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace platform {

constexpr std::size_t kBmpFileHeaderSize = 14;
constexpr std::size_t kBmpInfoHeaderSize = 40;
constexpr std::uint16_t kBmpSignature = 0x4D42;  // "BM"

struct BmpFileHeader {
  std::uint16_t type = kBmpSignature;
  std::uint32_t size = 0;
  std::uint16_t reserved1 = 0, reserved2 = 0;
  std::uint32_t offBits = 0;
};

struct BmpInfoHeader {
  std::uint32_t size = kBmpInfoHeaderSize;
  std::int32_t width = 0, height = 0;
  std::uint16_t planes = 1, bitCount = 0;
  std::uint32_t compression = 0, sizeImage = 0;
  std::int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
  std::uint32_t clrUsed = 0, clrImportant = 0;
};

// 14 bytes: type, size, the two reserved fields, offset of the pixel rows.
void WriteBmpFileHeader(unsigned char* at, const BmpFileHeader& header);
// 40 bytes: the eleven fields in order, with no padding.
void WriteBmpInfoHeader(unsigned char* at, const BmpInfoHeader& header);

ByteArray BmpFileHeaderBytes(const BmpFileHeader& header);
ByteArray BmpInfoHeaderBytes(const BmpInfoHeader& header);

}  // namespace platform
