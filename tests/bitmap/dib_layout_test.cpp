// The packed DIB's bytes without Win32: built under Wine and, with sanitizers, for the host.
#include "bitmap/dib_layout.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/byte_order.h"
#include "tests/bitmap/bmp_variants.h"
#include "tests/platform/test_bmp.h"

namespace {

using platform::ByteArray;

// Bytes become two upper-case digits each, parted by single spaces, so {0x28, 0} gives "28 00" and
// empty input gives an empty string. Comparing these strings makes a failed expectation show the
// whole byte run.
std::string Hex(const ByteArray& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char b : bytes) {
    if (!text.empty()) text += ' ';
    text += digits[b >> 4];
    text += digits[b & 15];
  }
  return text;
}

// There is no bounds check: from + count must not exceed bytes.size(), or the iterators run past
// the end. The size assertions ahead of many calls guard this precondition.
ByteArray Slice(const ByteArray& bytes, std::size_t from, std::size_t count) {
  return ByteArray(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                   bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

// An entry RRGGBB as its RGBQUAD bytes.
std::string Entry(std::uint32_t rgb) {
  // An RGBQUAD stores blue first, then green, red and a zero reserved byte, so the low byte of rgb
  // goes out first: 0xA6CAF0 gives "F0 CA A6 00".
  return Hex({static_cast<unsigned char>(rgb), static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb >> 16), 0});
}

// The order matters as much as the colours. Here the darker grey 0x808080 is entry 7 and 0xC0C0C0
// is entry 8, while the 256-entry table has 0xC0C0C0 at 7 and keeps 0x808080 for 248.
TEST(DefaultColourTables, SixteenEntriesInOrder) {
  const std::uint32_t expected[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0x808080,
                                      0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  const ByteArray table = dib::DefaultColourTable(16);
  ASSERT_EQ(table.size(), 64u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Hex(Slice(table, 4 * i, 4)), Entry(expected[i])) << "entry " << i;
}

TEST(DefaultColourTables, TwoEntriesBlackThenWhite) {
  EXPECT_EQ(Hex(dib::DefaultColourTable(2)), "00 00 00 00 FF FF FF 00");
}

// Entries 0 to 9 and 246 to 255 are fixed colours. The sampled ones between follow from the bits
// of the index: the low three give red in steps of 0x20, the next three green in steps of 0x20,
// the top two blue in steps of 0x40. Index 200 is binary 11 001 000, so blue is 3 * 0x40, green
// 0x20 and red 0, which is 0x0020C0.
TEST(DefaultColourTables, TwoHundredFiftySixEntries) {
  const ByteArray table = dib::DefaultColourTable(256);
  ASSERT_EQ(table.size(), 1024u);
  const struct {
    int index;
    std::uint32_t rgb;
  } cases[] = {
      {0, 0x000000},   {1, 0x800000},   {2, 0x008000},   {3, 0x808000},   {4, 0x000080},   {5, 0x800080},
      {6, 0x008080},   {7, 0xC0C0C0},   {8, 0xC0DCC0},   {9, 0xA6CAF0},   {10, 0x402000},  {11, 0x602000},
      {17, 0x204000},  {63, 0xE0E000},  {64, 0x000040},  {65, 0x200040},  {128, 0x000080}, {200, 0x0020C0},
      {245, 0xA0C0C0}, {246, 0xFFFBF0}, {247, 0xA0A0A4}, {248, 0x808080}, {249, 0xFF0000}, {250, 0x00FF00},
      {251, 0xFFFF00}, {252, 0x0000FF}, {253, 0xFF00FF}, {254, 0x00FFFF}, {255, 0xFFFFFF},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(Slice(table, 4 * c.index, 4)), Entry(c.rgb)) << "entry " << c.index;
  // The cases above sample the table, but this loop visits the fourth byte of each of the 256
  // entries.
  for (std::size_t i = 3; i < table.size(); i += 4) ASSERT_EQ(table[i], 0) << "reserved byte of entry " << i / 4;
}

// An empty table is also what the 16, 24 and 32 bit layouts need: their entry count is 0, and the
// size tests below pass that count straight to this function.
TEST(DefaultColourTables, NoneForOtherSizes) {
  for (int entries : {0, 1, 4, 255, 257}) EXPECT_TRUE(dib::DefaultColourTable(entries).empty()) << entries;
}

// The rule is ((bits + 31) >> 5) << 2 with an arithmetic shift, which rounds towards minus
// infinity: -33 gives -2 >> 5 = -1 and so -4, while -31 gives 0. For INT32_MAX the sum wraps to
// -2147483618, whose shift gives -67108864 and so -268435456. Signed addition would overflow
// there, which C++ leaves undefined, so the wrap has to be made without it.
TEST(DibLayout, StrideForBits) {
  const struct {
    std::int32_t bits, stride;
  } cases[] = {{0, 0},    {1, 4},     {24, 4},     {32, 4},   {33, 8},     {48, 8},
               {800, 100}, {-1, 0},   {-31, 0},   {-32, -4}, {-33, -4},   {-64, -8},   {INT32_MAX, -268435456}};
  for (const auto& c : cases) EXPECT_EQ(dib::StrideForBits(c.bits), c.stride) << "bits " << c.bits;
}

// ColourEntriesForBits tells an unsupported depth (-1) from one without a colour table (0),
// whereas ColorCountFromHeader gives 0 for both. The count 256 + 8 has 8 in its low byte, so it
// would pass as 256 colours if the high byte of the 16-bit field were dropped.
TEST(DibLayout, ColourCountOfEveryBitCount) {
  const struct {
    int bits, entries, fromHeader;
  } cases[] = {{0, -1, 0}, {1, 2, 2},    {2, -1, 0},  {4, 16, 16}, {8, 256, 256}, {15, -1, 0},
               {16, 0, 0}, {24, 0, 0},   {32, 0, 0},  {33, -1, 0}, {256 + 8, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("bit count " + std::to_string(c.bits));
    EXPECT_EQ(dib::ColourEntriesForBits(c.bits), c.entries);
    // A zeroed 40-byte info header is enough here, because the bit count at offset 14 is the one
    // field that this query needs.
    ByteArray header(40, 0);
    platform::WriteLe16(header, 14, static_cast<std::uint16_t>(c.bits));
    EXPECT_EQ(dib::ColorCountFromHeader(header), c.fromHeader);
  }
}

TEST(DibLayout, ColourCountFromShortHeaders) {
  ByteArray header(15, 0);
  header[14] = 8;
  EXPECT_EQ(dib::ColorCountFromHeader(header), 256) << "15 bytes: the bit count's high byte reads as zero";
  // Cutting to 14 bytes removes the 8 written above, so the bit count reads as 0 and yields no
  // colours.
  header.resize(14);
  EXPECT_EQ(dib::ColorCountFromHeader(header), 0);
  EXPECT_EQ(dib::ColorCountFromHeader({}), 0);
}

// Expected sizes in bytes for one picture. They satisfy imageSize = stride * height and totalSize
// = 40 + paletteSize + imageSize, so a new row can be checked by hand.
struct LayoutCase {
  std::int32_t width, height;
  int bits;
  std::int32_t stride, imageSize, paletteSize, totalSize;
};

// Each case is checked twice: first as the numbers LayOut computes, then as the values the Packed
// queries read back from the bytes BuildPackedDib wrote. For 33 x 2 at 1 bit, a row of 33 bits
// needs two 32-bit words, so the stride is 8, the rows take 16 bytes, the two-entry table 8, and
// the total is 40 + 8 + 16 = 64.
TEST(DibLayout, SizesOfEveryBitCount) {
  const LayoutCase cases[] = {
      {16, 16, 32, 64, 1024, 0, 1064}, {1, 1, 1, 4, 4, 8, 52},       {3, 2, 24, 12, 24, 0, 64},
      {1, 1, 8, 4, 4, 1024, 1068},     {3, 1, 16, 8, 8, 0, 48},       {1, 1, 4, 4, 4, 64, 108},
      {33, 2, 1, 8, 16, 8, 64},        {9, 3, 4, 8, 24, 64, 128},    {5, 2, 8, 8, 16, 1024, 1080},
      {7, 1, 24, 24, 24, 0, 64},       {2, 2, 32, 8, 16, 0, 56},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.bits));
    const std::optional<dib::Layout> layout = dib::LayOut(c.width, c.height, c.bits);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->stride, c.stride);
    EXPECT_EQ(layout->imageSize, c.imageSize);
    EXPECT_EQ(layout->paletteSize, c.paletteSize);
    EXPECT_EQ(layout->totalSize, c.totalSize);
    const ByteArray packed = *dib::BuildPackedDib(*layout, dib::DefaultColourTable(layout->colourEntries));
    // This has to be an assertion that stops the test, because the slices below index up to
    // totalSize without a check.
    ASSERT_EQ(packed.size(), static_cast<std::size_t>(c.totalSize));
    EXPECT_EQ(dib::PackedWidth(packed), c.width);
    EXPECT_EQ(dib::PackedHeight(packed), c.height);
    EXPECT_EQ(dib::PackedBitCount(packed), c.bits);
    EXPECT_EQ(dib::PackedStride(packed), c.stride);
    EXPECT_EQ(dib::PackedImageSize(packed), c.imageSize);
    EXPECT_EQ(dib::PackedPaletteSize(packed), c.paletteSize);
    EXPECT_EQ(dib::PixelOffset(packed), 40u + c.paletteSize);
    EXPECT_EQ(Slice(packed, 40, c.paletteSize), dib::DefaultColourTable(layout->colourEntries));
    EXPECT_EQ(Slice(packed, 40 + c.paletteSize, c.imageSize), ByteArray(c.imageSize, 0)) << "the rows are zero";
  }
}

// The fields are little-endian: header size 0x28 = 40, width and height 0x10 = 16, one plane and
// 0x20 = 32 bits. The remaining 24 bytes stay zero, the image size field among them, so
// PackedImageSize must work out its 1024 from the other fields.
TEST(DibLayout, HeaderBytesOf16By16At32Bits) {
  const ByteArray packed = *dib::BuildPackedDib(*dib::LayOut(16, 16, 32), {});
  EXPECT_EQ(Hex(Slice(packed, 0, 16)), "28 00 00 00 10 00 00 00 10 00 00 00 01 00 20 00");
  EXPECT_EQ(Slice(packed, 16, 24), ByteArray(24, 0));
}

TEST(DibLayout, OneByOneAtOneBit) {
  const ByteArray packed = *dib::BuildPackedDib(*dib::LayOut(1, 1, 1), dib::DefaultColourTable(2));
  EXPECT_EQ(Hex(Slice(packed, 0, 16)), "28 00 00 00 01 00 00 00 01 00 00 00 01 00 01 00");
  // Twelve bytes from offset 40 cover the two table entries and the single row, whose one bit is
  // padded to four bytes.
  EXPECT_EQ(Hex(Slice(packed, 40, 12)), "00 00 00 00 FF FF FF 00 00 00 00 00");
}

// The table keeps its full 8 bytes whatever the palette's length, so the pixel offset does not
// move. The three bytes given do not even fill one entry, and the other five stay zero.
TEST(DibLayout, PaletteShorterThanTheTableLeavesTheRestZero) {
  const ByteArray packed = *dib::BuildPackedDib(*dib::LayOut(1, 1, 1), {1, 2, 3});
  EXPECT_EQ(Hex(Slice(packed, 40, 8)), "01 02 03 00 00 00 00 00");
}

// The total length must fit a signed 32-bit integer, table included. At 32 bits, 536870902 rows of
// 4 bytes plus 40 make 2147483648, one more than fits. At 8 bits, 536870646 rows plus 40 + 1024
// reach the same number. For 65536 x 65536 x 32 the rows take 2^34 bytes, which would wrap to 0 in
// 32-bit arithmetic, so the sizes need a wider type before the comparison.
TEST(DibLayout, RefusedLayouts) {
  const struct {
    const char* name;
    std::int32_t width, height;
    int bits;
  } cases[] = {
      {"bit count 0", 4, 4, 0},
      {"bit count 2", 4, 4, 2},
      {"bit count 15", 4, 4, 15},
      {"bit count 64", 4, 4, 64},
      {"width 0", 0, 4, 24},
      {"height 0", 4, 0, 24},
      {"negative width", -4, 4, 24},
      {"negative height (top-down)", 4, -4, 24},
      {"65536 x 65536 x 32 needs 16 GiB", 65536, 65536, 32},
      {"a row longer than 2 GiB", INT32_MAX, 1, 32},
      {"one byte past the largest length", 1, 536870902, 32},
      {"the colour table tips it over", 1, 536870646, 8},
  };
  for (const auto& c : cases) EXPECT_FALSE(dib::LayOut(c.width, c.height, c.bits).has_value()) << c.name;
}

// The counterpart of the last two refusals, with one row less: 536870901 * 4 + 40 = 2147483644.
// Header, table and rows are all multiples of four, so no accepted length can come closer to the
// limit. The test stops at LayOut, since building the DIB would allocate nearly 2 GiB.
TEST(DibLayout, LargestLengthIsAccepted) {
  const std::optional<dib::Layout> layout = dib::LayOut(1, 536870901, 32);
  ASSERT_TRUE(layout.has_value());
  EXPECT_EQ(layout->totalSize, 2147483644);
  const std::optional<dib::Layout> paletted = dib::LayOut(1, 536870645, 8);
  ASSERT_TRUE(paletted.has_value());
  EXPECT_EQ(paletted->totalSize, 2147483644);
}

TEST(DibLayout, QueriesOfShortAndEmptyBytes) {
  EXPECT_EQ(dib::PackedWidth({}), 0);
  EXPECT_EQ(dib::PackedStride({}), 0);
  EXPECT_EQ(dib::PackedImageSize({}), 0);
  EXPECT_EQ(dib::PackedPaletteSize({}), 0);
  EXPECT_EQ(dib::PixelSpan({}).length, 0u);

  // The bytes end in the middle of the width field, which starts at offset 4. Height and bit count
  // lie wholly beyond the end and so read as 0, which makes the image size 0 too.
  const ByteArray six = {0x28, 0, 0, 0, 0x10, 0};
  EXPECT_EQ(dib::PackedWidth(six), 16) << "the missing high bytes read as zero";
  EXPECT_EQ(dib::PackedHeight(six), 0);
  EXPECT_EQ(dib::PackedBitCount(six), 0);
  EXPECT_EQ(dib::PackedImageSize(six), 0);

  // A header that claims more rows than the bytes hold: the span stops at the end.
  ByteArray packed = *dib::BuildPackedDib(*dib::LayOut(4, 4, 32), {});
  // The header still describes four rows of 16 bytes, 64 in all, but 20 remain after the 40 header
  // bytes.
  packed.resize(40 + 20);
  const dib::Span span = dib::PixelSpan(packed);
  EXPECT_EQ(span.offset, 40u);
  EXPECT_EQ(span.length, 20u);
  // Now the bytes end before the pixel offset of 40. An unsigned size minus offset would wrap to a
  // huge length here, so the span has to come out empty instead.
  packed.resize(30);
  EXPECT_EQ(dib::PixelSpan(packed).length, 0u);
}

// These headers are ones LayOut would refuse, patched in place to show that the queries still give
// defined answers for bytes that came from elsewhere.
TEST(DibLayout, QueriesOfHeadersOutsideTheLayout) {
  ByteArray packed = *dib::BuildPackedDib(*dib::LayOut(4, 4, 32), {});
  platform::WriteLe32(packed, 8, static_cast<std::uint32_t>(-4));
  EXPECT_EQ(dib::PackedImageSize(packed), -64) << "a negative height gives a negative size";
  EXPECT_EQ(dib::PixelSpan(packed).length, 0u) << "and nothing to copy";
  // The width alone times a bit count of 0xFFFF is about 2^47 bits, so the stride is far outside
  // 32 bits and is reported as 0 rather than cut off. The next width, the most negative one, tests
  // the same limit from below.
  platform::WriteLe32(packed, 4, 0x7FFFFFFF);
  platform::WriteLe16(packed, 12, 0xFFFF);
  platform::WriteLe16(packed, 14, 0xFFFF);
  EXPECT_EQ(dib::PackedStride(packed), 0) << "a stride beyond 32 bits";
  platform::WriteLe32(packed, 4, 0x80000000);
  EXPECT_EQ(dib::PackedStride(packed), 0);
  // Planes and bit count go back to 1 so that the small negative width, and not an oversized
  // product, decides the next result: -33 >> 5 is -2, and times four is -8.
  platform::WriteLe16(packed, 12, 1);
  platform::WriteLe16(packed, 14, 1);
  platform::WriteLe32(packed, 4, static_cast<std::uint32_t>(-64));
  EXPECT_EQ(dib::PackedStride(packed), -8) << "the 32-bit rule: ((-64 + 31) >> 5) << 2";
}

// With nothing to append, the file size field holds just the 14 header bytes (0x0E). The pixel
// offset is still 54 (0x36), which is 14 + 40 with no colour table.
TEST(BmpFileBytes, EmptyObjectGivesTheHeaderAlone) {
  EXPECT_EQ(Hex(dib::BmpBytesFromPackedDib({})), "42 4D 0E 00 00 00 00 00 00 00 36 00 00 00");
}

// Bytes 2 to 5 hold the file size and bytes 10 to 13 the pixel offset, both little-endian. For 300
// x 2 at 8 bits, the file has 14 + 40 + 1024 + 600 = 1678 = 0x068E bytes and its rows start at 14
// + 40 + 1024 = 1078 = 0x0436.
TEST(BmpFileBytes, HeaderSizesAndOffsets) {
  const struct {
    std::int32_t width, height;
    int bits;
    std::string header;
  } cases[] = {
      {16, 16, 32, "42 4D 36 04 00 00 00 00 00 00 36 00 00 00"},
      {1, 1, 1, "42 4D 42 00 00 00 00 00 00 00 3E 00 00 00"},
      {1, 1, 8, "42 4D 3A 04 00 00 00 00 00 00 36 04 00 00"},
      {300, 2, 8, "42 4D 8E 06 00 00 00 00 00 00 36 04 00 00"},
      {1, 1, 4, "42 4D 7A 00 00 00 00 00 00 00 76 00 00 00"},
  };
  for (const auto& c : cases) {
    const std::optional<dib::Layout> layout = dib::LayOut(c.width, c.height, c.bits);
    const ByteArray packed = *dib::BuildPackedDib(*layout, dib::DefaultColourTable(layout->colourEntries));
    const ByteArray bmp = dib::BmpBytesFromPackedDib(packed);
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.bits));
    ASSERT_EQ(bmp.size(), 14 + packed.size());
    EXPECT_EQ(Hex(Slice(bmp, 0, 14)), c.header);
    EXPECT_EQ(Slice(bmp, 14, packed.size()), packed);
  }
}

// --- Reading BMP files ---------------------------------------------------------------------------

constexpr int kBitCounts[] = {1, 4, 8, 16, 24, 32};

// A 5 x 3 picture with a 2 x 1 block: two colours, or four where the depth has room.
test_bmp::Pixels Picture(int bits) {
  test_bmp::Pixels p = test_bmp::Block(5, 3, 0x00FFFFFF, 0x000000FF, 1, 1, 3, 2);
  // A 1-bit table has room for two colours, so the extra two are added from 4 bits up. They sit on
  // the first and last of the 15 pixels, in opposite corners, so rows read in the wrong order
  // change the picture.
  if (bits >= 4) {
    p[0] = 0x00FF0000;
    p[14] = 0x0000FF00;
  }
  return p;
}

// With fullPalette false the colour table holds just the colours the picture uses, four at 8 bits,
// which moves the rows nearer to the header.
ByteArray PlainFile(int bits, bool fullPalette = true) {
  test_bmp::BmpOptions options;
  options.fullPalette = fullPalette;
  return test_bmp::MakeBmp(5, 3, bits, Picture(bits), options);
}

// What the packed DIB of the plain file holds: the file less its file header, with the two
// fields the packed layout leaves at zero.
ByteArray ExpectedPacked(int bits) {
  // Offsets 20 and 32 are the image size and the colours-used count of the info header. They are
  // cleared after the slice, so both offsets count from the info header and not from the start of
  // the file.
  ByteArray packed = Slice(PlainFile(bits), 14, PlainFile(bits).size() - 14);
  platform::WriteLe32(packed, 20, 0);
  platform::WriteLe32(packed, 32, 0);
  return packed;
}

// A round trip through BmpBytesFromPackedDib and PackedDibFromBmp. A width of 7 leaves padding in
// the rows at every depth but 32 bits, and the comparison covers those padding bytes as well.
TEST(BmpReading, TheClassOwnBytesReadBackByteForByte) {
  for (int bits : kBitCounts) {
    SCOPED_TRACE("bit count " + std::to_string(bits));
    const std::optional<dib::Layout> layout = dib::LayOut(7, 3, bits);
    ByteArray packed = *dib::BuildPackedDib(*layout, dib::DefaultColourTable(layout->colourEntries));
    // Because 37 is odd, i * 37 gives 256 different low bytes in a row before repeating, so a row
    // that is shifted or swapped shows up in the comparison.
    for (std::size_t i = dib::PixelOffset(packed); i < packed.size(); ++i) packed[i] = static_cast<unsigned char>(i * 37);
    const std::optional<ByteArray> read = dib::PackedDibFromBmp(dib::BmpBytesFromPackedDib(packed));
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, packed);
  }
}

// One kind of file for the tables below. The loops call applies first and build the file just for
// the bit counts it accepts, so file need not cope with the others.
struct ReadCase {
  const char* name;
  std::function<bool(int bits)> applies;
  std::function<ByteArray(int bits)> file;
};

bool Always(int) { return true; }
bool Paletted(int bits) { return bits <= 8; }
bool Masked(int bits) { return bits == 16 || bits == 32; }

// Every variant must give the same packed DIB as the plain file: a 40-byte header, a full-length
// table and bottom-up rows. Longer headers, masks, gaps and trailing bytes therefore leave no
// trace in the result. The last two cases show that neither the signature nor the file size field
// decides whether a file is read.
TEST(BmpReading, LayoutsReadAsThePlainFile) {
  const ReadCase cases[] = {
      {"plain", Always, [](int b) { return PlainFile(b); }},
      {"rows top-down", Always, [](int b) { return bmp_variants::TopDown(PlainFile(b)); }},
      {"colour table as long as the colours used", Paletted, [](int b) { return PlainFile(b, false); }},
      {"short table, top-down", Paletted, [](int b) { return bmp_variants::TopDown(PlainFile(b, false)); }},
      {"52-byte header", Always, [](int b) { return bmp_variants::InfoHeaderOfSize(PlainFile(b), 52); }},
      {"56-byte header", Always, [](int b) { return bmp_variants::InfoHeaderOfSize(PlainFile(b), 56); }},
      {"V4 header", Always, [](int b) { return bmp_variants::InfoHeaderOfSize(PlainFile(b), 108); }},
      {"V5 header", Always, [](int b) { return bmp_variants::InfoHeaderOfSize(PlainFile(b), 124); }},
      {"OS/2 2.x header", Always, [](int b) { return bmp_variants::InfoHeaderOfSize(PlainFile(b), 64); }},
      {"bit fields", Masked, [](int b) { return bmp_variants::PlainBitFields(PlainFile(b)); }},
      {"bit fields in a V5 header", Masked,
       [](int b) { return bmp_variants::InfoHeaderOfSize(bmp_variants::PlainBitFields(PlainFile(b)), 124); }},
      {"bit fields, top-down", Masked,
       [](int b) { return bmp_variants::TopDown(bmp_variants::PlainBitFields(PlainFile(b))); }},
      // Below these bit counts this picture's file falls short of the 55 bytes every file needs.
      {"OS/2 1.x header", [](int b) { return b == 4 || b == 8 || b == 24; },
       [](int b) { return bmp_variants::CoreHeader(PlainFile(b)); }},
      {"OS/2 1.x header, short table", [](int b) { return b == 8; },
       [](int b) { return bmp_variants::CoreHeader(PlainFile(b, false)); }},
      {"bytes between table and rows", Always, [](int b) { return bmp_variants::GapBeforePixels(PlainFile(b), 10); }},
      {"bytes after the rows", Always, [](int b) { return bmp_variants::TrailingBytes(PlainFile(b), 7); }},
      {"no BM signature", Always, [](int b) { return bmp_variants::WithField16(PlainFile(b), 0, 0x5858); }},
      {"size field wrong", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 2, 1); }},
  };
  for (const ReadCase& c : cases) {
    for (int bits : kBitCounts) {
      if (!c.applies(bits)) continue;
      SCOPED_TRACE(std::string(c.name) + ", bit count " + std::to_string(bits));
      const std::optional<ByteArray> packed = dib::PackedDibFromBmp(c.file(bits));
      ASSERT_TRUE(packed.has_value());
      ByteArray expected = ExpectedPacked(bits);
      // The test goes by the text of the case name, so a new case with the 12-byte header needs
      // "OS/2 1.x" in its name to get this expectation.
      if (std::string(c.name).find("OS/2 1.x") != std::string::npos) {
        platform::WriteLe32(expected, 24, 0);  // that header has no resolution
        platform::WriteLe32(expected, 28, 0);
      }
      EXPECT_EQ(Hex(*packed), Hex(expected));
    }
  }
}

// Each file must be refused both by PlanBmpRead and by PackedDibFromBmp. Most cases spoil one
// field of a readable file, so that field alone explains the refusal. The 55-byte case starts from
// 14 + 40 + 4 = 58 bytes and drops 3, which meets the minimum length and leaves the zero width to
// decide.
TEST(BmpReading, RefusedLayouts) {
  // The field offsets count from the start of the file: 10 is the pixel offset, 14 the header
  // size, 18 the width, 22 the height, 28 the bit count, 30 the compression and 46 the colours
  // used. In the 12-byte header the bit count is at 24 instead.
  const ReadCase cases[] = {
      {"54 bytes", Always, [](int) { return ByteArray(54, 0); }},
      {"55 bytes with width 0", Always,
       [](int) { return bmp_variants::WithField32(bmp_variants::Truncated(test_bmp::MakeBmp(1, 1, 32, {0}), 3), 18, 0); }},
      {"height 0", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 22, 0); }},
      {"negative width", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 18, static_cast<std::uint32_t>(-5)); }},
      {"smallest height", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 22, 0x80000000u); }},
      {"one byte short", Always, [](int b) { return bmp_variants::Truncated(PlainFile(b), 1); }},
      {"top-down, one byte short", Always, [](int b) { return bmp_variants::Truncated(bmp_variants::TopDown(PlainFile(b)), 1); }},
      {"RLE8", [](int b) { return b == 8; }, [](int b) { return bmp_variants::WithField32(PlainFile(b), 30, 1); }},
      {"RLE4", [](int b) { return b == 4; }, [](int b) { return bmp_variants::WithField32(PlainFile(b), 30, 2); }},
      {"JPEG rows", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 30, 4); }},
      {"bit fields at a depth without them", [](int b) { return !Masked(b); },
       [](int b) { return bmp_variants::WithField32(PlainFile(b), 30, 3); }},
      {"5-6-5 bit fields", [](int b) { return b == 16; },
       [](int) {
         // A packed 16-bit DIB has its rows right after the 40-byte header, with no place for
         // masks, and without masks its pixels mean 5-5-5. Rows in 5-6-5 would show wrong colours,
         // so the file is refused.
         test_bmp::BmpOptions options;
         options.bitFields565 = true;
         return test_bmp::MakeBmp(5, 3, 16, Picture(16), options);
       }},
      {"bit fields in an OS/2 2.x header", Masked,
       [](int b) { return bmp_variants::InfoHeaderOfSize(bmp_variants::PlainBitFields(PlainFile(b)), 64); }},
      {"bit count 2", Always, [](int b) { return bmp_variants::WithField16(PlainFile(b), 28, 2); }},
      {"bit count 0", Always, [](int b) { return bmp_variants::WithField16(PlainFile(b), 28, 0); }},
      {"OS/2 1.x header at 16 bits", [](int b) { return b == 16; },
       [](int) { return bmp_variants::WithField16(bmp_variants::CoreHeader(PlainFile(24)), 24, 16); }},
      {"OS/2 1.x file under 55 bytes", [](int b) { return b == 1; },
       [](int b) { return bmp_variants::CoreHeader(PlainFile(b)); }},
      {"header of 20 bytes", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 14, 20); }},
      {"header longer than the file", [](int b) { return b == 24; }, [](int b) { return bmp_variants::WithField32(PlainFile(b), 14, 124); }},
      {"pixel offset inside the header", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 10, 40); }},
      {"pixel offset past the end", Always, [](int b) { return bmp_variants::WithField32(PlainFile(b), 10, 100000); }},
      {"more colours used than the depth has", Paletted,
       [](int b) { return bmp_variants::WithField32(PlainFile(b), 46, (1u << b) + 1); }},
      {"65536 x 65536 x 32 in a small file", [](int b) { return b == 32; },
       [](int b) {
         // The rows would need 2^34 bytes, which is 0 in 32-bit arithmetic. A length check done in
         // 32 bits would then find this small file long enough.
         return bmp_variants::WithField32(bmp_variants::WithField32(PlainFile(b), 18, 65536), 22, 65536);
       }},
  };
  for (const ReadCase& c : cases) {
    for (int bits : kBitCounts) {
      if (!c.applies(bits)) continue;
      SCOPED_TRACE(std::string(c.name) + ", bit count " + std::to_string(bits));
      const ByteArray file = c.file(bits);
      EXPECT_FALSE(dib::PlanBmpRead(file).has_value());
      EXPECT_FALSE(dib::PackedDibFromBmp(file).has_value());
    }
  }
}

// The offsets add up from the file: 14 + 40 = 54 for the table, then four entries of 4 bytes and
// the gap of 10 give 80 for the rows. Five pixels at 8 bits take 40 bits, which round up to a
// stride of 8.
TEST(BmpReading, PlanOfAShortTableAndAGap) {
  const ByteArray file = bmp_variants::GapBeforePixels(PlainFile(8, false), 10);
  const std::optional<dib::BmpReadPlan> plan = dib::PlanBmpRead(file);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->tableOffset, 54u);
  EXPECT_EQ(plan->tableEntries, 4) << "the four colours the picture uses";
  EXPECT_EQ(plan->entrySize, 4);
  EXPECT_EQ(plan->pixelOffset, 54u + 16 + 10);
  EXPECT_EQ(plan->stride, 8u);
  EXPECT_FALSE(plan->topDown);
}

TEST(BmpReading, TableCutShortByThePixelOffset) {
  // The header claims the full table, but the rows start after two entries.
  const ByteArray file = bmp_variants::WithField32(PlainFile(8, false), 10, 54 + 8);
  const std::optional<dib::BmpReadPlan> plan = dib::PlanBmpRead(file);
  ASSERT_TRUE(plan.has_value());
  EXPECT_EQ(plan->tableEntries, 2);
  const std::optional<ByteArray> packed = dib::PackedDibFromBmp(file);
  ASSERT_TRUE(packed.has_value());
  EXPECT_EQ(Slice(*packed, 40 + 8, 1024 - 8), ByteArray(1024 - 8, 0)) << "entries past the second are black";
}

// Both sizes would go wrong if cut to 16 bits: 65537 would become 1, and 65536 would become 0 and
// be refused. At 1 bit, (65537 + 31) >> 5 is 2049 words, which gives the stride of 8196.
TEST(BmpReading, WidthsAndHeightsBeyondSixteenBits) {
  test_bmp::Pixels wide(65537, 0x00FFFFFF);
  wide[65536] = 0;
  const std::optional<dib::BmpReadPlan> widePlan = dib::PlanBmpRead(test_bmp::MakeBmp(65537, 1, 1, wide));
  ASSERT_TRUE(widePlan.has_value());
  EXPECT_EQ(widePlan->width, 65537) << "all 32 bits of the width field";
  EXPECT_EQ(widePlan->stride, 8196u);

  const std::optional<dib::BmpReadPlan> tall =
      dib::PlanBmpRead(test_bmp::MakeBmp(1, 65536, 24, test_bmp::Pixels(65536, 0x00123456)));
  ASSERT_TRUE(tall.has_value());
  EXPECT_EQ(tall->height, 65536);
}

}  // namespace
