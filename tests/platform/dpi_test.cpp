/*
 * Checks how lengths, message fonts and icons scale with the DPI. ScaleForDpi is tested against
 * worked numbers first and then serves as the yardstick for font heights, icon sizes and hot
 * spots. For icons, the test builds two kinds of 4 x 4 picture, draws the original and the scaled
 * icon on the same solid background and compares the pixels read back.
 */
#include "platform/dpi.h"

#include <windows.h>

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "platform/handles.h"
#include "platform/image_list.h"
#include "platform/picture_box.h"

namespace {

// The result is value * dpi / fromDpi, rounded. 3 from 96 to 144 DPI is 4.5 and gives 5; -5 is
// -7.5 and gives -8, where adding a half and rounding down would give -7.
TEST(ScaleForDpi, RoundsToTheNearestPixelWithHalvesAwayFromZero) {
  const struct {
    int value, dpi, fromDpi, expected;
  } cases[] = {
      {584, 96, 96, 584},  {0, 144, 96, 0},      {120, 144, 96, 180}, {3, 144, 96, 5},    {283, 144, 96, 425},
      {15, 120, 96, 19},   {30, 120, 96, 38},    {420, 120, 96, 525}, {16, 192, 96, 32},  {13, 72, 96, 10},
      {-5, 144, 96, -8},   {180, 96, 144, 120},  {181, 120, 144, 151}, {150, 144, 120, 180},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " from " << c.fromDpi << " to " << c.dpi << " DPI");
    EXPECT_EQ(platform::ScaleForDpi(c.value, c.dpi, c.fromDpi), c.expected);
  }
}

// The height keeps its sign, which tells GDI whether it means the character height (negative) or
// the cell height (positive).
LONG HeightOf(HFONT font) {
  LOGFONTA description{};
  GetObjectA(font, sizeof(description), &description);
  return description.lfHeight;
}

TEST(MessageFont, HeightScalesWithTheDpi) {
  platform::GdiObject design(platform::CreateMessageFont(platform::kDesignDpi));
  ASSERT_TRUE(design);
  const LONG height = HeightOf(static_cast<HFONT>(design.get()));
  // A height of 0 asks GDI for a default size and would scale to 0 at any DPI, so the comparisons
  // below would show nothing.
  ASSERT_NE(height, 0);
  for (int dpi : {120, 144, 192}) {
    SCOPED_TRACE(testing::Message() << dpi << " DPI");
    platform::GdiObject font(platform::CreateMessageFont(dpi));
    ASSERT_TRUE(font);
    EXPECT_EQ(HeightOf(static_cast<HFONT>(font.get())), platform::ScaleForDpi(height, dpi));
  }
}

constexpr int kSide = 4;
constexpr COLORREF kBackground = RGB(0, 160, 0);

// What an icon draws over the background, at its own size, as COLORREFs, top row first.
std::vector<COLORREF> Drawn(HICON icon, int width, int height) {
  BITMAPINFO info = platform::TopDownDibInfo(width, height);
  void* bits = nullptr;
  platform::MemoryDc dc(CreateCompatibleDC(nullptr));
  platform::GdiObject target(CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // The wrappers are released in reverse order, so the selection ends before the bitmap and then
  // the DC are deleted; GDI does not delete a bitmap properly while it is selected.
  platform::SelectedObject selected(dc.get(), target.get());
  platform::GdiObject brush(CreateSolidBrush(kBackground));
  RECT all{0, 0, width, height};
  FillRect(dc.get(), &all, static_cast<HBRUSH>(brush.get()));
  // Width and height 0 without DI_DEFAULTSIZE draw the icon at its own size, so no stretching by
  // GDI blurs the comparison.
  DrawIconEx(dc.get(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
  GdiFlush();
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc.get(), x, y));
  }
  return pixels;
}

// Every scaled pixel shows the source pixel it falls on: no colour in between, none shifted.
void ExpectNearestScaling(const std::vector<COLORREF>& source, const std::vector<COLORREF>& scaled, int size) {
  ASSERT_EQ(scaled.size(), static_cast<std::size_t>(size) * size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Integer division picks the source pixel: at size 6, x from 0 to 5 reads source columns 0,
      // 0, 1, 2, 2 and 3.
      const COLORREF expected = source[static_cast<std::size_t>(y * kSide / size) * kSide + x * kSide / size];
      ASSERT_EQ(scaled[static_cast<std::size_t>(y) * size + x], expected) << "at (" << x << ", " << y << ")";
    }
  }
}

// A 4 x 4 colour cursor with transparent pixels (alpha 0 and a set mask bit) and the hot spot (1, 2).
HICON ColourCursor() {
  const std::uint32_t colours[] = {0xFFFF0000, 0xFF0000FF, 0xFFFFFF00, 0xFF202020};
  std::vector<std::uint32_t> pixels;
  unsigned char mask[kSide * 2] = {};  // rows of 16 bits
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The holes lie on diagonals: in row 0 they are at x = 0 and x = 3, so that row's mask byte
      // becomes 0x80 | 0x10 = 0x90.
      const bool transparent = (x + y) % 3 == 0;
      pixels.push_back(transparent ? 0 : colours[(x + 2 * y) % 4]);
      if (transparent) mask[y * 2] |= static_cast<unsigned char>(0x80 >> x);
    }
  }
  platform::BmpPixels picture;
  picture.width = picture.height = kSide;
  picture.pixels = pixels;
  platform::GdiObject colour(platform::CreateSection(picture)), maskBitmap(CreateBitmap(kSide, kSide, 1, 1, mask));
  // FALSE makes this a cursor, which keeps the hot spot given here. CreateIconIndirect copies both
  // bitmaps, so the wrappers may delete theirs on return.
  ICONINFO info{FALSE, 1, 2, static_cast<HBITMAP>(maskBitmap.get()), static_cast<HBITMAP>(colour.get())};
  return CreateIconIndirect(&info);
}

// A 4 x 4 monochrome icon: transparent, black, white and inverted pixels.
HICON MonochromeIcon() {
  // A set AND bit keeps the background and a clear one blackens it; a set XOR bit then inverts the
  // result. The four combinations give the four kinds of pixel.
  unsigned char andBits[kSide * 2] = {0xA0, 0, 0x50, 0, 0xC0, 0, 0x30, 0};
  unsigned char xorBits[kSide * 2] = {0x60, 0, 0x90, 0, 0x30, 0, 0xC0, 0};
  return CreateIcon(GetModuleHandleA(nullptr), kSide, kSide, 1, 1, andBits, xorBits);
}

struct Shape {
  int width, height, hotX, hotY;
};

Shape ShapeOf(HICON icon) {
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) return Shape{};
  // GetIconInfo hands out new bitmaps that the caller must delete. A monochrome icon has no colour
  // bitmap, so hbmColor is null for it.
  platform::GdiObject colour(info.hbmColor), mask(info.hbmMask);
  BITMAP bitmap{};
  GetObjectA(info.hbmMask, sizeof(bitmap), &bitmap);
  // Without a colour bitmap the mask holds the AND half above the XOR half and is twice the icon's
  // height: 8 rows for a 4 x 4 icon.
  return Shape{bitmap.bmWidth, info.hbmColor ? bitmap.bmHeight : bitmap.bmHeight / 2, static_cast<int>(info.xHotspot),
               static_cast<int>(info.yHotspot)};
}

TEST(ScaleIcon, ScalesPictureMaskAndHotSpotByNearestPixel) {
  // An icon's hot spot is its centre, whatever it is given; a cursor's is scaled.
  const struct {
    const char* name;
    HICON (*make)();
    bool centred;
  } icons[] = {{"colour cursor with alpha", ColourCursor, false}, {"monochrome icon", MonochromeIcon, true}};
  for (const auto& kind : icons) {
    SCOPED_TRACE(kind.name);
    platform::OwnedIcon icon(kind.make());
    ASSERT_TRUE(icon);
    const Shape design = ShapeOf(icon.get());
    ASSERT_EQ(design.width, kSide);
    const std::vector<COLORREF> source = Drawn(icon.get(), kSide, kSide);
    for (int dpi : {120, 144, 192}) {
      SCOPED_TRACE(testing::Message() << dpi << " DPI");
      platform::OwnedIcon scaled(platform::ScaleIcon(icon.get(), dpi));
      ASSERT_TRUE(scaled);
      const int size = platform::ScaleForDpi(kSide, dpi);
      const Shape shape = ShapeOf(scaled.get());
      EXPECT_EQ(shape.width, size);
      EXPECT_EQ(shape.height, size);
      // At 120 DPI the size is 5: the icon's centre is 5 / 2 = 2, while the cursor's (1, 2)
      // becomes (1, 3), as 2.5 rounds up.
      EXPECT_EQ(shape.hotX, kind.centred ? size / 2 : platform::ScaleForDpi(design.hotX, dpi));
      EXPECT_EQ(shape.hotY, kind.centred ? size / 2 : platform::ScaleForDpi(design.hotY, dpi));
      ExpectNearestScaling(source, Drawn(scaled.get(), size, size), size);
    }
  }
  EXPECT_EQ(platform::ScaleIcon(nullptr, 144), nullptr);
}

}  // namespace
