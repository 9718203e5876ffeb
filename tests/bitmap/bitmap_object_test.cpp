// The object's life, its packed DIB through the class, BMP bytes and pixel access.
#include "bitmap/bitmap_operator.h"

#include <windows.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "bitmap/dib_layout.h"
#include "tests/bitmap/bitmap_test_support.h"
#include "tests/bitmap/gdi_call_log.h"

namespace {

using namespace bitmap_testing;
using platform::ByteArray;

// An empty object still answers every call. Its BMP bytes are a bare file header: total size 0E =
// 14, and a pixel offset of 36 = 54, which is 14 + 40 although no info header follows.
TEST(BitmapObject, NewObjectIsEmpty) {
  BitmapOperator object;
  EXPECT_TRUE(IsEmpty(object));
  EXPECT_EQ(HexBytes(object.ToBmpBytes()), "42 4D 0E 00 00 00 00 00 00 00 36 00 00 00");
  EXPECT_TRUE(object.GetPixelBytes().empty());
  EXPECT_EQ(object.GetPixelColor(0, 0), CLR_INVALID);
  EXPECT_FALSE(object.SetPixelColor(0, 0, 0));
  // Bringing an empty object up to date must neither fail nor create anything.
  object.SyncPixelData();
  EXPECT_TRUE(IsEmpty(object));
}

TEST(BitmapObject, DefaultPalettesInTheLayout) {
  BitmapOperator object;
  // The entry count is 2 to the power of the bit count, and each entry takes four bytes, so 256
  // entries make a table of 1024 bytes.
  for (int entries : {2, 16, 256}) {
    const int bits = entries == 2 ? 1 : entries == 16 ? 4 : 8;
    ASSERT_TRUE(object.BuildDibHeader(1, 1, bits));
    ASSERT_EQ(object.GetPaletteSize(), 4 * entries);
    EXPECT_EQ(HexBytes(object.GetPaletteAddress(), 4 * entries), HexBytes(dib::DefaultColourTable(entries)))
        << entries << " entries";
  }
  // The entries that tell the two grey orders and the grid apart.
  ASSERT_TRUE(object.BuildDibHeader(1, 1, 4));
  // Eight bytes from offset 28 cover entries 7 and 8: in the 16-colour table the dark grey comes
  // before the light one.
  EXPECT_EQ(HexBytes(object.GetPaletteAddress() + 4 * 7, 8), "80 80 80 00 C0 C0 C0 00");
  ASSERT_TRUE(object.BuildDibHeader(1, 1, 8));
  const unsigned char* table = object.GetPaletteAddress();
  // In the 256-colour table entry 7 is the light grey, and the dark grey sits far back at 248.
  // Using one table's order for the other would fail here.
  EXPECT_EQ(HexBytes(table + 4 * 7, 4), "C0 C0 C0 00");
  // Entries are stored as blue, green, red and a zero byte, so this one is red 40, green 20 and no
  // blue.
  EXPECT_EQ(HexBytes(table + 4 * 10, 4), "00 20 40 00");
  EXPECT_EQ(HexBytes(table + 4 * 245, 4), "C0 C0 A0 00");
  EXPECT_EQ(HexBytes(table + 4 * 248, 4), "80 80 80 00");
}

// Rows are padded to whole groups of 32 bits: 3 pixels of 24 bits are 72 bits or 9 bytes, stored
// as 12. The length is header, palette and pixels, so 5 x 2 at 4 bits gives 40 + 64 + 8 = 112.
TEST(BitmapObject, LayoutQueriesOfEveryBitCount) {
  struct Case {
    int width, height, bits, stride, imageSize, paletteSize, length;
  };
  const Case cases[] = {{16, 16, 32, 64, 1024, 0, 1064}, {1, 1, 1, 4, 4, 8, 52},    {3, 2, 24, 12, 24, 0, 64},
                        {1, 1, 8, 4, 4, 1024, 1068},     {3, 5, 16, 8, 40, 0, 80},  {5, 2, 4, 4, 8, 64, 112}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " + std::to_string(c.bits));
    BitmapOperator object;
    ASSERT_TRUE(object.CreateBlank(c.width, c.height, c.bits));
    EXPECT_EQ(object.GetWidth(), c.width);
    EXPECT_EQ(object.GetHeight(), c.height);
    EXPECT_EQ(object.GetBitCount(), c.bits);
    EXPECT_EQ(object.GetStride(), c.stride);
    EXPECT_EQ(object.GetImageSize(), c.imageSize);
    EXPECT_EQ(object.GetPaletteSize(), c.paletteSize);
    EXPECT_EQ(object.ToBmpBytes().size(), 14u + c.length);
    // The packed DIB has no file header: pixels follow the 40-byte info header and the palette
    // directly. Only the BMP bytes are 14 longer.
    EXPECT_EQ(object.GetPixelAddress(), object.GetDibAddress() + 40 + c.paletteSize);
    // Above 8 bits there is no palette, and the address is null instead of pointing at the pixels.
    EXPECT_EQ(object.GetPaletteAddress(), c.bits <= 8 ? object.GetDibAddress() + 40 : nullptr);
    EXPECT_EQ(object.GetHandleWidth(), c.width);
    EXPECT_EQ(object.GetHandleHeight(), c.height);
    EXPECT_EQ(object.GetHandleBitCount(), c.bits);
    EXPECT_EQ(object.GetPixelBytes(), ByteArray(c.imageSize, 0));
  }
}

TEST(BitmapObject, HeaderOf16By16At32Bits) {
  BitmapOperator object;
  ASSERT_TRUE(object.BuildDibHeader(16, 16, 32));
  // Little-endian fields: header size 28 = 40, width and height 10 = 16, one plane and 20 = 32
  // bits.
  EXPECT_EQ(HexBytes(object.GetDibAddress(), 16), "28 00 00 00 10 00 00 00 10 00 00 00 01 00 20 00");
  // The other 24 bytes are zero, the image size field among them. The 1024 that GetImageSize
  // reports below is therefore worked out as 16 rows of 64 bytes.
  EXPECT_EQ(HexBytes(object.GetDibAddress() + 16, 24), HexBytes(ByteArray(24, 0)));
  EXPECT_EQ(object.GetImageSize(), 1024);
  EXPECT_EQ(object.GetPaletteAddress(), nullptr);
  EXPECT_EQ(object.GetBitmapHandle(), nullptr) << "laying out makes no section";
}

// A refusal must come before anything is changed. It is tried first on an empty object and then on
// one with content.
TEST(BitmapObject, RefusedLayoutLeavesThePackedDibAsItWas) {
  BitmapOperator object;
  for (int bits : {0, 2, 15}) EXPECT_FALSE(object.BuildDibHeader(4, 4, bits)) << bits;
  EXPECT_TRUE(IsEmpty(object));
  ASSERT_TRUE(object.CreateBlank(3, 2, 8));
  // A coloured pixel makes the content differ from a blank picture, so a refused call that cleared
  // the object could not pass unnoticed.
  ASSERT_TRUE(object.SetPixelColor(1, 1, RGB(255, 0, 0)));
  const ByteArray before = object.ToBmpBytes();
  for (int bits : {0, 2, 15}) EXPECT_FALSE(object.BuildDibHeader(4, 4, bits)) << bits;
  EXPECT_FALSE(object.BuildDibHeader(0, 4, 24));
  // A row takes 65536 x 4 = 2^18 bytes, and 65536 rows make 2^34. Worked out in 32 bits the size
  // would wrap to 0 and look harmless.
  EXPECT_FALSE(object.BuildDibHeader(65536, 65536, 32)) << "would not fit in 32 bits";
  EXPECT_EQ(object.ToBmpBytes(), before);
}

TEST(BitmapObject, StaticHelpers) {
  // 33 bits need two groups of 32, so the row takes 8 bytes.
  EXPECT_EQ(BitmapOperator::StrideForBits(33), 8);
  // Fourteen bytes are too few for a 40-byte info header, so the answer is 0 colours.
  EXPECT_EQ(BitmapOperator::ColorCountFromHeader(ByteArray(14, 0)), 0);
  // The height -2 checks that the sign survives as FE FF FF FF, and 2835 is hex 0B13, stored as 13
  // 0B.
  BITMAPINFOHEADER info{40, 3, -2, 1, 24, 0, 24, 2835, 2835, 0, 0};
  EXPECT_EQ(HexBytes(BitmapOperator::InfoHeaderToBytes(info)),
            "28 00 00 00 03 00 00 00 FE FF FF FF 01 00 18 00 00 00 00 00 18 00 00 00 13 0B 00 00 13 0B 00 00 "
            "00 00 00 00 00 00 00 00");
  // The result must be exactly 14 bytes with no padding after the two-byte type: 70 is 46 and 62
  // is 3E.
  BITMAPFILEHEADER file{0x4D42, 70, 0, 0, 62};
  EXPECT_EQ(HexBytes(BitmapOperator::FileHeaderToBytes(file)), "42 4D 46 00 00 00 00 00 00 00 3E 00 00 00");
}

// The headers hold the total size and the pixel offset. For 2 x 3 at 8 bits the offset is 14 + 40
// + 1024 = 1078, hex 436, and three rows of 4 bytes bring the size to 1090, hex 442.
TEST(BitmapObject, BmpBytesOfEveryBitCount) {
  const struct {
    int width, height, bits;
    std::string header;
  } cases[] = {
      {16, 16, 32, "42 4D 36 04 00 00 00 00 00 00 36 00 00 00"},
      {1, 1, 1, "42 4D 42 00 00 00 00 00 00 00 3E 00 00 00"},
      {2, 3, 8, "42 4D 42 04 00 00 00 00 00 00 36 04 00 00"},
      {9, 1, 4, "42 4D 7E 00 00 00 00 00 00 00 76 00 00 00"},
  };
  for (const auto& c : cases) {
    BitmapOperator object;
    ASSERT_TRUE(object.CreateBlank(c.width, c.height, c.bits));
    const ByteArray bmp = object.ToBmpBytes();
    EXPECT_EQ(HexBytes(bmp.data(), 14), c.header) << c.width << " x " << c.height << " x " << c.bits;
    // Behind the file header the bytes must be the packed DIB unchanged.
    EXPECT_EQ(HexBytes(bmp.data() + 14, bmp.size() - 14), HexBytes(object.GetDibAddress(), bmp.size() - 14));
  }
}

// Pixels are written into the section, while the packed DIB is a second copy that catches up only
// when a reader asks. Code that holds a raw pixel address therefore sees old bytes until then.
TEST(BitmapPixels, WriteMarksThePackedCopyStaleUntilTheNextRead) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(16, 16, 32));
  ASSERT_TRUE(object.SetPixelColor(0, 0, RGB(255, 0, 0)));
  // Rows are stored from the bottom up, so row 0 of 16 begins at 15 x 64 = 960.
  const unsigned char* topLeft = object.GetPixelAddress() + 15 * 64;
  EXPECT_EQ(HexBytes(topLeft, 3), "00 00 00") << "the packed copy lags behind the section";
  const ByteArray pixels = object.GetPixelBytes();
  ASSERT_EQ(pixels.size(), 1024u);
  EXPECT_EQ(HexBytes(pixels.data() + 960, 3), "00 00 FF") << "the top row is the last";
  // Read through the pointer taken before the refresh, so this also shows that the packed buffer
  // was updated in place and not replaced.
  EXPECT_EQ(HexBytes(topLeft, 3), "00 00 FF") << "the read brought the packed copy up to date";
  EXPECT_EQ(object.GetPixelColor(0, 0), RGB(255, 0, 0));
}

TEST(BitmapPixels, EveryReaderRefreshes) {
  struct Reader {
    const char* name;
    void (*read)(BitmapOperator&);
  };
  // The pixel (5, 5) lies outside the 4 x 4 picture, so even a colour query that finds nothing has
  // to refresh the packed copy.
  const Reader readers[] = {
      {"ToBmpBytes", [](BitmapOperator& o) { o.ToBmpBytes(); }},
      {"GetPixelBytes", [](BitmapOperator& o) { o.GetPixelBytes(); }},
      {"GetPixelColor", [](BitmapOperator& o) { o.GetPixelColor(5, 5); }},
  };
  for (const Reader& r : readers) {
    BitmapOperator object;
    ASSERT_TRUE(object.CreateBlank(4, 4, 24));
    ASSERT_TRUE(object.SetPixelColor(3, 0, RGB(1, 2, 3)));
    r.read(object);
    // Reads the raw address, which does not refresh by itself. Row 0 is stored last at 3 x 12 =
    // 36, and column 3 is 9 bytes further on; the colour lies there as blue, green, red.
    EXPECT_EQ(HexBytes(object.GetPixelAddress() + 3 * 12 + 9, 3), "03 02 01") << r.name;
  }
}

// A refused write must not clear the stale mark left by the good one before it, or the blue pixel
// would never reach the packed copy.
TEST(BitmapPixels, FailedWriteKeepsTheEarlierOne) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(16, 16, 32));
  ASSERT_TRUE(object.SetPixelColor(2, 3, RGB(0, 0, 255)));
  EXPECT_FALSE(object.SetPixelColor(16, 0, RGB(0, 255, 0))) << "x equal to the width";
  EXPECT_FALSE(object.SetPixelColor(0, -1, RGB(0, 255, 0)));
  const ByteArray first = object.ToBmpBytes();
  EXPECT_EQ(PackedColour(object, 2, 3), RGB(0, 0, 255));
  // The first read cleared the mark; reading again must not change or shift anything.
  EXPECT_EQ(object.ToBmpBytes(), first) << "a second read gives the same bytes";
  EXPECT_EQ(object.GetPixelColor(16, 0), CLR_INVALID);
}

// White and black can be expressed at each bit count, so they must come back exactly, through the
// section as well as through the packed copy. Pixel (4, 3) is the last column of the bottom row,
// which catches mix-ups in the row order.
TEST(BitmapPixels, WritesAtEveryBitCountMatchTheirPalette) {
  for (int bits : kBitCounts) {
    SCOPED_TRACE("bit count " + std::to_string(bits));
    BitmapOperator object;
    ASSERT_TRUE(object.CreateBlank(5, 4, bits));
    ASSERT_TRUE(object.SetPixelColor(4, 3, RGB(255, 255, 255)));
    EXPECT_EQ(Hex(object.GetPixelColor(4, 3)), "FFFFFF");
    EXPECT_EQ(Hex(PackedColour(object, 4, 3)), "FFFFFF");
    EXPECT_EQ(Hex(PackedColour(object, 0, 0)), "000000");
  }
}

TEST(BitmapLifecycle, ResetReleasesAndKeepsThePalettes) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(8, 8, 8));
  // Both handles are saved first, since the object no longer has them after the reset.
  // GetObjectType gives 0 for a handle that no longer exists.
  const HBITMAP section = object.GetBitmapHandle();
  const HDC dc = object.GetMemoryDC();
  object.Reset();
  EXPECT_TRUE(IsEmpty(object));
  EXPECT_EQ(GetObjectType(section), 0u) << "the section is gone";
  EXPECT_EQ(GetObjectType(dc), 0u) << "the memory DC is gone";
  // Laying out again after the reset must still find the default palette, so the reset may drop
  // the picture but not the colour tables.
  ASSERT_TRUE(object.BuildDibHeader(1, 1, 8));
  EXPECT_EQ(HexBytes(object.GetPaletteAddress(), 1024), HexBytes(dib::DefaultColourTable(256)));
}

TEST(BitmapLifecycle, ReleaseOrderAndCounts) {
  // Has to exist before the object, because the constructor already makes a GDI call that must be
  // recorded.
  GdiCallLog log;
  if (!log.Installed()) GTEST_SKIP() << "the GDI calls of this program cannot be redirected";
  auto object = std::make_unique<BitmapOperator>();
  ASSERT_EQ(log.Calls().size(), 1u) << log.Describe();
  const std::uintptr_t screen = log.Calls()[0].result;
  EXPECT_EQ(log.Calls()[0].name, "GetDC");

  log.Clear();
  object->Reset();
  EXPECT_EQ(log.Describe(), "") << "a new object's reset makes no call";

  ASSERT_TRUE(object->CreateBlank(4, 4, 24));
  const std::uintptr_t dc = H(object->GetMemoryDC()), section = H(object->GetBitmapHandle());
  log.Clear();
  object->Reset();
  const std::vector<GdiCall>& calls = log.Calls();
  ASSERT_EQ(calls.size(), 5u) << log.Describe();
  // A bitmap cannot be deleted while it is selected into a DC. So the old bitmap is selected back
  // first, and the call returns the section that was in the DC.
  EXPECT_EQ(calls[0].name, "SelectObject");
  EXPECT_EQ(calls[0].first, dc);
  EXPECT_EQ(calls[0].result, section) << "the section comes out of the DC";
  EXPECT_EQ(calls[1].name, "DeleteObject");
  EXPECT_EQ(calls[1].first, section);
  EXPECT_EQ(calls[2].name, "DeleteDC");
  EXPECT_EQ(calls[2].first, dc);
  EXPECT_EQ(calls[3].name, "ReleaseDC");
  // The screen DC belongs to no window, so it is released with a null window and the very handle
  // that the constructor got.
  EXPECT_EQ(calls[3].first, 0u);
  EXPECT_EQ(calls[3].second, screen);
  // Taken so that the object can be used again after a reset. This is the one step that
  // destruction leaves out.
  EXPECT_EQ(calls[4].name, "GetDC") << "a fresh screen DC";
  const std::uintptr_t freshScreen = calls[4].result;

  log.Clear();
  object->Reset();
  EXPECT_EQ(log.Describe(), "") << "a second reset does nothing";

  log.Clear();
  object.reset();
  ASSERT_EQ(log.Calls().size(), 1u) << "a new or reset object releases its screen DC alone: " << log.Describe();
  EXPECT_EQ(log.Calls()[0].name, "ReleaseDC");
  EXPECT_EQ(log.Calls()[0].second, freshScreen);
}

// Same order as in a reset, but four calls instead of five: nothing fetches a new screen DC for an
// object that is going away.
TEST(BitmapLifecycle, DestroyingAHoldingObjectReleasesInOrder) {
  GdiCallLog log;
  if (!log.Installed()) GTEST_SKIP() << "the GDI calls of this program cannot be redirected";
  auto object = std::make_unique<BitmapOperator>();
  ASSERT_TRUE(object->CreateBlank(4, 4, 32));
  const std::uintptr_t dc = H(object->GetMemoryDC()), section = H(object->GetBitmapHandle());
  log.Clear();
  object.reset();
  const std::vector<GdiCall>& calls = log.Calls();
  ASSERT_EQ(calls.size(), 4u) << log.Describe();
  EXPECT_EQ(calls[0].name + " " + calls[1].name + " " + calls[2].name + " " + calls[3].name,
            "SelectObject DeleteObject DeleteDC ReleaseDC");
  EXPECT_EQ(calls[0].first, dc);
  EXPECT_EQ(calls[1].first, section);
  EXPECT_EQ(calls[2].first, dc);
}

// Every operation, on its successful and its failing paths: each handle is released exactly once.
TEST(BitmapLifecycle, EveryHandleReleasedOnceOnEveryPath) {
  // Return values are ignored in this test. Only the balance of handles taken and released counts,
  // whether a call succeeds or is refused.
  GdiCallLog log;
  if (!log.Installed()) GTEST_SKIP() << "the GDI calls of this program cannot be redirected";
  {
    BitmapOperator object, target;
    object.CreateBlank(6, 5, 24);
    object.ConvertDepth(8);
    object.ConvertDepth(2);
    object.CopyRegionTo(target, 1, 1, 3, 3, 1, 1);
    // Source and target are the same object here, so its old handles are replaced while they are
    // also being read from.
    object.CopyRegionTo(object);
    std::unique_ptr<BitmapOperator> copy = object.CloneInstance();
    copy->ConvertDepth(1);
    object.ParseBmpBytes(copy->ToBmpBytes());
    object.ParseBmpBytes(ByteArray(60, 0));
    object.LoadFromHandle(copy->GetBitmapHandle());
    object.LoadFromHandle(nullptr);
    object.LoadFromIcon(LoadIcon(nullptr, IDI_APPLICATION));
    object.LoadFromIcon(nullptr, 0);
    object.CaptureScreen(0, 0, 8, 8);
    object.CaptureScreen(0, 0, 8, 8, 2);
    object.CaptureWindow(nullptr);
    object.CreateBlank(0, 4, 8);
    object.LoadFromBytes(copy->ToBmpBytes());
    object.LoadFromBytes(ByteArray(10, 1));
    object.LoadFromFile("C:\\no such folder\\none.bmp");
    object.DrawToWindow(0);
    // The object is destroyed once more at the end of the block, so its handles must not be
    // released a second time there. The counts are taken only after all three objects are gone.
    object.DestroyInstance();
  }
  EXPECT_EQ(log.OutstandingDcs(), 0) << log.Describe();
  EXPECT_EQ(log.OutstandingObjects(), 0) << log.Describe();
}

TEST(BitmapLifecycle, CloneHasItsOwnHandlesAndTheCurrentPixels) {
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(6, 4, 24));
  ASSERT_TRUE(object.SetPixelColor(1, 2, RGB(0, 200, 0)));
  std::unique_ptr<BitmapOperator> copy = object.CloneInstance();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->GetBitmapHandle(), nullptr);
  EXPECT_NE(copy->GetBitmapHandle(), object.GetBitmapHandle());
  EXPECT_NE(copy->GetMemoryDC(), object.GetMemoryDC());
  EXPECT_NE(copy->GetDibAddress(), object.GetDibAddress());
  EXPECT_EQ(HexBytes(copy->GetPixelAddress() + 12 + 3, 3), "00 00 00") << "the copy is as stale as its source";
  // The colour was written only into the source's section before cloning, so the clone must have
  // received the section's pixels too.
  EXPECT_EQ(copy->GetPixelColor(1, 2), RGB(0, 200, 0));
  EXPECT_EQ(copy->ToBmpBytes(), object.ToBmpBytes());
  ASSERT_TRUE(copy->SetPixelColor(0, 0, RGB(9, 9, 9)));
  EXPECT_EQ(object.GetPixelColor(0, 0), RGB(0, 0, 0)) << "writing the copy leaves the source alone";
  // Destroying the clone frees its handles; if any were shared, the next read from the source
  // would fail.
  copy.reset();
  EXPECT_EQ(object.GetPixelColor(1, 2), RGB(0, 200, 0)) << "the source survives its copy";

  BitmapOperator empty;
  std::unique_ptr<BitmapOperator> emptyCopy = empty.CloneInstance();
  ASSERT_NE(emptyCopy, nullptr);
  EXPECT_TRUE(IsEmpty(*emptyCopy));
}

TEST(BitmapLifecycle, AttachedSectionBecomesTheObjects) {
  BitmapOperator layout;
  ASSERT_TRUE(layout.BuildDibHeader(3, 2, 24));
  // Supplies a valid header and zeroed pixels, used both to create the section and as the packed
  // copy handed over with it.
  ByteArray packed = PackedOf(layout);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(packed.data()), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
  ASSERT_NE(section, nullptr);
  // The first stored byte is the blue part of the bottom left pixel. It is set in the section
  // only, so the section and the packed copy differ on purpose.
  static_cast<unsigned char*>(bits)[0] = 0x7F;
  {
    BitmapOperator object;
    // Ownership passes to the object: the test never deletes the section itself and finds it gone
    // after the block.
    object.AttachDibSection(section, bits, packed);
    EXPECT_EQ(object.GetBitmapHandle(), section);
    EXPECT_NE(object.GetMemoryDC(), nullptr);
    EXPECT_EQ(object.GetPixelAddress()[0], 0) << "nothing is copied on adoption";
    object.SyncPixelData();
    EXPECT_EQ(object.GetPixelAddress()[0], 0x7F);
    // With two rows stored from the bottom up, the first stored row is y = 1.
    EXPECT_EQ(object.GetPixelColor(0, 1), RGB(0, 0, 0x7F));
    // Adopting its own section again keeps it alive.
    object.AttachDibSection(section, bits, packed);
    EXPECT_EQ(GetObjectType(section), static_cast<DWORD>(OBJ_BITMAP));
    EXPECT_EQ(object.GetPixelColor(0, 1), RGB(0, 0, 0x7F));
  }
  EXPECT_EQ(GetObjectType(section), 0u) << "destruction deleted the adopted section";
}

TEST(BitmapLifecycle, AttachedPixelsThatAreNotTheSectionsAreNeverCopied) {
  BitmapOperator layout;
  ASSERT_TRUE(layout.BuildDibHeader(64, 64, 32));
  ByteArray packed = PackedOf(layout);
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(packed.data()), DIB_RGB_COLORS, &bits,
                                     nullptr, 0);
  ASSERT_NE(section, nullptr);
  // Four bytes stand against the 64 x 64 x 4 = 16384 that the picture needs, so a copy from this
  // address would run far past its end.
  unsigned char elsewhere[4] = {1, 2, 3, 4};
  BitmapOperator object;
  object.AttachDibSection(section, elsewhere, packed);
  object.SyncPixelData();
  // The pixels stay zero, so the given address was compared with the section's own and not used.
  EXPECT_EQ(object.GetPixelBytes(), ByteArray(64 * 64 * 4, 0)) << "no copy from a wrong address";
  // One hundred bytes are the 40-byte header and 60 bytes of pixels, although the header still
  // announces 16384. The size returned must follow the bytes held, not the header.
  ByteArray shortPacked(packed.begin(), packed.begin() + 100);
  object.AttachDibSection(nullptr, nullptr, shortPacked);
  object.SyncPixelData();
  EXPECT_EQ(object.GetPixelBytes().size(), 60u) << "only what the short packed copy holds";
}

}  // namespace
