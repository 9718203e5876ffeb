/*
 * Checks the strip of built-in pictures that TreeImageStrip returns as BMP bytes, and the
 * single-picture BMPs that SliceTreeImages cuts out of it. The small readers take header fields
 * and pixels straight from the bytes, so a slice can be compared with the strip without a decoder.
 * One test also writes each slice to disk and has Windows load it as a second opinion. The others
 * look at transparency, at chosen pixels of each picture, and at damaged strips, which must give
 * no slices.
 */
#include "app/window_tree/tree_images.h"

#include <windows.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/handles.h"

namespace {

// 14 bytes of file header, 40 of info header and 1024 of pixels: 1078 in all.
constexpr std::size_t kSliceSize = 14 + 40 + 16 * 16 * 4;

// Little-endian; at + 3 must lie inside the array. The top byte is made unsigned before its shift,
// because 128 or more shifted by 24 does not fit a signed int.
std::uint32_t Read32(const platform::ByteArray& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t Read16(const platform::ByteArray& b, std::size_t at) { return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8); }

// The four bytes (blue, green, red, alpha) of a pixel of a bottom-up 32-bit BMP, x and y from the top left.
const unsigned char* PixelOf(const platform::ByteArray& bmp, int x, int y) {
  const auto width = static_cast<std::int32_t>(Read32(bmp, 18));
  const auto height = static_cast<std::int32_t>(Read32(bmp, 22));
  // The top row is stored last: in a 16 by 16 slice with its pixels at 54, pixel (0, 0) lies at 54
  // + 15 * 16 * 4 = 1014. Rows need no padding, since four-byte pixels already end them on a
  // four-byte boundary.
  return &bmp[Read32(bmp, 10) + (static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
}
bool IsMagenta(const unsigned char* p) { return p[0] == 255 && p[1] == 0 && p[2] == 255; }

// A file in the temporary folder, removed with the object.
class TempFile {
 public:
  TempFile() {
    char folder[MAX_PATH], name[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // With 0 as the number, Windows picks a free name and creates the empty file, so there is a
    // file to delete even if nothing is written to it.
    GetTempFileNameA(folder, "tim", 0, name);
    path_ = name;
  }
  ~TempFile() { DeleteFileA(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(TreeImages, StripHoldsTheBuiltInPicturesSideBySide) {
  const platform::ByteArray strip = TreeImageStrip();
  // Fatal, because the header reads below would run past the end of a shorter array.
  ASSERT_GE(strip.size(), 54u);
  // 21 pictures of 16 columns each.
  EXPECT_EQ(Read32(strip, 18), 336u);
  EXPECT_EQ(Read32(strip, 22), 16u);
  EXPECT_EQ(Read16(strip, 28), 32);
  EXPECT_EQ(SliceTreeImages(strip).size(), static_cast<std::size_t>(kDefaultTreeImageCount));
}

TEST(TreeImages, EachSliceIsA16By16BmpThatWindowsDecodesToTheStripPixels) {
  const platform::ByteArray strip = TreeImageStrip();
  const std::vector<platform::ByteArray> slices = SliceTreeImages(strip);
  ASSERT_EQ(slices.size(), static_cast<std::size_t>(kDefaultTreeImageCount));
  platform::WindowDc screen(nullptr);
  for (int i = 0; i < kDefaultTreeImageCount; ++i) {
    SCOPED_TRACE(testing::Message() << "picture " << i);
    const platform::ByteArray& slice = slices[i];
    // Fatal too: the header and pixel reads that follow rely on this size.
    ASSERT_EQ(slice.size(), kSliceSize);
    EXPECT_EQ(slice[0], 'B');
    EXPECT_EQ(slice[1], 'M');
    EXPECT_EQ(Read32(slice, 2), kSliceSize) << "bfSize";
    EXPECT_EQ(Read32(slice, 10), 54u) << "bfOffBits";
    EXPECT_EQ(Read32(slice, 14), 40u) << "biSize";
    EXPECT_EQ(Read32(slice, 18), 16u) << "biWidth";
    EXPECT_EQ(Read32(slice, 22), 16u) << "biHeight (bottom-up)";
    EXPECT_EQ(Read16(slice, 26), 1) << "biPlanes";
    EXPECT_EQ(Read16(slice, 28), 32) << "biBitCount";
    EXPECT_EQ(Read32(slice, 30), static_cast<std::uint32_t>(BI_RGB)) << "biCompression";

    TempFile file;
    ASSERT_TRUE(platform::WriteBytesToFile(file.path(), slice));
    // LR_CREATEDIBSECTION keeps the file's own pixel format instead of converting it to suit the
    // display.
    platform::GdiObject bitmap(LoadImageA(nullptr, file.path().c_str(), IMAGE_BITMAP, 0, 0,
                                          LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_TRUE(bitmap) << "LoadImage refused the slice";
    BITMAPINFO bi{};
    // The negative height asks for rows from the top down, so that decoded[y * 16 + x] is pixel
    // (x, y).
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, -16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::uint32_t decoded[16 * 16] = {};
    // The result is the number of rows copied, 0 on failure.
    ASSERT_EQ(GetDIBits(screen.get(), static_cast<HBITMAP>(bitmap.get()), 0, 16, decoded, &bi, DIB_RGB_COLORS), 16);

    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Column x of picture 2 is column 32 + x of the strip.
        const unsigned char* expected = PixelOf(strip, 16 * i + x, y);
        const unsigned char* actual = PixelOf(slice, x, y);
        ASSERT_TRUE(std::equal(expected, expected + 4, actual)) << "slice pixel (" << x << ", " << y << ")";
        // BI_RGB leaves the fourth byte undefined: Windows is held to the colour only.
        const std::uint32_t rgb = expected[0] | expected[1] << 8 | expected[2] << 16;
        // Both sides hold blue in the lowest byte; magenta is 0xFF00FF on either.
        ASSERT_EQ(decoded[y * 16 + x] & 0xFFFFFF, rgb) << "decoded pixel (" << x << ", " << y << ")";
      }
    }
  }
}

TEST(TreeImages, MagentaIsTransparentAndEveryPictureShowsSomething) {
  const std::vector<platform::ByteArray> slices = SliceTreeImages(TreeImageStrip());
  ASSERT_EQ(slices.size(), static_cast<std::size_t>(kDefaultTreeImageCount));
  for (int i = 0; i < kDefaultTreeImageCount; ++i) {
    SCOPED_TRACE(testing::Message() << "picture " << i);
    int shown = 0;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const unsigned char* p = PixelOf(slices[i], x, y);
        // The alpha byte agrees with the transparent colour for lists that blend by alpha.
        EXPECT_EQ(p[3], IsMagenta(p) ? 0 : 255) << "pixel (" << x << ", " << y << ")";
        shown += !IsMagenta(p);
      }
    }
    EXPECT_GE(shown, 40);
  }
}

TEST(TreeImages, PicturesShowWhereTheirSubjectIs) {
  struct Spot {
    int picture, x, y;
    const char* what;
  };
  const Spot spots[] = {
      {0, 7, 7, "desktop: the screen's middle"},      {0, 7, 13, "desktop: the stand"},
      {1, 7, 5, "computer: its screen"},              {1, 7, 12, "computer: its case"},
      {2, 7, 4, "blocks: the top one"},               {2, 4, 10, "blocks: the left one"},
      {2, 11, 10, "blocks: the right one"},           {3, 2, 2, "windows: the back one"},
      {3, 10, 10, "windows: the front one"},          {4, 7, 9, "tabbed page: the page"},
      {4, 3, 3, "tabbed page: the front tab"},        {5, 7, 8, "push button: its face"},
      {6, 7, 8, "edit field: its text"},              {7, 7, 9, "letter: the crossbar"},
      {7, 7, 2, "letter: the apex"},                  {8, 7, 7, "list: a line"},
      {9, 7, 5, "header row"},                        {10, 7, 8, "window: its body"},
      {10, 7, 3, "window: its title bar"},            {11, 7, 7, "radio button: the dot"},
      {11, 7, 3, "radio button: inside the ring"},    {12, 7, 8, "scroll bar: the thumb"},
      {13, 4, 8, "progress bar: the done part"},      {13, 12, 8, "progress bar: the rest"},
      {14, 1, 1, "tree: the root"},                   {14, 5, 5, "tree: a child"},
      {15, 7, 9, "check box: the tick"},              {15, 7, 7, "check box: inside the box"},
      {16, 7, 12, "status bar"},                      {16, 7, 6, "status bar: the window above"},
      {17, 7, 11, "combo box: the chosen item"},      {17, 12, 3, "combo box: the arrow"},
      {18, 7, 9, "group box: inside the frame"},      {18, 8, 2, "group box: the label"},
      {19, 7, 8, "toolbar: a button"},                {20, 7, 5, "list box: the selected line"},
      {20, 13, 2, "list box: the scroll thumb"},
  };
  const std::vector<platform::ByteArray> slices = SliceTreeImages(TreeImageStrip());
  ASSERT_EQ(slices.size(), static_cast<std::size_t>(kDefaultTreeImageCount));
  // Makes a picture added without a spot fail here instead of going untested.
  bool covered[kDefaultTreeImageCount] = {};
  for (const Spot& spot : spots) {
    SCOPED_TRACE(testing::Message() << "picture " << spot.picture << ", " << spot.what);
    // Only transparency is tested, so a recoloured picture still passes, while one whose subject
    // has moved off the spot does not.
    EXPECT_FALSE(IsMagenta(PixelOf(slices[spot.picture], spot.x, spot.y)));
    covered[spot.picture] = true;
  }
  for (int i = 0; i < kDefaultTreeImageCount; ++i) EXPECT_TRUE(covered[i]) << "no spot for picture " << i;
}

TEST(TreeImages, SlicingRefusesBytesThatAreNotA32BitStrip) {
  const platform::ByteArray strip = TreeImageStrip();
  struct Case {
    const char* name;
    platform::ByteArray bytes;
  };
  // The altered copies each differ from the good strip in one header field, so a refusal points at
  // that field. Offset 28 is the low byte of the bit count, offset 22 that of the height.
  platform::ByteArray notBmp = strip, bits24 = strip, tall = strip, topDown = strip;
  notBmp[0] = 'X';
  bits24[28] = 24;
  tall[22] = 32;
  topDown[22] = 0xF0, topDown[23] = topDown[24] = topDown[25] = 0xFF;  // height -16
  // The shortened cases keep their headers intact: 54 bytes leave no pixels at all, and dropping 4
  // bytes loses just one pixel.
  const Case cases[] = {
      {"empty", {}},
      {"headers only", platform::ByteArray(strip.begin(), strip.begin() + 54)},
      {"pixels cut short", platform::ByteArray(strip.begin(), strip.end() - 4)},
      {"not a BMP", notBmp},
      {"24 bits", bits24},
      {"32 rows", tall},
      {"top-down", topDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(SliceTreeImages(c.bytes).empty());
  }
}

}  // namespace
