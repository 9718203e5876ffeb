#include "bitmap/dib_layout.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/bmp_format.h"
#include "platform/byte_order.h"

namespace dib {

namespace {

// Held as 64 bits so that comparisons with it are made before a size is narrowed to 32 bits.
constexpr std::int64_t kMaxLength = std::numeric_limits<std::int32_t>::max();

struct Rgb {
  unsigned char red, green, blue;
};

constexpr Rgb kPalette16[16] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80},
    {0xC0, 0xC0, 0xC0}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};
// The first and last ten entries of the 256-colour table; the 236 between follow a colour grid.
constexpr Rgb kPalette256Low[10] = {
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00}, {0x00, 0x00, 0x80},
    {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0}, {0xC0, 0xDC, 0xC0}, {0xA6, 0xCA, 0xF0},
};
constexpr Rgb kPalette256High[10] = {
    {0xFF, 0xFB, 0xF0}, {0xA0, 0xA0, 0xA4}, {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00},
    {0xFF, 0xFF, 0x00}, {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
};

// Colour table entries are stored blue, green, red and a zero byte, the reverse of the order Rgb
// lists them in.
void AppendEntry(platform::ByteArray& table, Rgb c) {
  table.insert(table.end(), {c.blue, c.green, c.red, 0});
}

// Info headers whose first 40 bytes are BITMAPINFOHEADER's: it, its V2, V3, OS/2 2.x, V4 and V5 forms.
constexpr std::uint32_t kInfoHeaderSizes[] = {40, 52, 56, 64, 108, 124};
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kOs2InfoHeaderSize = 64;
constexpr std::uint32_t kRgb = 0, kBitFields = 3;
// The three masks sit straight behind the first 40 header bytes, whether they follow a 40-byte
// header or are fields of a longer one.
constexpr std::size_t kMaskOffset = kFileHeaderSize + kInfoHeaderSize, kMaskBytes = 12;

// Bit fields that describe exactly the layout of the uncompressed rows: the class reads those.
bool MasksMatchPlainRows(const platform::ByteArray& bmp, int bitCount) {
  // The masks end beyond the minimum length PlanBmpRead has checked, so they need a check of their
  // own.
  if (bmp.size() < kMaskOffset + kMaskBytes) return false;
  const std::uint32_t red = platform::ReadLe32(bmp, kMaskOffset), green = platform::ReadLe32(bmp, kMaskOffset + 4),
                      blue = platform::ReadLe32(bmp, kMaskOffset + 8);
  // Only five bits per colour matches plain 16-bit rows; a file with a six-bit green mask is
  // refused rather than shown in wrong colours.
  if (bitCount == 16) return red == 0x7C00 && green == 0x03E0 && blue == 0x001F;
  if (bitCount == 32) return red == 0xFF0000 && green == 0xFF00 && blue == 0xFF;
  return false;
}

}  // namespace

// Gives 4 bytes per entry, or an empty table for a count other than 2, 16 or 256.
platform::ByteArray DefaultColourTable(int entries) {
  platform::ByteArray table;
  switch (entries) {
    case 2:
      AppendEntry(table, {0x00, 0x00, 0x00});
      AppendEntry(table, {0xFF, 0xFF, 0xFF});
      break;
    case 16:
      for (Rgb c : kPalette16) AppendEntry(table, c);
      break;
    case 256:
      for (Rgb c : kPalette256Low) AppendEntry(table, c);
      // Red changes fastest, then green, then blue. Entry 10 gives red 2 * 32 = 64, green 1 * 32 =
      // 32 and blue 0; entry 245 gives 160, 192 and 192. The bounds 10 and 246 leave room for the
      // two fixed groups of ten.
      for (int i = 10; i < 246; ++i) {
        AppendEntry(table, {static_cast<unsigned char>((i % 8) * 32), static_cast<unsigned char>(((i / 8) % 8) * 32),
                            static_cast<unsigned char>((i / 64) * 64)});
      }
      for (Rgb c : kPalette256High) AppendEntry(table, c);
      break;
    default:
      break;
  }
  return table;
}

// 0 means a supported depth without a colour table, -1 an unsupported depth; LayOut and
// PlanBmpRead refuse on the negative value, so the two must stay distinct.
int ColourEntriesForBits(int bitCount) {
  switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 16:
    case 24:
    case 32: return 0;
    default: return -1;
  }
}

// Takes the bits of one row, not its pixels, and rounds up to whole 4-byte words: 10 pixels of 24
// bits are 240 bits, (240 + 31) >> 5 = 8 words, 32 bytes. The addition is unsigned so that a huge
// count wraps instead of overflowing a signed integer.
std::int32_t StrideForBits(std::int32_t bits) {
  const auto wrapped = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits) + 31u);
  return (wrapped >> 5) * 4;
}

// Reads the bit count at offset 14 of the info header; an unsupported depth counts as no colours,
// never as -1.
int ColorCountFromHeader(const platform::ByteArray& header) {
  return std::max(0, ColourEntriesForBits(platform::ReadLe16OrZero(header, 14)));
}

// For 5 by 3 pixels at 4 bits: a row is (20 + 31) / 32 * 4 = 4 bytes, the image 12, the table 64,
// and the total 40 + 64 + 12 = 116.
std::optional<Layout> LayOut(std::int32_t width, std::int32_t height, int bitCount) {
  const int entries = ColourEntriesForBits(bitCount);
  if (entries < 0 || width < 1 || height < 1) return std::nullopt;
  const std::int64_t stride = (static_cast<std::int64_t>(width) * bitCount + 31) / 32 * 4;
  const std::int64_t palette = 4 * entries;
  // Must come before the multiplication: with both factors below 2^31 the product fits in 64 bits,
  // which an unchecked stride would not guarantee.
  if (stride > kMaxLength) return std::nullopt;
  const std::int64_t image = stride * height;
  // Header and table are taken off the limit, so the total computed below also fits in 32 bits.
  if (image > kMaxLength - static_cast<std::int64_t>(kInfoHeaderSize) - palette) return std::nullopt;
  Layout layout;
  layout.width = width;
  layout.height = height;
  layout.bitCount = bitCount;
  layout.colourEntries = entries;
  layout.stride = static_cast<std::int32_t>(stride);
  layout.imageSize = static_cast<std::int32_t>(image);
  layout.paletteSize = static_cast<std::int32_t>(palette);
  layout.totalSize = static_cast<std::int32_t>(static_cast<std::int64_t>(kInfoHeaderSize) + palette + image);
  return layout;
}

namespace {

// Header and colour table, with room reserved for the rows that follow.
std::optional<platform::ByteArray> PackedDibHead(const Layout& layout, const platform::ByteArray& palette) {
  platform::ByteArray packed;
  // A layout that fits in 32 bits may still be more than the process can hold.
  try {
    packed.reserve(static_cast<std::size_t>(layout.totalSize));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  packed.resize(kInfoHeaderSize + static_cast<std::size_t>(layout.paletteSize));
  platform::BmpInfoHeader header;
  header.width = layout.width;
  header.height = layout.height;
  header.bitCount = static_cast<std::uint16_t>(layout.bitCount);
  platform::WriteBmpInfoHeader(packed.data(), header);
  const std::size_t tableBytes = std::min(palette.size(), static_cast<std::size_t>(layout.paletteSize));
  if (tableBytes > 0) std::memcpy(packed.data() + kInfoHeaderSize, palette.data(), tableBytes);
  return packed;
}

}  // namespace

std::optional<platform::ByteArray> BuildPackedDib(const Layout& layout, const platform::ByteArray& palette) {
  std::optional<platform::ByteArray> packed = PackedDibHead(layout, palette);
  if (packed) packed->resize(static_cast<std::size_t>(layout.totalSize));
  return packed;
}

std::int32_t PackedWidth(const platform::ByteArray& packed) {
  return static_cast<std::int32_t>(platform::ReadLe32OrZero(packed, 4));
}

std::int32_t PackedHeight(const platform::ByteArray& packed) {
  return static_cast<std::int32_t>(platform::ReadLe32OrZero(packed, 8));
}

int PackedBitCount(const platform::ByteArray& packed) { return platform::ReadLe16OrZero(packed, 14); }

// Derived from the bit count alone, because BuildPackedDib reserves the full table for a depth
// even when fewer colours were supplied.
int PackedPaletteSize(const platform::ByteArray& packed) {
  return packed.empty() ? 0 : 4 * ColorCountFromHeader(packed);
}

// Multiplies in the plane count at offset 12 as well. A result outside 32 bits becomes 0, which
// PackedImageSize and PixelSpan then treat as no pixels.
std::int32_t PackedStride(const platform::ByteArray& packed) {
  if (packed.empty()) return 0;
  const std::int64_t bits =
      static_cast<std::int64_t>(PackedWidth(packed)) * platform::ReadLe16OrZero(packed, 12) * PackedBitCount(packed);
  // Floor division, as the arithmetic shift of the 32-bit rule does for negative products.
  const std::int64_t sum = bits + 31;
  // With a sum of -33 this gives -((33 + 31) / 32) = -2, where plain division would truncate to
  // -1.
  const std::int64_t words = sum >= 0 ? sum / 32 : -((-sum + 31) / 32);
  const std::int64_t stride = words * 4;
  if (stride > kMaxLength || stride < -kMaxLength) return 0;
  return static_cast<std::int32_t>(stride);
}

// The sign of a negative height or stride carries into the result, so callers must test it before
// using it as a length.
std::int32_t PackedImageSize(const platform::ByteArray& packed) {
  const std::int64_t size = static_cast<std::int64_t>(PackedHeight(packed)) * PackedStride(packed);
  if (size > kMaxLength || size < -kMaxLength) return 0;
  return static_cast<std::int32_t>(size);
}

// For an empty array this still answers the header size, which lies past its end; compare it with
// the array's size before use, as PixelSpan does.
std::size_t PixelOffset(const platform::ByteArray& packed) {
  return kInfoHeaderSize + static_cast<std::size_t>(PackedPaletteSize(packed));
}

Span PixelSpan(const platform::ByteArray& packed) {
  Span span;
  span.offset = PixelOffset(packed);
  const std::int32_t size = PackedImageSize(packed);
  // Also keeps the subtraction below from wrapping around when the array ends before its pixels.
  if (size <= 0 || span.offset >= packed.size()) return span;
  span.length = std::min(static_cast<std::size_t>(size), packed.size() - span.offset);
  return span;
}

platform::ByteArray BmpBytesFromPackedDib(const platform::ByteArray& packed) {
  platform::BmpFileHeader header;
  header.size = static_cast<std::uint32_t>(kFileHeaderSize + packed.size());
  // Pixels start behind both headers and the full table: 14 + 40 + 64 = 118 for a 4-bit bitmap.
  header.offBits = static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + PackedPaletteSize(packed));
  platform::ByteArray bytes(kFileHeaderSize);
  platform::WriteBmpFileHeader(bytes.data(), header);
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  return bytes;
}

// A returned plan promises that the table entries to read end at or before the pixels, and that
// the full image lies inside the array; PackedDibFromBmp copies without checking again.
std::optional<BmpReadPlan> PlanBmpRead(const platform::ByteArray& bmp) {
  constexpr std::size_t kMinimumLength = 55;
  // The fixed-offset reads below reach byte 50 at most, so this one check covers them.
  if (bmp.size() < kMinimumLength) return std::nullopt;
  BmpReadPlan plan;
  const std::uint32_t headerSize = platform::ReadLe32(bmp, 14);
  std::int64_t height = 0;
  std::uint32_t compression = kRgb, coloursUsed = 0;
  // This short form has unsigned 16-bit sizes and 3-byte table entries, so it is never top-down.
  // It has no compression or colour count field; those keep their plain defaults.
  if (headerSize == kCoreHeaderSize) {
    plan.width = platform::ReadLe16(bmp, 18);
    height = platform::ReadLe16(bmp, 20);
    plan.bitCount = platform::ReadLe16(bmp, 24);
    plan.entrySize = 3;
    if (plan.bitCount != 1 && plan.bitCount != 4 && plan.bitCount != 8 && plan.bitCount != 24) return std::nullopt;
  } else {
    if (std::find(std::begin(kInfoHeaderSizes), std::end(kInfoHeaderSizes), headerSize) == std::end(kInfoHeaderSizes) ||
        headerSize > bmp.size() - kFileHeaderSize) {
      return std::nullopt;
    }
    plan.width = static_cast<std::int32_t>(platform::ReadLe32(bmp, 18));
    height = static_cast<std::int32_t>(platform::ReadLe32(bmp, 22));
    plan.bitCount = platform::ReadLe16(bmp, 28);
    compression = platform::ReadLe32(bmp, 30);
    plan.xPelsPerMeter = static_cast<std::int32_t>(platform::ReadLe32(bmp, 38));
    plan.yPelsPerMeter = static_cast<std::int32_t>(platform::ReadLe32(bmp, 42));
    coloursUsed = platform::ReadLe32(bmp, 46);
  }
  // A negative height marks rows stored top first. Negating in 64 bits is what makes -2147483648
  // harmless: it becomes 2147483648 and the limit below refuses it.
  plan.topDown = height < 0;
  if (plan.topDown) height = -height;
  if (plan.width < 1 || height < 1 || height > kMaxLength) return std::nullopt;
  plan.height = static_cast<std::int32_t>(height);
  const int fullTable = ColourEntriesForBits(plan.bitCount);
  if (fullTable < 0) return std::nullopt;

  std::size_t headersEnd = kFileHeaderSize + headerSize;
  if (compression == kBitFields) {
    // OS/2's 64-byte header gives this value another meaning (Huffman rows).
    if (headerSize == kOs2InfoHeaderSize || !MasksMatchPlainRows(bmp, plan.bitCount)) return std::nullopt;
    // Behind a 40-byte header the masks push the table from offset 54 to 66; a longer header
    // already contains them, so its end stands.
    headersEnd = std::max(headersEnd, kMaskOffset + kMaskBytes);
  } else if (compression != kRgb) {
    return std::nullopt;
  }

  plan.tableOffset = headersEnd;
  plan.pixelOffset = platform::ReadLe32(bmp, 10);
  // A gap between headers and pixels is accepted, an overlap is not. This also keeps the
  // subtractions from pixelOffset and from the array size below from wrapping.
  if (plan.pixelOffset < headersEnd || plan.pixelOffset > bmp.size()) return std::nullopt;
  if (fullTable > 0) {
    if (coloursUsed > static_cast<std::uint32_t>(fullTable)) return std::nullopt;
    const std::size_t declared = coloursUsed == 0 ? static_cast<std::size_t>(fullTable) : coloursUsed;
    // A table cut short by the pixels is read as far as it goes: with 3-byte entries from offset
    // 26 and pixels at 74, only (74 - 26) / 3 = 16 of 256 are taken.
    const std::size_t room = (plan.pixelOffset - plan.tableOffset) / static_cast<std::size_t>(plan.entrySize);
    plan.tableEntries = static_cast<int>(std::min(declared, room));
  }

  const std::optional<Layout> layout = LayOut(plan.width, plan.height, plan.bitCount);
  if (!layout) return std::nullopt;
  plan.stride = static_cast<std::size_t>(layout->stride);
  // Bytes after the last row are ignored; a file missing part of its rows is refused.
  if (static_cast<std::size_t>(layout->imageSize) > bmp.size() - plan.pixelOffset) return std::nullopt;
  return plan;
}

std::optional<platform::ByteArray> PackedDibFromBmp(const platform::ByteArray& bmp) {
  const std::optional<BmpReadPlan> plan = PlanBmpRead(bmp);
  if (!plan) return std::nullopt;
  const std::optional<Layout> layout = LayOut(plan->width, plan->height, plan->bitCount);
  if (!layout) return std::nullopt;

  platform::ByteArray table(static_cast<std::size_t>(layout->paletteSize), 0);
  for (int i = 0; i < plan->tableEntries; ++i) {
    const unsigned char* entry = bmp.data() + plan->tableOffset + static_cast<std::size_t>(i) * plan->entrySize;
    std::memcpy(table.data() + 4 * static_cast<std::size_t>(i), entry, 3);
  }
  std::optional<platform::ByteArray> built = PackedDibHead(*layout, table);
  if (!built) return std::nullopt;
  platform::ByteArray& packed = *built;
  platform::WriteLe32(packed, 24, static_cast<std::uint32_t>(plan->xPelsPerMeter));
  platform::WriteLe32(packed, 28, static_cast<std::uint32_t>(plan->yPelsPerMeter));

  // The rows are appended straight from the file: a picture of many megabytes is written once,
  // not zeroed first.
  const unsigned char* source = bmp.data() + plan->pixelOffset;
  if (!plan->topDown) {
    packed.insert(packed.end(), source, source + layout->imageSize);
  } else {
    for (std::int32_t row = layout->height - 1; row >= 0; --row) {
      const unsigned char* from = source + plan->stride * static_cast<std::size_t>(row);
      packed.insert(packed.end(), from, from + plan->stride);
    }
  }
  return built;
}

}  // namespace dib
