/*
 * Decodes BMP bytes into top-down 32-bit pixels and resizes such pictures. DecodeBmpPixels checks
 * the headers, the colour table and the extent of the pixel rows against the byte count, and gives
 * nothing at the first mismatch. The pixel loop relies on those checks and reads without testing
 * again, so they must stay ahead of it.
 */
#include "platform/bmp_pixels.h"

#include "platform/byte_order.h"

namespace platform {

namespace {

constexpr std::uint32_t kRgb = 0, kBitFields = 3;
constexpr std::int64_t kMaxSide = 16384;


// One channel of a bit-field pixel, widened to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0, bits = 0;
  // Finds the lowest set bit and the length of the run of ones above it: 0x03E0 gives shift 5 and
  // 5 bits. A zero mask leaves early, as the search would find no bit to stop at.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    while (bits < 32 - shift && ((m >> (shift + bits)) & 1)) ++bits;
  }
  std::uint32_t Extract(std::uint32_t value) const {
    if (!mask) return 0;
    std::uint32_t v = (value & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    std::uint32_t max = (1u << bits) - 1;
    // Scales so that the channel's maximum becomes 255, with max / 2 added for rounding: 16 of 31
    // gives (4080 + 15) / 31 = 132.
    return (v * 255 + max / 2) / max;
  }
};

}  // namespace

std::optional<BmpPixels> DecodeBmpPixels(const ByteArray& bmp) {
  constexpr std::size_t kFileHeader = 14, kInfoHeader = 40;
  if (bmp.size() < kFileHeader + kInfoHeader || bmp[0] != 'B' || bmp[1] != 'M') return std::nullopt;
  std::uint32_t pixelOffset = ReadLe32(bmp, 10);
  std::uint32_t headerSize = ReadLe32(bmp, 14);
  // The header length is compared with the remaining size, not added to the offset, so a huge
  // value cannot wrap around.
  if (headerSize < kInfoHeader || headerSize > bmp.size() - kFileHeader) return std::nullopt;
  auto width = static_cast<std::int32_t>(ReadLe32(bmp, 18));
  auto height = static_cast<std::int32_t>(ReadLe32(bmp, 22));
  std::uint32_t bitCount = ReadLe16(bmp, 28);
  std::uint32_t compression = ReadLe32(bmp, 30);
  std::uint32_t coloursUsed = ReadLe32(bmp, 46);
  bool topDown = height < 0;
  // Widened before negating, because the lowest 32-bit value has no positive counterpart.
  std::int64_t rows = topDown ? -static_cast<std::int64_t>(height) : height;
  if (width <= 0 || width > kMaxSide || rows == 0 || rows > kMaxSide) return std::nullopt;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32) {
    return std::nullopt;
  }
  bool bitFields = compression == kBitFields && (bitCount == 16 || bitCount == 32);
  if (compression != kRgb && !bitFields) return std::nullopt;
  // The three masks lie at 54 to 66 whatever the header's length; a file that ends before them has none.
  if (bitFields && bmp.size() < kFileHeader + kInfoHeader + 12) return std::nullopt;

  // Bit-field masks follow a 40-byte header and are part of any later one: at 54 either way.
  std::size_t tableOffset = kFileHeader + headerSize + (bitFields && headerSize == kInfoHeader ? 12 : 0);
  // Must precede the subtraction below, which would wrap for an offset past the end.
  if (tableOffset > bmp.size()) return std::nullopt;
  std::vector<std::uint32_t> palette;
  if (bitCount <= 8) {
    std::size_t entries = std::size_t{1} << bitCount;
    // Zero means a full table, and larger counts are capped: with 4 bits, 10 gives 10 entries,
    // while 0 or 500 gives 16.
    if (coloursUsed != 0 && coloursUsed < entries) entries = coloursUsed;
    if (entries > (bmp.size() - tableOffset) / 4) return std::nullopt;
    for (std::size_t i = 0; i < entries; ++i) palette.push_back(ReadLe32(bmp, tableOffset + 4 * i) & 0xFFFFFF);
  }
  // Uncompressed 16-bit pixels use five bits per colour and no alpha.
  Channel red(0x7C00), green(0x03E0), blue(0x001F), alpha(0);
  if (bitFields) {
    red = Channel(ReadLe32(bmp, 54));
    green = Channel(ReadLe32(bmp, 58));
    blue = Channel(ReadLe32(bmp, 62));
    // A header of 56 bytes ends at 70, so the mask at 66 lies inside it; after a shorter one,
    // other data may lie there.
    if (headerSize >= 56) alpha = Channel(ReadLe32(bmp, 66));
  }

  // Rows are padded to four bytes: 3 pixels of 24 bits give (72 + 31) / 32 * 4 = 12.
  std::int64_t stride = (static_cast<std::int64_t>(width) * bitCount + 31) / 32 * 4;
  if (pixelOffset > bmp.size() || stride * rows > static_cast<std::int64_t>(bmp.size() - pixelOffset)) {
    return std::nullopt;
  }
  BmpPixels out;
  out.width = width;
  out.height = static_cast<int>(rows);
  out.pixels.resize(static_cast<std::size_t>(width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // Bottom-up files store the last row first, so the row number is mirrored.
    std::size_t row = pixelOffset + static_cast<std::size_t>(stride) * (topDown ? y : out.height - 1 - y);
    std::uint32_t* dest = &out.pixels[static_cast<std::size_t>(y) * width];
    for (int x = 0; x < width; ++x) {
      std::uint32_t pixel = 0;
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          std::size_t bit = static_cast<std::size_t>(x) * bitCount;
          // The leftmost pixel sits in the highest bits: at 4 bits, x = 4 takes the high half of
          // byte 2 and x = 5 the low half.
          std::uint32_t index = (bmp[row + bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
          // A shortened colour table may not cover every index; those beyond it become 0.
          pixel = index < palette.size() ? palette[index] : 0;
          break;
        }
        case 16: {
          std::uint32_t v = ReadLe16(bmp, row + 2 * x);
          pixel = (alpha.Extract(v) << 24) | (red.Extract(v) << 16) | (green.Extract(v) << 8) | blue.Extract(v);
          break;
        }
        case 24: {
          std::size_t at = row + 3 * static_cast<std::size_t>(x);
          pixel = bmp[at] | (bmp[at + 1] << 8) | (bmp[at + 2] << 16);
          break;
        }
        case 32: {
          std::uint32_t v = ReadLe32(bmp, row + 4 * x);
          pixel = bitFields ? (alpha.Extract(v) << 24) | (red.Extract(v) << 16) | (green.Extract(v) << 8) | blue.Extract(v)
                            : v;
          break;
        }
      }
      dest[x] = pixel;
    }
  }
  return out;
}

BmpPixels ScaleNearest(const BmpPixels& picture, int width, int height) {
  BmpPixels out;
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Multiplies in 64 bits before dividing, which keeps the source index below the picture's
    // size: 2 rows stretched to 4 read rows 0, 0, 1, 1.
    int sy = static_cast<int>(static_cast<std::int64_t>(y) * picture.height / height);
    for (int x = 0; x < width; ++x) {
      int sx = static_cast<int>(static_cast<std::int64_t>(x) * picture.width / width);
      out.pixels[static_cast<std::size_t>(y) * width + x] = picture.At(sx, sy);
    }
  }
  return out;
}

}  // namespace platform
