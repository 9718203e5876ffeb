#pragma once
// The packed DIB as bytes: its layout for a size and bit count, the queries that read it back, the
// BMP file around it, and the reading of BMP files into it. No Win32, so the host compiler builds
// it too (sanitizers, fuzzing).
//
// Packed DIB: a 40-byte info header (bottom-up rows, BI_RGB), the colour table (2, 16 or 256
// entries at 1, 4 or 8 bits, none above), then the pixel rows, each padded to whole 32-bit words.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace dib {

constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kFileHeaderSize = 14;

// The default colour tables of 1, 4 and 8 bits per pixel (2, 16 and 256 entries), as RGBQUAD bytes.
platform::ByteArray DefaultColourTable(int entries);

// 2, 16 or 256 for 1, 4 or 8 bits; 0 for 16, 24 and 32; -1 for a bit count the class does not hold.
int ColourEntriesForBits(int bitCount);
inline bool IsAcceptedBitCount(int bitCount) { return ColourEntriesForBits(bitCount) >= 0; }

// ((bits + 31) >> 5) << 2 on 32-bit integers: the addition wraps and the shift keeps the sign.
std::int32_t StrideForBits(std::int32_t bits);

// Colour-table entries for the 16-bit bit count at offset 14 of header bytes (missing bytes read
// as zero): 2, 16 or 256 for 1, 4 or 8, else 0.
int ColorCountFromHeader(const platform::ByteArray& header);

struct Layout {
  std::int32_t width = 0, height = 0;
  int bitCount = 0;
  int colourEntries = 0;
  std::int32_t stride = 0;
  std::int32_t imageSize = 0;   // stride x height
  std::int32_t paletteSize = 0;  // 4 x colourEntries
  std::int32_t totalSize = 0;   // 40 + paletteSize + imageSize
};

// The layout for a size and bit count; nothing for a width or height below 1, a bit count other
// than 1, 4, 8, 16, 24 and 32, and a packed DIB whose length would not fit in a signed 32 bits.
std::optional<Layout> LayOut(std::int32_t width, std::int32_t height, int bitCount);

// Header, colour table (as many bytes of the palette as it holds, the rest zero) and zero rows;
// nothing when the memory for them cannot be had.
std::optional<platform::ByteArray> BuildPackedDib(const Layout& layout, const platform::ByteArray& palette);

// Queries of a packed DIB, read as laid out above whatever its own fields claim: fields past the
// end read as zero, and an empty packed DIB answers 0.
std::int32_t PackedWidth(const platform::ByteArray& packed);
std::int32_t PackedHeight(const platform::ByteArray& packed);
int PackedBitCount(const platform::ByteArray& packed);
int PackedPaletteSize(const platform::ByteArray& packed);
// StrideForBits of width x planes x bit count, exact; 0 when the stride does not fit in 32 bits.
std::int32_t PackedStride(const platform::ByteArray& packed);
// height x stride, exact; 0 when it does not fit in 32 bits.
std::int32_t PackedImageSize(const platform::ByteArray& packed);
// 40 + the colour table: where the pixel rows start.
std::size_t PixelOffset(const platform::ByteArray& packed);

// The part of the pixel area that really lies within the bytes: at most PackedImageSize bytes,
// none when that is 0 or less or the area starts past the end.
struct Span {
  std::size_t offset = 0, length = 0;
};
Span PixelSpan(const platform::ByteArray& packed);

// A BMP file: "BM", 14 + length, 0, 54 + the colour table, then the packed DIB byte for byte.
// An empty packed DIB gives the 14-byte header alone.
platform::ByteArray BmpBytesFromPackedDib(const platform::ByteArray& packed);

// How a BMP file's bytes are read into a packed DIB.
struct BmpReadPlan {
  std::int32_t width = 0, height = 0;  // height of the image, positive
  int bitCount = 0;
  bool topDown = false;              // rows stored from the top (a negative height in the file)
  std::size_t tableOffset = 0;       // first colour entry in the file
  int tableEntries = 0;              // entries the file holds; the rest of the table reads as black
  int entrySize = 4;                 // 4 (RGBQUAD) or 3 (the OS/2 header's RGBTRIPLE)
  std::size_t pixelOffset = 0;       // first pixel row in the file
  std::size_t stride = 0;            // bytes per row, in the file as in the packed DIB
  std::int32_t xPelsPerMeter = 0, yPelsPerMeter = 0;
};

// The plan for BMP bytes with a 12-byte (OS/2), 40-byte or later (52, 56, 64, 108, 124) info header,
// uncompressed or with the bit fields of the class's own 16- and 32-bit layouts, rows bottom-up or
// top-down, a colour table of any length up to the full one, and any gap before or after the pixel
// rows. Nothing for fewer than 55 bytes, a width or height below 1, another bit count, header or
// compression (RLE among them), other masks, or pixel rows that do not all lie within the bytes.
std::optional<BmpReadPlan> PlanBmpRead(const platform::ByteArray& bmp);

// The packed DIB of BMP bytes: the class's header for the plan's size and bit count (with the
// file's resolution), the file's colour table widened to the full one, and the rows bottom-up.
// Nothing when the plan refuses the bytes or the packed DIB would not fit in a signed 32 bits.
std::optional<platform::ByteArray> PackedDibFromBmp(const platform::ByteArray& bmp);

}  // namespace dib
