/*
 * Checks the finder cursor at three levels: the bytes of the cursor file, the cursor Windows
 * builds from them, and the pixels that cursor leaves when drawn. The byte tests read
 * FinderCursor() through small helpers that turn top-down coordinates into file offsets; the
 * helpers check no bounds, so the tests assert the size first. The Windows tests pass the same
 * bytes to platform::CreateIconFromFileBytes, and DrawnCursor paints the result over a plain green
 * background. The drawing at 32 pixels then serves as the reference for the scaled ones.
 */
#include "app/shared/finder_cursor.h"

#include <windows.h>

#include <cstdint>
#include <memory>

#include <gtest/gtest.h>

#include "platform/dpi.h"
#include "platform/handles.h"
#include "platform/picture_box.h"

namespace {

constexpr int kSize = 32;
constexpr int kHotSpot = 15;
// The picture follows 22 bytes of file header and directory entry and the 40-byte info header: 22
// + 40 = 62. Its 32 * 32 pixels of 4 bytes take 4096, so the mask starts at 62 + 4096 = 4158.
constexpr std::size_t kPixelsAt = 62;
constexpr std::size_t kMaskAt = 4158;

// Builds the value from the highest byte down, so the bytes A8 10 00 00 at offset 14 give 0x10A8,
// which is 4264. A width above 4 would push the highest bytes out of the result.
std::uint32_t ReadLe(const platform::ByteArray& bytes, std::size_t at, int width) {
  std::uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

// Pixel access in top-down coordinates; the file holds the bottom row first.
unsigned char Alpha(const platform::ByteArray& cursor, int x, int y) {
  // A pixel is stored as blue, green, red, alpha, hence the + 3. For (15, 15) the stored row is 16
  // and the offset is 62 + (16 * 32 + 15) * 4 + 3 = 2173.
  return cursor[kPixelsAt + ((kSize - 1 - y) * kSize + x) * 4 + 3];
}
bool MaskBit(const platform::ByteArray& cursor, int x, int y) {
  // A mask row is 32 bits, so 4 bytes, and the leftmost pixel is the highest bit of its byte. For
  // (15, 15) this reads the lowest bit of byte 4158 + 64 + 1 = 4223.
  return cursor[kMaskAt + (kSize - 1 - y) * 4 + x / 8] >> (7 - x % 8) & 1;
}

struct Field {
  const char* name;
  std::size_t offset;
  int width;
  std::uint32_t expected;
};

// The fields cover bytes 0 to 61 with no gap. biHeight is 64 because a cursor's info header counts
// picture and mask together. biSizeImage is 4096 + 32 * 4 = 4224, and the directory's image size
// adds the 40-byte header: 4264.
constexpr Field kLayout[] = {
    {"reserved", 0, 2, 0},          {"type cursor", 2, 2, 2},      {"image count", 4, 2, 1},
    {"entry width", 6, 1, 32},      {"entry height", 7, 1, 32},    {"colour count", 8, 1, 0},
    {"entry reserved", 9, 1, 0},    {"hot spot x", 10, 2, 15},     {"hot spot y", 12, 2, 15},
    {"image size", 14, 4, 4264},    {"image offset", 18, 4, 22},   {"biSize", 22, 4, 40},
    {"biWidth", 26, 4, 32},         {"biHeight", 30, 4, 64},       {"biPlanes", 34, 2, 1},
    {"biBitCount", 36, 2, 32},      {"biCompression", 38, 4, 0},   {"biSizeImage", 42, 4, 4224},
    {"biXPelsPerMeter", 46, 4, 0},  {"biYPelsPerMeter", 50, 4, 0}, {"biClrUsed", 54, 4, 0},
    {"biClrImportant", 58, 4, 0},
};

TEST(FinderCursor, HeaderDirectoryAndInfoHeaderFollowTheLayout) {
  const platform::ByteArray cursor = FinderCursor();
  ASSERT_EQ(cursor.size(), kFinderCursorSize);
  for (const Field& field : kLayout) {
    SCOPED_TRACE(field.name);
    EXPECT_EQ(ReadLe(cursor, field.offset, field.width), field.expected) << "at byte " << field.offset;
  }
}

TEST(FinderCursor, AndMaskIsSetExactlyWhereThePictureIsTransparent) {
  const platform::ByteArray cursor = FinderCursor();
  ASSERT_EQ(cursor.size(), kFinderCursorSize);
  int opaque = 0, transparent = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
      const unsigned char alpha = Alpha(cursor, x, y);
      EXPECT_EQ(MaskBit(cursor, x, y), alpha == 0) << "alpha " << int(alpha);
      if (alpha == 0) {
        // Black under a set mask bit leaves the screen as it is where alpha is not used.
        const std::size_t at = kPixelsAt + ((kSize - 1 - y) * kSize + x) * 4;
        EXPECT_EQ(cursor[at] | cursor[at + 1] | cursor[at + 2], 0);
        ++transparent;
      } else if (alpha == 255) {
        ++opaque;
      }
    }
  }
  // A wholly transparent picture with a full mask would pass the loop, so both kinds must occur in
  // number. Partly transparent pixels count as neither, though their mask bit must be clear.
  EXPECT_GT(opaque, 100);
  EXPECT_GT(transparent, 400);
}

TEST(FinderCursor, PictureIsCentredOnTheHotSpot) {
  const platform::ByteArray cursor = FinderCursor();
  ASSERT_EQ(cursor.size(), kFinderCursorSize);
  EXPECT_EQ(Alpha(cursor, kHotSpot, kHotSpot), 255);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel (" << x << ", " << y << ")");
      // Column x mirrors to 30 - x: column 0 pairs with 30, but 31 would pair with -1, outside the
      // picture.
      if (x == kSize - 1 || y == kSize - 1) {
        EXPECT_EQ(Alpha(cursor, x, y), 0);  // beyond the mirror of column and row 0
        continue;
      }
      EXPECT_EQ(Alpha(cursor, x, y), Alpha(cursor, 2 * kHotSpot - x, y));
      EXPECT_EQ(Alpha(cursor, x, y), Alpha(cursor, x, 2 * kHotSpot - y));
    }
  }
}

TEST(FinderCursor, WindowsMakesA32By32CursorWithTheHotSpot) {
  platform::OwnedIcon cursor(platform::CreateIconFromFileBytes(FinderCursor()));
  ASSERT_TRUE(cursor);
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(cursor.get(), &info));
  // GetIconInfo makes new bitmaps that the caller must delete, so both get an owner before a later
  // check can end the test.
  platform::GdiObject colour(info.hbmColor), mask(info.hbmMask);
  EXPECT_FALSE(info.fIcon);
  EXPECT_EQ(info.xHotspot, 15u);
  EXPECT_EQ(info.yHotspot, 15u);
  ASSERT_TRUE(colour) << "a 32-bit cursor has a colour bitmap";
  BITMAP bm{};
  ASSERT_TRUE(GetObject(colour.get(), sizeof(bm), &bm));
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
  // A cursor without a colour bitmap would have a mask of double height, with both of its masks in
  // one bitmap.
  ASSERT_TRUE(GetObject(mask.get(), sizeof(bm), &bm));
  EXPECT_EQ(bm.bmWidth, 32);
  EXPECT_EQ(bm.bmHeight, 32);
}

constexpr COLORREF kBackground = RGB(0, 160, 0);

// The cursor drawn over the background at its own size, read back pixel by pixel.
class DrawnCursor {
 public:
  explicit DrawnCursor(HICON cursor, int size) : size_(size) {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(dc_.get(), &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    selected_ = std::make_unique<platform::SelectedObject>(dc_.get(), bitmap_.get());
    platform::GdiObject brush(CreateSolidBrush(kBackground));
    RECT all{0, 0, size, size};
    FillRect(dc_.get(), &all, static_cast<HBRUSH>(brush.get()));
    // Zero width and height without DI_DEFAULTSIZE make DrawIconEx use the cursor's own size, so
    // size sets the canvas and does not stretch the picture.
    drawn_ = DrawIconEx(dc_.get(), 0, 0, cursor, 0, 0, 0, nullptr, DI_NORMAL) != FALSE;
    // GDI may batch drawing calls; the flush completes them before pixels are read.
    GdiFlush();
  }
  bool Drawn() const { return dc_ && bitmap_ && drawn_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y); }

 private:
  int size_;
  // Members are destroyed from the last to the first, so selected_ goes before the bitmap and the
  // bitmap before the DC. Keep this order.
  platform::MemoryDc dc_{CreateCompatibleDC(nullptr)};
  platform::GdiObject bitmap_;
  std::unique_ptr<platform::SelectedObject> selected_;
  bool drawn_ = false;
};

TEST(FinderCursor, DrawsOpaqueStrokesAndLeavesTheBackgroundElsewhere) {
  platform::OwnedIcon cursor(platform::CreateIconFromFileBytes(FinderCursor()));
  ASSERT_TRUE(cursor);
  DrawnCursor drawn(cursor.get(), kSize);
  ASSERT_TRUE(drawn.Drawn());

  struct Spot {
    const char* name;
    int x, y;
    COLORREF expected;
  };
  // (19, 19) is about 5.7 pixels from the centre and (22, 22) about 9.9, so the pair tells a ring
  // from a filled disc.
  const Spot spots[] = {
      {"corner", 0, 0, kBackground},          {"inside the ring", 19, 19, kBackground},
      {"centre dot", 15, 15, RGB(215, 35, 35)}, {"ring", 22, 22, RGB(24, 24, 24)},
      {"left arm", 3, 15, RGB(24, 24, 24)},     {"upper arm", 15, 3, RGB(24, 24, 24)},
  };
  for (const Spot& spot : spots) {
    SCOPED_TRACE(spot.name);
    const COLORREF actual = drawn.At(spot.x, spot.y);
    // A COLORREF holds red in its lowest byte, so the hex text reads blue, green, red: RGB(215,
    // 35, 35) prints as 0x2323d7.
    EXPECT_EQ(actual, spot.expected) << std::hex << "actual 0x" << actual << ", expected 0x" << spot.expected;
  }
}

// Above 96 DPI the cursor is the same drawing made larger by nearest pixel, with the hot spot on
// the centre dot still: crisp, no pixel blended with its neighbours.
TEST(FinderCursor, AtAHigherDpiIsTheSameDrawingScaledByNearestPixel) {
  platform::OwnedIcon design(platform::CreateIconFromFileBytes(FinderCursor()));
  ASSERT_TRUE(design);
  DrawnCursor source(design.get(), kSize);
  ASSERT_TRUE(source.Drawn());
  for (int dpi : {120, 144, 192}) {
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    platform::OwnedIcon cursor(platform::CreateIconFromFileBytes(FinderCursor(), dpi));
    ASSERT_TRUE(cursor);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor.get(), &info));
    platform::GdiObject colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bm{};
    ASSERT_TRUE(GetObject(mask.get(), sizeof(bm), &bm));
    const int size = platform::ScaleForDpi(kSize, dpi);
    EXPECT_EQ(bm.bmWidth, size);
    EXPECT_EQ(info.xHotspot, static_cast<DWORD>(platform::ScaleForDpi(kHotSpot, dpi)));
    EXPECT_EQ(info.yHotspot, static_cast<DWORD>(platform::ScaleForDpi(kHotSpot, dpi)));
    DrawnCursor drawn(cursor.get(), size);
    ASSERT_TRUE(drawn.Drawn());
    EXPECT_EQ(drawn.At(static_cast<int>(info.xHotspot), static_cast<int>(info.yHotspot)), RGB(215, 35, 35)) << "centre dot";
    int wrong = 0;
    for (int y = 0; y < size; ++y) {
      // Integer division picks the source pixel: at 192 DPI size is 64, and columns 30 and 31 both
      // give 15. Mismatches are counted, so a bad picture gives one message and not thousands.
      for (int x = 0; x < size; ++x) wrong += drawn.At(x, y) != source.At(x * kSize / size, y * kSize / size);
    }
    EXPECT_EQ(wrong, 0) << "pixels that are not the source pixel they fall on";
  }
}

}  // namespace
