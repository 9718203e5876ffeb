/*
 * Writes the BMP headers as little-endian bytes at fixed offsets instead of copying the structs,
 * whose alignment padding would shift the fields. The two functions that return bytes allocate the
 * exact size and use the same writers.
 */
#include "platform/bmp_format.h"

#include "platform/byte_order.h"

namespace platform {

// The caller provides 14 writable bytes; nothing is checked here.
void WriteBmpFileHeader(unsigned char* at, const BmpFileHeader& header) {
  WriteLe16(at, header.type);
  WriteLe32(at + 2, header.size);
  WriteLe16(at + 6, header.reserved1);
  WriteLe16(at + 8, header.reserved2);
  WriteLe32(at + 10, header.offBits);
}

void WriteBmpInfoHeader(unsigned char* at, const BmpInfoHeader& header) {
  WriteLe32(at, header.size);
  // The cast keeps the bit pattern of negative values: a height of -2 becomes FE FF FF FF.
  WriteLe32(at + 4, static_cast<std::uint32_t>(header.width));
  WriteLe32(at + 8, static_cast<std::uint32_t>(header.height));
  WriteLe16(at + 12, header.planes);
  WriteLe16(at + 14, header.bitCount);
  WriteLe32(at + 16, header.compression);
  WriteLe32(at + 20, header.sizeImage);
  WriteLe32(at + 24, static_cast<std::uint32_t>(header.xPelsPerMeter));
  WriteLe32(at + 28, static_cast<std::uint32_t>(header.yPelsPerMeter));
  WriteLe32(at + 32, header.clrUsed);
  WriteLe32(at + 36, header.clrImportant);
}

ByteArray BmpFileHeaderBytes(const BmpFileHeader& header) {
  ByteArray bytes(kBmpFileHeaderSize);
  WriteBmpFileHeader(bytes.data(), header);
  return bytes;
}

ByteArray BmpInfoHeaderBytes(const BmpInfoHeader& header) {
  ByteArray bytes(kBmpInfoHeaderSize);
  WriteBmpInfoHeader(bytes.data(), header);
  return bytes;
}

}  // namespace platform
