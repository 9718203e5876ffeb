// Captures: a device context, the screen, a window, an icon.
#include "bitmap/bitmap_operator.h"

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/handles.h"
#include "platform/window_image.h"
#include "tests/bitmap/bitmap_test_support.h"
#include "tests/support/pattern_window.h"
#include "tests/support/win_test.h"

namespace {

using namespace bitmap_testing;
using namespace testing_support;
using platform::ByteArray;

// A 16 x 16 memory bitmap whose pixel (x, y) is RGB(16x, 16y, 0x80).
class GradientDc {
 public:
  // The bitmap is made compatible with the screen rather than with dc_: a new memory DC holds a 1
  // x 1 monochrome bitmap, and a bitmap compatible with that would be monochrome too. Members are
  // built in the order of their declaration, so screen_ is ready for both calls.
  GradientDc() : dc_(CreateCompatibleDC(screen_.get())), bitmap_(CreateCompatibleBitmap(screen_.get(), 16, 16)) {
    selected_.emplace(dc_.get(), bitmap_.get());
    for (int y = 0; y < 16; ++y) {
      // The exact comparisons in the tests need a display with 8 bits a channel; at 16 bits a
      // pixel the bitmap would round the values. The largest, 16 * 15 = 240, still fits a byte.
      for (int x = 0; x < 16; ++x) SetPixelV(dc_.get(), x, y, Expected(x, y));
    }
  }
  HDC get() const { return dc_.get(); }
  // Static, so that the tests can work out a colour without reading the DC back: (7, 9) gives
  // RGB(112, 144, 128).
  static COLORREF Expected(int x, int y) { return RGB(16 * x, 16 * y, 0x80); }

 private:
  platform::WindowDc screen_{nullptr};
  platform::MemoryDc dc_;
  platform::GdiObject bitmap_;
  // Declared last and so destroyed first: the selection ends while the DC and the bitmap still
  // exist, since GDI does not delete a bitmap that is selected into a DC.
  std::optional<platform::SelectedObject> selected_;
};

// Colour depth of the current display mode, which CaptureScreen is expected to take when no bit
// count is given. dmSize has to be set before the call, as it tells the API which size of
// structure it is filling.
int DisplayBits() {
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode);
  return static_cast<int>(mode.dmBitsPerPel);
}

TEST(BitmapCapture, MemoryDcOf16By16At32Bits) {
  GradientDc source;
  BitmapOperator object;
  ASSERT_TRUE(object.CaptureFromDC(source.get(), RECT{0, 0, 16, 16}, 32));
  const ByteArray bmp = object.ToBmpBytes();
  // 14 bytes of file header, 40 of info header and 16 * 16 * 4 = 1024 of pixels, with no colour
  // table at 32 bits.
  ASSERT_EQ(bmp.size(), 1078u);
  // The file size 1078 is 0x436, stored low byte first as 36 04; the pixel offset 54 is 0x36,
  // right after the two headers.
  EXPECT_EQ(HexBytes(bmp.data(), 14), "42 4D 36 04 00 00 00 00 00 00 36 00 00 00");
  for (POINT p : {POINT{0, 0}, POINT{15, 0}, POINT{0, 15}, POINT{7, 9}, POINT{15, 15}}) {
    EXPECT_EQ(Hex(BmpPixel(bmp, p.x, p.y)), Hex(GradientDc::Expected(p.x, p.y))) << p.x << "," << p.y;
  }
  EXPECT_EQ(object.GetHandleBitCount(), 32);
  EXPECT_EQ(object.GetHandleWidth(), object.GetWidth());
  EXPECT_EQ(object.GetHandleHeight(), object.GetHeight());
}

TEST(BitmapCapture, OffsetRectangle) {
  GradientDc source;
  BitmapOperator object;
  ASSERT_TRUE(object.CaptureFromDC(source.get(), RECT{4, 4, 12, 12}, 24));
  EXPECT_EQ(object.GetWidth(), 8);
  EXPECT_EQ(object.GetHeight(), 8);
  const ByteArray bmp = object.ToBmpBytes();
  // Pixel (3, 5) of the copy is (7, 9) of the source, RGB(112, 144, 128); a capture that ignored
  // the rectangle's corner would give RGB(48, 80, 128) instead.
  for (POINT p : {POINT{0, 0}, POINT{7, 0}, POINT{0, 7}, POINT{3, 5}}) {
    EXPECT_EQ(Hex(BmpPixel(bmp, p.x, p.y)), Hex(GradientDc::Expected(p.x + 4, p.y + 4))) << p.x << "," << p.y;
  }
}

TEST(BitmapCapture, RefusalsLeaveTheObjectEmpty) {
  GradientDc source;
  const struct {
    const char* name;
    // In the last case the width is 2147483647 + 2147483648 = 4294967295, more than a 32-bit int
    // can hold. Its left edge is written as -2147483647 - 1 because 2147483648 by itself does not
    // fit an int.
    RECT rect;
    int bits;
  } cases[] = {
      {"bit count 2", {0, 0, 16, 16}, 2},
      {"bit count 0", {0, 0, 16, 16}, 0},
      {"empty rectangle", {4, 4, 4, 12}, 24},
      {"inverted rectangle", {12, 12, 4, 4}, 24},
      {"a size beyond 32 bits", {-2147483647 - 1, 0, 2147483647, 16}, 24},
  };
  for (const auto& c : cases) {
    BitmapOperator object;
    // A good capture comes first, so that IsEmpty proves the refusal dropped the earlier picture
    // and not merely that nothing was ever made.
    ASSERT_TRUE(object.CaptureFromDC(source.get(), RECT{0, 0, 16, 16}, 32));
    EXPECT_FALSE(object.CaptureFromDC(source.get(), c.rect, c.bits)) << c.name;
    EXPECT_TRUE(IsEmpty(object)) << c.name;
  }
}

TEST(BitmapCapture, Screen) {
  PatternWindow marker(WS_POPUP | WS_VISIBLE, 300, 200, 40, 40);
  // Topmost, so that ordinary windows do not cover the marker: the captures below read whatever
  // the screen shows at its place.
  SetWindowPos(marker, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  // Painting needs messages to be handled, so the test pumps them until two opposite quarters of
  // the 40 x 40 marker show on the screen itself. (335, 235) is 35 pixels in from the marker's
  // corner at (300, 200), within its bottom-right quarter.
  ASSERT_TRUE(PumpUntil([&] { return ScreenPixel(305, 205) == kTopLeft && ScreenPixel(335, 235) == kBottomRight; }))
      << "the marker window is not on screen";
  DEVMODEA mode{};
  mode.dmSize = sizeof(mode);
  ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));

  BitmapOperator whole;
  ASSERT_TRUE(whole.CaptureScreen());
  EXPECT_EQ(whole.GetWidth(), static_cast<int>(mode.dmPelsWidth));
  EXPECT_EQ(whole.GetHeight(), static_cast<int>(mode.dmPelsHeight));
  // Without a bit count the screen is taken at the display's own depth, whereas CaptureWindow
  // falls back to 24.
  EXPECT_EQ(whole.GetBitCount(), DisplayBits());
  EXPECT_EQ(Hex(whole.GetPixelColor(305, 205)), Hex(kTopLeft));
  EXPECT_EQ(Hex(PackedColour(whole, 335, 235)), Hex(kBottomRight));

  BitmapOperator part;
  ASSERT_TRUE(part.CaptureScreen(100, 50));
  EXPECT_EQ(part.GetWidth(), static_cast<int>(mode.dmPelsWidth) - 100) << "to the right edge";
  EXPECT_EQ(part.GetHeight(), static_cast<int>(mode.dmPelsHeight) - 50) << "to the bottom edge";
  // The capture starts at (100, 50), so screen pixel (305, 205) is found at (205, 155).
  EXPECT_EQ(Hex(part.GetPixelColor(205, 155)), Hex(kTopLeft));

  BitmapOperator small;
  // (320, 220) is the marker's centre, so all 10 x 10 pixels lie in its bottom-right quarter.
  ASSERT_TRUE(small.CaptureScreen(320, 220, 10, 10, 4));
  EXPECT_EQ(small.GetBitCount(), 4);
  EXPECT_EQ(Hex(PackedColour(small, 5, 5)), Hex(kBottomRight));

  BitmapOperator refused;
  EXPECT_FALSE(refused.CaptureScreen(0, 0, 10, 10, 15));
  // Five columns past the display's right edge, which leaves no width to capture.
  EXPECT_FALSE(refused.CaptureScreen(static_cast<int>(mode.dmPelsWidth) + 5, 0)) << "x beyond the display";
  EXPECT_TRUE(IsEmpty(refused));
}

// What the pattern's colours become at a bit count: themselves in every default palette but the
// two-colour one, where they fall to the nearer of black and white.
COLORREF AtDepth(COLORREF colour, int bits) {
  // The shortcut holds for the pattern's colours alone: at one bit anything other than
  // kBottomRight comes out black, whatever its value.
  if (bits != 1) return colour;
  return colour == kBottomRight ? RGB(255, 255, 255) : RGB(0, 0, 0);
}

TEST(BitmapCapture, WindowAtEveryBitCount) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 120, 120, 220, 160);
  RECT client{};
  GetClientRect(window, &client);
  for (int bits : kBitCounts) {
    SCOPED_TRACE("bit count " + std::to_string(bits));
    BitmapOperator object;
    // A width and height of 0 stand for the rest of the client area, as the two size checks below
    // show.
    ASSERT_TRUE(object.CaptureWindow(window, 0, 0, 0, 0, bits));
    EXPECT_EQ(object.GetWidth(), client.right) << "the client area alone";
    EXPECT_EQ(object.GetHeight(), client.bottom);
    EXPECT_EQ(object.GetBitCount(), bits);
    // One point near each corner, so one in each quarter of the pattern: for a 220 x 160 client
    // area the last is (217, 157).
    for (POINT p : {POINT{2, 2}, POINT{client.right - 3, 2}, POINT{2, client.bottom - 3},
                    POINT{client.right - 3, client.bottom - 3}}) {
      const std::string expected = Hex(AtDepth(window.ExpectedAt(p.x, p.y), bits));
      // The colour is read twice, by the object itself and by the decoder from its BMP bytes, so a
      // wrong colour table or row order in the packed copy is not hidden by a good section.
      EXPECT_EQ(Hex(object.GetPixelColor(p.x, p.y)), expected) << "section at " << p.x << "," << p.y;
      EXPECT_EQ(Hex(PackedColour(object, p.x, p.y)), expected) << "packed copy at " << p.x << "," << p.y;
    }
  }
  BitmapOperator byDefault;
  ASSERT_TRUE(byDefault.CaptureWindow(window));
  EXPECT_EQ(byDefault.GetBitCount(), 24);
}

TEST(BitmapCapture, FramedWindowGivesItsClientArea) {
  PatternWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 120, 120, 220, 160);
  RECT client{};
  GetClientRect(window, &client);
  BitmapOperator object;
  ASSERT_TRUE(object.CaptureWindow(window));
  EXPECT_EQ(object.GetWidth(), client.right);
  EXPECT_EQ(object.GetHeight(), client.bottom);
  RECT rect{};
  GetWindowRect(window, &rect);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // dx is the width of the left border, dy the height of the top border with the caption.
  const int dx = origin.x - rect.left, dy = origin.y - rect.top;
  ASSERT_GT(dx + dy, 0) << "the window has a frame";
  // The window's own picture with the frame: where its client area landed in it.
  platform::WindowDc screen(nullptr);
  platform::MemoryDc dc(CreateCompatibleDC(screen.get()));
  platform::GdiObject bitmap(CreateCompatibleBitmap(screen.get(), rect.right - rect.left, rect.bottom - rect.top));
  {
    platform::SelectedObject selected(dc.get(), bitmap.get());
    ASSERT_TRUE(platform::PaintWindowImage(window, dc.get(), rect.right - rect.left, rect.bottom - rect.top));
    // If the bottom-right colour stands at the client coordinates but not at the same point
    // shifted by (dx, dy), the client area was painted at the window's origin. The colour checks
    // below count on the shift, so they are skipped; the size checks above have already run.
    if (GetPixel(dc.get(), client.right - 3, client.bottom - 3) == kBottomRight &&
        GetPixel(dc.get(), dx + client.right - 3, dy + client.bottom - 3) != kBottomRight) {
      GTEST_SKIP() << "Wine's WM_PRINT paints no frame and puts the client area at the window's origin";
    }
  }
  for (POINT p : {POINT{2, 2}, POINT{client.right - 3, 2}, POINT{2, client.bottom - 3},
                  POINT{client.right - 3, client.bottom - 3}}) {
    EXPECT_EQ(Hex(object.GetPixelColor(p.x, p.y)), Hex(window.ExpectedAt(p.x, p.y))) << p.x << "," << p.y;
  }
}

TEST(BitmapCapture, WindowFromAnOffsetAndUnderAnotherWindow) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 400, 300, 100, 80);
  // The cover hides the window's top-left 60 x 60 pixels, so a plain copy of the screen would show
  // the cover there.
  TestWindow cover(kTestWindowClass, "cover", WS_POPUP | WS_VISIBLE, 400, 300, 60, 60);
  SetWindowPos(cover, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
  PumpFor(50);
  BitmapOperator object;
  ASSERT_TRUE(object.CaptureWindow(window, 10, 10));
  EXPECT_EQ(object.GetWidth(), 90) << "the first 10 columns left out";
  EXPECT_EQ(object.GetHeight(), 70);
  EXPECT_EQ(Hex(object.GetPixelColor(0, 0)), Hex(kTopLeft)) << "the window paints itself under its cover";
  // (45, 35) here is (55, 45) in the client area: past the middle at (50, 40), yet still under the
  // cover.
  EXPECT_EQ(Hex(object.GetPixelColor(45, 35)), Hex(kBottomRight));

  BitmapOperator part;
  // Column 50 is where the right half begins, so (5, 5) of this part is (55, 5) in the client
  // area.
  ASSERT_TRUE(part.CaptureWindow(window, 50, 0, 20, 30));
  EXPECT_EQ(part.GetWidth(), 20);
  EXPECT_EQ(part.GetHeight(), 30);
  EXPECT_EQ(Hex(part.GetPixelColor(5, 5)), Hex(kTopRight));
}

TEST(BitmapCapture, MinimisedHiddenAndMissingWindowsAreRefused) {
  PatternWindow minimised(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 120, 90);
  ShowWindow(minimised, SW_MINIMIZE);
  // The refusal is tried only once the window reports itself minimised; before that a capture
  // could still succeed.
  ASSERT_TRUE(PumpUntil([&] { return IsIconic(minimised) != FALSE; }));
  PatternWindow hidden(WS_POPUP, 100, 100, 50, 50);
  const struct {
    const char* name;
    HWND window;
    int bits;
  } cases[] = {
      {"minimised", minimised, 0},
      {"hidden", hidden, 0},
      {"not a window", reinterpret_cast<HWND>(static_cast<INT_PTR>(0x7654321)), 0},
  };
  for (const auto& c : cases) {
    BitmapOperator object;
    // Gives the object something to lose: the refused capture has to clear it.
    ASSERT_TRUE(object.CreateBlank(4, 4, 24));
    EXPECT_FALSE(object.CaptureWindow(c.window)) << c.name;
    EXPECT_TRUE(IsEmpty(object)) << c.name;
  }
  PatternWindow shown(WS_POPUP | WS_VISIBLE, 100, 100, 50, 50);
  BitmapOperator object;
  EXPECT_FALSE(object.CaptureWindow(shown, 0, 0, 0, 0, 7)) << "bit count 7";
  // The client area is 50 pixels wide, so nothing is left from column 60 on.
  EXPECT_FALSE(object.CaptureWindow(shown, 60, 0)) << "x beyond the client area";
  EXPECT_TRUE(IsEmpty(object));
}

// A 32 x 32 icon: red, with its top-left 16 x 16 quarter transparent.
class RedIcon {
 public:
  RedIcon() {
    platform::WindowDc screen(nullptr);
    platform::GdiObject colour(CreateCompatibleBitmap(screen.get(), 32, 32));
    // One bit a pixel, with undefined contents until the fills below cover it.
    platform::GdiObject mask(CreateBitmap(32, 32, 1, 1, nullptr));
    {
      platform::MemoryDc dc(CreateCompatibleDC(screen.get()));
      platform::SelectedObject selected(dc.get(), colour.get());
      platform::GdiObject red(CreateSolidBrush(RGB(255, 0, 0))), black(CreateSolidBrush(RGB(0, 0, 0)));
      RECT all{0, 0, 32, 32}, quarter{0, 0, 16, 16};
      FillRect(dc.get(), &all, static_cast<HBRUSH>(red.get()));
      // A transparent pixel needs black here as well as a set mask bit: the colour is XORed onto
      // the background, and red would change it instead of leaving it alone.
      FillRect(dc.get(), &quarter, static_cast<HBRUSH>(black.get()));
    }
    {
      platform::MemoryDc dc(CreateCompatibleDC(screen.get()));
      platform::SelectedObject selected(dc.get(), mask.get());
      RECT all{0, 0, 32, 32}, quarter{0, 0, 16, 16};
      // In the mask black is 0, where the icon covers the background, and white is 1, where the
      // background shows through.
      FillRect(dc.get(), &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      FillRect(dc.get(), &quarter, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    // TRUE makes an icon rather than a cursor, so the hot spot is ignored. CreateIconIndirect
    // copies both bitmaps, which is why they may be destroyed when the constructor returns; the
    // blocks above have ended their selections by then.
    ICONINFO info{TRUE, 0, 0, static_cast<HBITMAP>(mask.get()), static_cast<HBITMAP>(colour.get())};
    icon_.reset(CreateIconIndirect(&info));
  }
  HICON get() const { return icon_.get(); }

 private:
  platform::OwnedIcon icon_;
};

TEST(BitmapCapture, IconOnWhite) {
  RedIcon icon;
  ASSERT_NE(icon.get(), nullptr);
  BitmapOperator object;
  ASSERT_TRUE(object.LoadFromIcon(icon.get()));
  EXPECT_EQ(object.GetWidth(), 32);
  EXPECT_EQ(object.GetHeight(), 32);
  EXPECT_EQ(object.GetBitCount(), 32);
  EXPECT_EQ(Hex(PackedColour(object, 3, 3)), "FFFFFF") << "uncovered: the white background";
  // Only pixels with both x and y below 16 are transparent, so (20, 3) and (3, 20) check that the
  // quarter ends on its right and at its bottom.
  EXPECT_EQ(Hex(PackedColour(object, 20, 3)), "FF0000");
  EXPECT_EQ(Hex(PackedColour(object, 3, 20)), "FF0000");
  EXPECT_EQ(Hex(PackedColour(object, 31, 31)), "FF0000");

  BitmapOperator small;
  ASSERT_TRUE(small.LoadFromIcon(icon.get(), 16, 16, 24));
  EXPECT_EQ(small.GetWidth(), 16);
  EXPECT_EQ(small.GetBitCount(), 24);
  EXPECT_EQ(Hex(small.GetPixelColor(2, 2)), "FFFFFF") << "stretched: the quarter is 8 x 8 now";
  EXPECT_EQ(Hex(small.GetPixelColor(12, 12)), "FF0000");
}

TEST(BitmapCapture, IconArgumentsGivenAsZeroAreUsed) {
  RedIcon icon;
  BitmapOperator object;
  // The size and bit count are optional: left out, each of them comes to 32 in the test above,
  // while a given 0 is taken as it stands and refused.
  EXPECT_FALSE(object.LoadFromIcon(icon.get(), 0)) << "a width of 0 given is 0, not 32";
  EXPECT_TRUE(IsEmpty(object));
  EXPECT_FALSE(object.LoadFromIcon(icon.get(), std::nullopt, std::nullopt, 0)) << "bit count 0 given";
  EXPECT_FALSE(object.LoadFromIcon(icon.get(), 8, -8));
  EXPECT_TRUE(IsEmpty(object));
}

TEST(BitmapCapture, IconThatCannotBeDrawnLeavesWhite) {
  BitmapOperator object;
  // A null icon still gives a bitmap of the requested size: the white background is there whether
  // or not the drawing succeeds.
  ASSERT_TRUE(object.LoadFromIcon(nullptr, 4, 4));
  for (POINT p : {POINT{0, 0}, POINT{3, 3}}) EXPECT_EQ(Hex(PackedColour(object, p.x, p.y)), "FFFFFF");
}

}  // namespace
