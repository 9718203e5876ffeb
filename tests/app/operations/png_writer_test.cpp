/*
 * Checks the conversion of BMP bytes to PNG by having ImageMagick, a decoder independent of the
 * program, read the result. MakeBmp builds bitmaps in four pixel depths with a different colour in
 * each quadrant, PngFromBmpBytes converts them, and Identify writes the PNG to a temporary file
 * and returns format, size and the colours at chosen points as one line of text. The other tests
 * put a real window capture through the same path and feed in bytes that are no bitmap, which must
 * give an empty result.
 */
#include "app/operations/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/win32_routines/capture_clipboard.h"
#include "app/win32_routines/window_queries.h"
#include "platform/files.h"
#include "tests/support/called_from.h"
#include "tests/support/image_reader.h"
#include "tests/support/pattern_window.h"

namespace {

using testing_support::Hex;

constexpr unsigned char kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// GetTempPathA ends its answer with a backslash, so the name is simply appended. The process id
// keeps test runs going on at the same time from using each other's file.
std::string TempFile(const std::string& name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  return std::string(temp) + "probe-png-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

// What ImageMagick reads from the bytes: format, size and the colours at the points.
std::string Identify(const platform::ByteArray& bytes, const std::vector<POINT>& points,
                     testing_support::CalledFrom = {}) {
  const std::string path = TempFile("image.png");
  EXPECT_TRUE(platform::WriteBytesToFile(path, bytes));
  std::string format = "%m %w %h";
  // Each point adds one colour to the output line: (8, 0) becomes " %[hex:p{8,0}]". The leading
  // space is why the expected strings put a space before each colour.
  for (POINT p : points) format += " %[hex:p{" + std::to_string(p.x) + "," + std::to_string(p.y) + "}]";
  std::optional<std::string> identified = testing_support::IdentifyImage(path, format);
  DeleteFileA(path.c_str());
  EXPECT_TRUE(identified.has_value()) << "ImageMagick's identify could not be run from Wine";
  // If the tool could not be run, the failure is already recorded and the empty text lets the
  // caller go on.
  return identified.value_or("");
}

// A bottom-up DIB of width x height whose pixel (x, y) has the colour colourAt(x, y).
template <typename ColourAt>
platform::ByteArray MakeBmp(int width, int height, int bitCount, ColourAt colourAt, const std::vector<RGBQUAD>& table = {}) {
  BITMAPINFOHEADER header{};
  header.biSize = sizeof(header);
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = static_cast<WORD>(bitCount);
  // Rows are padded to a multiple of four bytes. Nine pixels of 24 bits are 216 bits; 216 + 31 =
  // 247, divided by 32 is 7, times 4 is 28 bytes, of which 27 hold pixels.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  header.biSizeImage = static_cast<DWORD>(stride * height);
  platform::ByteArray pixels(header.biSizeImage, 0);
  for (int y = 0; y < height; ++y) {
    // A positive height means the bottom row is stored first: of 6 rows, y = 0 goes to stored row
    // 5.
    unsigned char* row = pixels.data() + (height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      if (bitCount == 8) {
        // At this depth colourAt gives an index into the colour table, not a colour.
        row[x] = static_cast<unsigned char>(colourAt(x, y));
      } else if (bitCount == 16) {
        const COLORREF c = static_cast<COLORREF>(colourAt(x, y));
        // Keeps the top five bits of each channel, red highest. Pure red gives 31 << 10 = 0x7C00,
        // stored low byte first as 00 7C.
        const unsigned v = (GetRValue(c) >> 3) << 10 | (GetGValue(c) >> 3) << 5 | GetBValue(c) >> 3;
        row[x * 2] = static_cast<unsigned char>(v);
        row[x * 2 + 1] = static_cast<unsigned char>(v >> 8);
      } else {
        const COLORREF c = static_cast<COLORREF>(colourAt(x, y));
        unsigned char* p = row + x * (bitCount / 8);
        // DIB pixels are stored blue, green, red, the reverse of a COLORREF's bytes.
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        if (bitCount == 32) p[3] = 0;  // as GDI leaves it: no alpha
      }
    }
  }
  return BmpBytesFromDib(header, table.empty() ? nullptr : table.data(), pixels);
}

COLORREF Quadrant(int x, int y, int width, int height) {
  using namespace testing_support;
  // With an odd width the middle column counts as right: of 9 columns, 0 to 3 are left and 4 to 8
  // right.
  const bool right = x >= width / 2, bottom = y >= height / 2;
  return bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
}

TEST(PngFromBmpBytes, EncodesThePixelsOfEveryCaptureDepthAsOpaqueColour) {
  const int w = 9, h = 6;
  // The four corners and (4, 3), the first pixel of the bottom right quadrant, where a shift by
  // one column or row would show another colour.
  const std::vector<POINT> points = {{0, 0}, {8, 0}, {0, 5}, {8, 5}, {4, 3}};
  std::string expectedColours;
  for (POINT p : points) expectedColours += " " + Hex(Quadrant(p.x, p.y, w, h));
  // The four quadrant colours first, in a full table of 256 entries.
  std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
  // RGBQUAD lists blue first, so these are red, green, blue and yellow. Their order must match the
  // index (bottom * 2 + right) used by the 8-bit case.
  table[0] = {0, 0, 255, 0};
  table[1] = {0, 255, 0, 0};
  table[2] = {255, 0, 0, 0};
  table[3] = {0, 255, 255, 0};
  const struct {
    const char* name;
    platform::ByteArray bmp;
  } cases[] = {
      {"32 bits, fourth byte 0", MakeBmp(w, h, 32, [&](int x, int y) { return Quadrant(x, y, w, h); })},
      {"24 bits, rows padded", MakeBmp(w, h, 24, [&](int x, int y) { return Quadrant(x, y, w, h); })},
      {"16 bits, 5-5-5", MakeBmp(w, h, 16, [&](int x, int y) { return Quadrant(x, y, w, h); })},
      {"8 bits with a colour table", MakeBmp(w, h, 8, [&](int x, int y) { return (y >= h / 2) * 2 + (x >= w / 2); }, table)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::ByteArray png = PngFromBmpBytes(c.bmp);
    // Stops a result that is too short before the comparison reads eight bytes from it.
    ASSERT_GE(png.size(), sizeof(kPngSignature));
    EXPECT_TRUE(std::equal(std::begin(kPngSignature), std::end(kPngSignature), png.begin())) << "no PNG signature";
    EXPECT_EQ(Identify(png, points), "PNG 9 6" + expectedColours);
  }
}

TEST(PngFromBmpBytes, EncodesARealCapture) {
  testing_support::PatternWindow window(WS_POPUP | WS_VISIBLE, 200, 200, 30, 20);
  const platform::ByteArray png = PngFromBmpBytes(CaptureWindowBmp(AsHandle(window)));
  using namespace testing_support;
  // The points lie one pixel in from each corner of the 30 x 20 window.
  EXPECT_EQ(Identify(png, {{1, 1}, {28, 1}, {1, 18}, {28, 18}}),
            "PNG 30 20 " + Hex(kTopLeft) + " " + Hex(kTopRight) + " " + Hex(kBottomLeft) + " " + Hex(kBottomRight));
  // A window of no size is captured as one monochrome pixel.
  PatternWindow empty(WS_POPUP | WS_VISIBLE, 200, 200, 0, 0);
  EXPECT_EQ(Identify(PngFromBmpBytes(CaptureWindowBmp(AsHandle(empty))), {}), "PNG 1 1");
}

TEST(PngFromBmpBytes, AnswersNothingForBytesThatAreNoBmp) {
  // A valid bitmap to cut from: its first 14 bytes are a whole file header with no bitmap header
  // after it. Converted, it also supplies the PNG row, which shows that the function does not take
  // its own output as input.
  platform::ByteArray bmp = MakeBmp(4, 4, 24, [](int, int) { return RGB(1, 2, 3); });
  const struct {
    const char* name;
    platform::ByteArray bytes;
  } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"file header only", platform::ByteArray(bmp.begin(), bmp.begin() + 14)},
      {"PNG bytes", PngFromBmpBytes(bmp)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(PngFromBmpBytes(c.bytes).empty());
  }
}

}  // namespace
