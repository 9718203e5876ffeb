/*
 * Checks the capture of a window as a BMP file, and the building of such a file from a bitmap
 * header, colours and pixels. The capture tests open a PatternWindow, whose ExpectedAt gives the
 * colour due at a point, and compare that with the captured bytes. Two tests also write the bytes
 * to a temporary file for other readers to open, so a layout that suits the helpers here but not
 * other programs is noticed.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "app/win32_routines/capture_clipboard.h"
#include "app/win32_routines/window_queries.h"
#include "platform/files.h"
#include "platform/picture_object.h"
#include "tests/support/image_reader.h"
#include "tests/support/pattern_window.h"
#include "tests/support/win_test.h"

namespace {

using namespace testing_support;

// The screen's DC is borrowed and must go back through ReleaseDC. The bit count matters because
// the expected size of 454 bytes holds for 32 bits per pixel.
int ScreenBitCount() {
  HDC screen = GetDC(nullptr);
  int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return bits;
}

std::string TempFile(const std::string& name) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // GetTempPathA ends its path with a backslash, so the name can follow directly. The process id
  // keeps test programs that run at the same time apart; within one process each test must pass
  // its own name.
  return std::string(temp) + "probe-" + std::to_string(GetCurrentProcessId()) + "-" + name;
}

// The point of the window rectangle where the client area's point lies.
POINT ClientInWindow(HWND hwnd, int x, int y) {
  RECT window{};
  GetWindowRect(hwnd, &window);
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  // Both points are in screen coordinates by now, so the difference is the place in the captured
  // picture, whose (0, 0) is the window's corner and not the client area's.
  return POINT{p.x - window.left, p.y - window.top};
}

// For a 10 by 10 window: one point near each corner and two next to the middle, so a flipped
// picture or a shifted centre shows.
const POINT kQuadrantPoints[] = {{1, 1}, {8, 1}, {1, 8}, {8, 8}, {4, 4}, {5, 5}};

TEST(WindowCapture, TenByTenWindowOnA32BitDisplay) {
  if (ScreenBitCount() != 32) GTEST_SKIP() << "the display has " << ScreenBitCount() << " bits per pixel";
  PatternWindow window(WS_POPUP | WS_VISIBLE, 200, 200, 10, 10);
  platform::ByteArray bytes = CaptureWindowBmp(AsHandle(window));

  // 14 bytes of file header, 40 of info header and 10 * 10 pixels of 4 bytes: 54 + 400 = 454.
  ASSERT_EQ(bytes.size(), 454u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(U32(bytes, 2), 454u) << "bfSize";
  EXPECT_EQ(U32(bytes, 6), 0u) << "reserved";
  EXPECT_EQ(U32(bytes, 10), 54u) << "bfOffBits";
  EXPECT_EQ(U32(bytes, 14), 40u) << "biSize";
  EXPECT_EQ(U32(bytes, 18), 10u) << "biWidth";
  EXPECT_EQ(U32(bytes, 22), 10u) << "biHeight";
  EXPECT_EQ(U16(bytes, 26), 1u) << "biPlanes";
  EXPECT_EQ(U16(bytes, 28), 32u) << "biBitCount";
  EXPECT_EQ(U32(bytes, 30), 0u) << "biCompression";
  EXPECT_EQ(U32(bytes, 34), 400u) << "biSizeImage";
  for (POINT p : kQuadrantPoints) {
    EXPECT_EQ(Hex(BmpPixel(bytes, p.x, p.y)), Hex(window.ExpectedAt(p.x, p.y))) << "at " << p.x << "," << p.y;
  }
}

TEST(WindowCapture, FrameIsIncluded) {
  PatternWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 150, 150, 200, 120);
  RECT rect{};
  GetWindowRect(window, &rect);
  RECT client{};
  GetClientRect(window, &client);
  // Without a frame the window and its client area would have the same size, and the checks below
  // could not tell which of them was captured.
  ASSERT_LT(client.right, rect.right - rect.left) << "the window has a frame";
  platform::ByteArray bytes = CaptureWindowBmp(AsHandle(window));
  ASSERT_GT(bytes.size(), 54u);
  EXPECT_EQ(static_cast<LONG>(U32(bytes, 18)), rect.right - rect.left);
  EXPECT_EQ(static_cast<LONG>(U32(bytes, 22)), rect.bottom - rect.top);
  EXPECT_EQ(U32(bytes, 2), bytes.size());
  POINT origin = ClientInWindow(window, 0, 0);
  // The client's first colour in the picture's corner means a missing frame only if the client
  // area starts elsewhere, hence the test on origin.
  if (Hex(BmpPixel(bytes, 0, 0)) == Hex(kTopLeft) && (origin.x > 0 || origin.y > 0)) {
    GTEST_SKIP() << "Wine's WM_PRINT paints no frame and puts the client area at the window's origin";
  }
  // The right and bottom of a client rectangle lie one past the last pixel, so - 3 is two pixels
  // in from the edge, just as 2 is at the top left.
  for (POINT c : {POINT{2, 2}, POINT{client.right - 3, client.bottom - 3}}) {
    POINT at = ClientInWindow(window, c.x, c.y);
    EXPECT_EQ(Hex(BmpPixel(bytes, at.x, at.y)), Hex(window.ExpectedAt(c.x, c.y))) << "client " << c.x << "," << c.y;
  }
}

TEST(WindowCapture, FileIsReadByIndependentReaders) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 200, 200, 10, 10);
  const std::string path = TempFile("capture.bmp");
  ASSERT_TRUE(platform::WriteBytesToFile(path, CaptureWindowBmp(AsHandle(window))));

  // Windows' own file loader.
  HBITMAP loaded = static_cast<HBITMAP>(LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(loaded, nullptr) << "LoadImage cannot read the file, error " << GetLastError();
  BITMAP record{};
  GetObjectA(loaded, sizeof(record), &record);
  EXPECT_EQ(record.bmWidth, 10);
  EXPECT_EQ(record.bmHeight, 10);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, loaded);
  for (POINT p : kQuadrantPoints) {
    EXPECT_EQ(Hex(GetPixel(memory, p.x, p.y)), Hex(window.ExpectedAt(p.x, p.y))) << "at " << p.x << "," << p.y;
  }
  // The bitmap must leave the DC first, because DeleteObject fails on a bitmap that is still
  // selected.
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(loaded);

  // ImageMagick on the host.
  std::optional<std::string> identified =
      testing_support::IdentifyImage(path, "%m %w %h %[hex:p{1,1}] %[hex:p{8,1}] %[hex:p{1,8}] %[hex:p{8,8}]");
  // Deleted before the result is checked, since a failing ASSERT_TRUE returns at once and would
  // leave the file behind.
  DeleteFileA(path.c_str());
  ASSERT_TRUE(identified.has_value()) << "ImageMagick's identify could not be run from Wine";
  const std::string expected = "BMP3 10 10 " + Hex(kTopLeft) + " " + Hex(kTopRight) + " " + Hex(kBottomLeft) + " " +
                               Hex(kBottomRight);
  EXPECT_EQ(*identified, expected);
}

TEST(WindowCapture, ZeroSizedWindowGivesReadableBytes) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 200, 200, 0, 0);
  platform::ByteArray bytes = CaptureWindowBmp(AsHandle(window));
  // The least size is 54 header bytes and two colours of 4 bytes, 62. BMP rows are padded to 4
  // bytes, so one row of one pixel brings the file to 66.
  ASSERT_GE(bytes.size(), 62u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(U32(bytes, 2), bytes.size()) << "bfSize";
  EXPECT_EQ(U16(bytes, 28), 1u) << "a monochrome bitmap of one pixel";
  EXPECT_EQ(U32(bytes, 10), 54u + 2 * 4) << "bfOffBits leaves room for the two colours";
  EXPECT_EQ(bytes.size(), U32(bytes, 10) + U32(bytes, 34));

  platform::ComObject picture = platform::ComObjectFromPicture(bytes);
  // The Handle property is read as a number and turned back into a bitmap handle. picture stays in
  // scope while that handle is used.
  HBITMAP decoded = reinterpret_cast<HBITMAP>(
      static_cast<INT_PTR>(static_cast<std::int64_t>(platform::ComReadNumberProperty(picture, "Handle"))));
  BITMAP record{};
  ASSERT_NE(GetObjectA(decoded, sizeof(record), &record), 0) << "the picture object cannot read the bytes";
  EXPECT_EQ(record.bmWidth, 1);
  EXPECT_EQ(record.bmHeight, 1);

  const std::string path = TempFile("zero.bmp");
  ASSERT_TRUE(platform::WriteBytesToFile(path, bytes));
  HANDLE loaded = LoadImageA(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE);
  // EXPECT and not ASSERT, so that a failure still lets the test go on to delete the file.
  EXPECT_NE(loaded, nullptr) << "LoadImage cannot read the file";
  if (loaded) DeleteObject(loaded);
  std::optional<std::string> identified = testing_support::IdentifyImage(path, "%m %w %h");
  DeleteFileA(path.c_str());
  ASSERT_TRUE(identified.has_value()) << "ImageMagick's identify could not be run from Wine";
  EXPECT_EQ(*identified, "BMP3 1 1");
}

TEST(WindowCapture, NoWindowGivesEmptyBytes) {
  // A window made and then destroyed gives a handle that was valid once, a different case from 0.
  HWND gone = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  EXPECT_TRUE(IsValidWindow(AsHandle(gone)));
  DestroyWindow(gone);
  for (int handle : {0, AsHandle(gone)}) {
    EXPECT_FALSE(IsValidWindow(handle)) << handle;
    EXPECT_TRUE(CaptureWindowBmp(handle).empty()) << handle;
  }
}

TEST(BmpLayout, ColourTableFollowsTheBitCount) {
  struct Case {
    WORD bitCount;
    DWORD coloursUsed;
    int entries;
  };
  // A count of 0 means the full table, 2 to the power of the bit count: 4 bits give 16. Another
  // count holds up to that limit, so 16 stays 16 and 300 becomes 256. Above 8 bits there is no
  // table, even with a count of 5.
  const Case cases[] = {{1, 0, 2},   {4, 0, 16},  {8, 0, 256}, {8, 16, 16}, {8, 300, 256},
                        {16, 0, 0},  {24, 0, 0},  {32, 0, 0},  {32, 5, 0}};
  RGBQUAD colours[256];
  // Blue rises while green falls, so shifted entries or swapped channels show.
  for (int i = 0; i < 256; ++i) colours[i] = RGBQUAD{static_cast<BYTE>(i), static_cast<BYTE>(255 - i), 7, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE("bit count " + std::to_string(c.bitCount) + ", colours used " + std::to_string(c.coloursUsed));
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = 3;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = c.bitCount;
    // The file must say 0, which is BI_RGB, whatever the header says, so the input holds a
    // different value.
    header.biCompression = BI_BITFIELDS;
    header.biClrUsed = c.coloursUsed;
    header.biSizeImage = 8;
    // The same eight bytes serve for each bit count, since they are compared as a plain copy and
    // not as pixels.
    platform::ByteArray pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ColourTableEntries(header), c.entries);
    platform::ByteArray bytes = BmpBytesFromDib(header, colours, pixels);
    // With 8 bits and 16 colours the pixels start at 54 + 64 = 118 and the file ends at 126.
    const std::size_t offBits = 54 + 4 * static_cast<std::size_t>(c.entries);
    ASSERT_EQ(bytes.size(), offBits + 8);
    EXPECT_EQ(U32(bytes, 2), bytes.size()) << "bfSize";
    EXPECT_EQ(U32(bytes, 10), offBits) << "bfOffBits";
    EXPECT_EQ(U32(bytes, 30), 0u) << "biCompression";
    // The count is written as it came in: the case with 300 keeps 300 here while 256 entries
    // follow.
    EXPECT_EQ(U32(bytes, 46), c.coloursUsed) << "biClrUsed as reported";
    for (int i = 0; i < c.entries; ++i) {
      ASSERT_EQ(bytes[54 + 4 * i], colours[i].rgbBlue) << "entry " << i;
      ASSERT_EQ(bytes[54 + 4 * i + 1], colours[i].rgbGreen) << "entry " << i;
    }
    EXPECT_EQ(platform::ByteArray(bytes.begin() + static_cast<std::ptrdiff_t>(offBits), bytes.end()), pixels);
  }
}

}  // namespace
