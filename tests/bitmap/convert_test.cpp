// Conversion between bit counts and region copies into another object.
#include "bitmap/bitmap_operator.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/bitmap/bitmap_test_support.h"

namespace {

using namespace bitmap_testing;
using platform::ByteArray;

struct Spot {
  int x, y;
  COLORREF colour;
};
// The eight colours whose channels are 0 or 255, one for each pixel of a 4 x 2 bitmap.
const Spot kSpots[] = {{0, 0, RGB(255, 255, 255)}, {1, 0, RGB(255, 0, 0)},   {2, 0, RGB(0, 255, 0)},
                       {3, 0, RGB(0, 0, 255)},     {0, 1, RGB(255, 255, 0)}, {1, 1, RGB(255, 0, 255)},
                       {2, 1, RGB(0, 255, 255)},   {3, 1, RGB(0, 0, 0)}};

// These colours stand in every default colour table but the two-colour one, where they fall to the
// nearer of black and white.
COLORREF AtDepth(COLORREF colour, int bits) {
  if (bits != 1) return colour;
  // Yellow differs from white in one channel and from black in two, so it becomes white; red is
  // the other way round and becomes black. Counting is enough because the spots' channels are 0 or
  // 255.
  const int brightChannels = (GetRValue(colour) == 255) + (GetGValue(colour) == 255) + (GetBValue(colour) == 255);
  return brightChannels >= 2 ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

TEST(BitmapConvert, EveryDepthToEveryOther) {
  for (int from : kBitCounts) {
    // 36 pairs in all, a depth to itself included.
    for (int to : kBitCounts) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to) + " bits");
      BitmapOperator object;
      ASSERT_TRUE(object.CreateBlank(4, 2, from));
      for (const Spot& s : kSpots) ASSERT_TRUE(object.SetPixelColor(s.x, s.y, s.colour));
      // Kept as a value to compare: after the conversion GetObjectType must no longer know the
      // handle and return 0.
      const HBITMAP before = object.GetBitmapHandle();
      ASSERT_TRUE(object.ConvertDepth(to));
      EXPECT_NE(object.GetBitmapHandle(), before) << "a new section";
      EXPECT_EQ(GetObjectType(before), 0u) << "the old one is deleted";
      EXPECT_EQ(object.GetBitCount(), to);
      EXPECT_EQ(object.GetHandleBitCount(), to);
      EXPECT_EQ(object.GetWidth(), 4);
      EXPECT_EQ(object.GetHeight(), 2);
      for (const Spot& s : kSpots) {
        // The colour is reduced twice, once when it is set at the first depth and once by the
        // conversion. Red set at 1 bit is black already and stays black at 32; black and white
        // pass either step unchanged.
        const std::string expected = Hex(AtDepth(AtDepth(s.colour, from), to));
        EXPECT_EQ(Hex(object.GetPixelColor(s.x, s.y)), expected) << "section at " << s.x << "," << s.y;
        EXPECT_EQ(Hex(PackedColour(object, s.x, s.y)), expected) << "packed copy at " << s.x << "," << s.y;
      }
    }
  }
}

TEST(BitmapConvert, ToEightBitsCarriesTheDefaultTableAndTheConvertedIndices) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(16, 16, 32));
  // Row 15 is the bottom row, which a bottom-up bitmap stores first, so these three pixels open
  // the pixel bytes. The fourth is not set and stays black, index 0.
  ASSERT_TRUE(object.SetPixelColor(0, 15, RGB(255, 0, 0)));
  ASSERT_TRUE(object.SetPixelColor(1, 15, RGB(0, 0, 255)));
  ASSERT_TRUE(object.SetPixelColor(2, 15, RGB(255, 255, 255)));
  // Reads the pixels once at 32 bits, so that bytes kept from before the conversion would show up
  // in the checks below.
  object.GetPixelBytes();
  ASSERT_TRUE(object.ConvertDepth(8));
  // 256 entries of 4 bytes.
  EXPECT_EQ(object.GetPaletteSize(), 1024);
  BitmapOperator layout;
  // A 1 x 1 layout at 8 bits serves as the reference: the converted object must carry the same
  // table as one built from scratch.
  ASSERT_TRUE(layout.BuildDibHeader(1, 1, 8));
  EXPECT_EQ(HexBytes(object.GetPaletteAddress(), 1024), HexBytes(layout.GetPaletteAddress(), 1024));
  // The bottom row is the first: red, blue and white are the entries 249, 252 and 255.
  EXPECT_EQ(HexBytes(object.GetPixelAddress(), 4), "F9 FC FF 00");
}

TEST(BitmapConvert, SameDepthGivesTheSameImageInNewHandles) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(5, 3, 24));
  // A row of 5 pixels takes 15 bytes and is padded to 16; comparing the whole files below covers
  // that padding too.
  ASSERT_TRUE(object.SetPixelColor(4, 2, RGB(10, 20, 30)));
  const ByteArray before = object.ToBmpBytes();
  const HDC dc = object.GetMemoryDC();
  ASSERT_TRUE(object.ConvertDepth(24));
  EXPECT_EQ(object.ToBmpBytes(), before);
  EXPECT_EQ(GetObjectType(dc), 0u) << "the old memory DC is deleted";
}

TEST(BitmapConvert, RefusalsChangeNothing) {
  BitmapOperator empty;
  EXPECT_FALSE(empty.ConvertDepth(24));
  EXPECT_TRUE(IsEmpty(empty));
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(5, 3, 24));
  ASSERT_TRUE(object.SetPixelColor(1, 1, RGB(1, 2, 3)));
  const ByteArray before = object.ToBmpBytes();
  const HBITMAP section = object.GetBitmapHandle();
  // Unlike a refused capture, which empties the object, a refused conversion must keep both the
  // section and the bytes.
  for (int bits : {0, 2, 15, 64}) {
    EXPECT_FALSE(object.ConvertDepth(bits)) << bits;
    EXPECT_EQ(object.GetBitmapHandle(), section);
    EXPECT_EQ(object.ToBmpBytes(), before);
  }
}

TEST(BitmapConvert, ASectionThatCannotBeMadeKeepsTheOldBitmap) {
  BitmapOperator object;
  // 50 MB at one bit; 1.6 GB at 32 bits fits the layout but not a 32-bit process.
  ASSERT_TRUE(object.CreateBlank(20000, 20000, 1));
  ASSERT_TRUE(object.SetPixelColor(19999, 0, RGB(255, 255, 255)));
  const HBITMAP section = object.GetBitmapHandle();
  // With enough address space the section can be made, and then there is no refusal to check.
  if (object.ConvertDepth(32)) GTEST_SKIP() << "this process could make a 1.6 GB section";
  EXPECT_EQ(object.GetBitmapHandle(), section);
  EXPECT_EQ(object.GetBitCount(), 1);
  EXPECT_EQ(object.GetHandleBitCount(), 1);
  EXPECT_EQ(Hex(object.GetPixelColor(19999, 0)), "FFFFFF");
  // A row is 20000 / 8 = 2500 bytes with no padding, and the top row is stored last, so pixel
  // (19999, 0) is the lowest bit of the very last byte.
  EXPECT_EQ(object.GetPixelAddress()[object.GetImageSize() - 1] & 1, 1) << "the packed copy is the old one";
}

// A 12 x 10 bitmap whose pixel (x, y) is RGB(20x, 20y, 100).
void Gradient(BitmapOperator& object, int bits = 24) {
  // Blue is 100 everywhere, so no source pixel is black and copied pixels can be told from the
  // black fill. The largest values, 20 * 11 = 220 and 20 * 9 = 180, fit a byte, so every pixel has
  // a colour of its own.
  ASSERT_TRUE(object.CreateBlank(12, 10, bits));
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 12; ++x) ASSERT_TRUE(object.SetPixelColor(x, y, RGB(20 * x, 20 * y, 100)));
  }
}

// The target shows the source's pixel (x - dx, y - dy) wherever that lies in the source's
// rectangle [left, left + w) x [top, top + h), and black everywhere else.
::testing::AssertionResult HoldsRegion(BitmapOperator& target, int width, int height, int left, int top, int w, int h,
                                       int dx, int dy) {
  // The size goes first because PackedColour returns CLR_INVALID outside the picture, and a target
  // too small would otherwise be reported as a wrong colour.
  if (target.GetWidth() != width || target.GetHeight() != height || target.GetBitCount() != 24) {
    return ::testing::AssertionFailure() << "target " << target.GetWidth() << " x " << target.GetHeight() << " x "
                                         << target.GetBitCount() << ", expected " << width << " x " << height << " x 24";
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Maps a target pixel back to the source: with left 4, top 2, dx 1 and dy 2, target (1, 2)
      // shows source (4, 2), RGB(80, 40, 100).
      const int sx = x - dx + left, sy = y - dy + top;
      // Comparing x and y with dx and dy is needed: in that same case target (0, 2) maps to source
      // (3, 2), a real pixel left of the rectangle, and must stay black. 12 and 10 are the size
      // that Gradient makes.
      const bool inside = x >= dx && y >= dy && sx < left + w && sy < top + h && sx < 12 && sy < 10;
      const COLORREF want = inside ? RGB(20 * sx, 20 * sy, 100) : 0;
      const COLORREF got = PackedColour(target, x, y);
      if (got != want || target.GetPixelColor(x, y) != want) {
        return ::testing::AssertionFailure() << "at " << x << "," << y << ": " << Hex(got) << ", expected " << Hex(want);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(BitmapRegion, EverythingOmittedCopiesTheWhole) {
  BitmapOperator source, target;
  Gradient(source);
  // The target starts with another size and depth, so equal bytes show that both were replaced by
  // the source's.
  ASSERT_TRUE(target.CreateBlank(3, 3, 8));
  ASSERT_TRUE(source.CopyRegionTo(target));
  EXPECT_EQ(target.ToBmpBytes(), source.ToBmpBytes());
}

TEST(BitmapRegion, Rectangles) {
  const struct {
    const char* name;
    int left, top, width, height, dx, dy;
    // The target's size is the rectangle's plus the offset, 10 + 5 = 15 for instance, and is not
    // cut at the source's edge: from (8, 6) only 4 x 4 pixels exist, and the rest of the 10 x 10
    // target stays black.
    int targetWidth, targetHeight;
  } cases[] = {
      {"inner rectangle", 2, 3, 5, 4, 0, 0, 5, 4},
      {"reaching past the right and bottom edges", 8, 6, 10, 10, 0, 0, 10, 10},
      {"moved to (5, 5) in the target", 0, 0, 10, 10, 5, 5, 15, 15},
      {"inner rectangle moved", 4, 2, 3, 3, 1, 2, 4, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapOperator source, target;
    Gradient(source);
    ASSERT_TRUE(source.CopyRegionTo(target, c.left, c.top, c.width, c.height, c.dx, c.dy));
    EXPECT_TRUE(HoldsRegion(target, c.targetWidth, c.targetHeight, c.left, c.top, c.width, c.height, c.dx, c.dy));
  }
}

TEST(BitmapRegion, KeepsTheBitCountAndColourTable) {
  BitmapOperator source, target;
  ASSERT_TRUE(source.CreateBlank(6, 6, 4));
  ASSERT_TRUE(source.SetPixelColor(4, 4, RGB(255, 0, 255)));
  // Source (4, 4) lands at (4 - 2, 4 - 2) = (2, 2).
  ASSERT_TRUE(source.CopyRegionTo(target, 2, 2));
  EXPECT_EQ(target.GetBitCount(), 4);
  EXPECT_EQ(target.GetWidth(), 6) << "an omitted width is the source's, not what is left of it";
  EXPECT_EQ(Hex(PackedColour(target, 2, 2)), "FF00FF");
}

TEST(BitmapRegion, ExplicitZeroWidthStaysZero) {
  BitmapOperator source, target;
  Gradient(source);
  EXPECT_FALSE(source.CopyRegionTo(target, 0, 0, 0, 4)) << "a target of no width";
  EXPECT_TRUE(IsEmpty(target));
  // The offset alone gives the target its width: 0 + 3 = 3.
  ASSERT_TRUE(source.CopyRegionTo(target, 0, 0, 0, 4, 3, 0));
  EXPECT_EQ(target.GetWidth(), 3);
  // The count takes in the row padding: 9 bytes of pixels padded to 12, times 4 rows, is 48 zero
  // bytes.
  EXPECT_EQ(target.GetPixelBytes(), ByteArray(target.GetImageSize(), 0)) << "nothing of the source lands in it";
}

TEST(BitmapRegion, ItselfAsTargetIsResetFirst) {
  BitmapOperator object;
  Gradient(object);
  // The new size comes from the old one, 12 + 2 by 10 + 2, but the old pixels are gone before the
  // copy, so the result is black throughout.
  ASSERT_TRUE(object.CopyRegionTo(object, 0, 0, std::nullopt, std::nullopt, 2, 2));
  EXPECT_EQ(object.GetWidth(), 14);
  EXPECT_EQ(object.GetHeight(), 12);
  EXPECT_EQ(object.GetPixelBytes(), ByteArray(object.GetImageSize(), 0));
}

TEST(BitmapRegion, EmptySourceLeavesTheTarget) {
  BitmapOperator source, target;
  ASSERT_TRUE(target.CreateBlank(3, 3, 24));
  ASSERT_TRUE(target.SetPixelColor(1, 1, RGB(7, 7, 7)));
  const ByteArray before = target.ToBmpBytes();
  // An empty source is refused with the target untouched, whereas the refusal for a target of no
  // width leaves it empty.
  EXPECT_FALSE(source.CopyRegionTo(target));
  EXPECT_EQ(target.ToBmpBytes(), before);
}

}  // namespace
