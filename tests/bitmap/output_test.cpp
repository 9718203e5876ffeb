// Output: the clipboard, read and written by another process, and drawing into a window.
#include "bitmap/bitmap_operator.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/win32_routines/window_queries.h"
#include "platform/files.h"
#include "tests/bitmap/bitmap_test_support.h"
#include "tests/bitmap/gdi_call_log.h"
#include "tests/platform/test_bmp.h"
#include "tests/support/clipboard_reading.h"
#include "tests/support/win_test.h"

namespace {

using namespace bitmap_testing;
using namespace testing_support;
using platform::ByteArray;

// Opens with no owner window, which is enough to empty the clipboard. A failed ASSERT returns from
// this helper alone: the failure is recorded, but the calling test goes on.
void EmptyTheClipboard() {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

// Paints four blocks of 3 x 2 pixels: red and green above, blue and yellow below. The corners
// (0,0), (5,0), (0,3) and (5,3) therefore each hold a different colour, and the tests probe these.
// A lost row order, a mirrored row or swapped red and blue would all show.
void Quadrants(BitmapOperator& object, int bits) {
  ASSERT_TRUE(object.CreateBlank(6, 4, bits));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) {
      ASSERT_TRUE(object.SetPixelColor(x, y, y < 2 ? (x < 3 ? RGB(255, 0, 0) : RGB(0, 255, 0))
                                                   : (x < 3 ? RGB(0, 0, 255) : RGB(255, 255, 0))));
    }
  }
}

// The numbers after "bitmap" are x y pairs. The reader answers with the size on the first line and
// then one "x y RRGGBB" line for each pair.
TEST(BitmapClipboard, CopyIsReadByAnotherProcess) {
  BitmapOperator object;
  Quadrants(object, 24);
  ASSERT_TRUE(object.CopyToClipboard());
  const ReaderResult read = ReadClipboardElsewhere("bitmap 0 0 5 0 0 3 5 3");
  ASSERT_EQ(read.exitCode, 0u) << read.output;
  EXPECT_EQ(read.output, "6 4\n0 0 FF0000\n5 0 00FF00\n0 3 0000FF\n5 3 FFFF00\n");
  EXPECT_EQ(object.GetWidth(), 6) << "the object keeps its bitmap";
}

// Windows raises the sequence number whenever the clipboard changes, emptying included. An equal
// number shows that the failed copy did not even empty it, which the format count alone could not
// tell.
TEST(BitmapClipboard, EmptyObjectLeavesTheClipboard) {
  EmptyTheClipboard();
  const DWORD sequence = GetClipboardSequenceNumber();
  BitmapOperator object;
  EXPECT_FALSE(object.CopyToClipboard());
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST(BitmapClipboard, ACopyTheClipboardRefusesIsDeleted) {
  BitmapOperator object;
  Quadrants(object, 24);
  // A window of another thread holds the clipboard open.
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr), done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  bool held = false;
  // One thread does all of this because a window can be destroyed only by the thread that created
  // it. Setting the event after the write to held lets the test read held once its wait has ended.
  std::thread holder([&] {
    HWND owner = CreateWindowExA(0, "Static", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    held = owner && OpenClipboard(owner) != FALSE;
    SetEvent(opened);
    WaitForSingleObject(done, 10000);
    if (held) CloseClipboard();
    if (owner) DestroyWindow(owner);
  });
  WaitForSingleObject(opened, 10000);
  ASSERT_TRUE(held) << "the other thread could not open the clipboard";
  {
    // The log starts after Quadrants, so the object's own bitmap is not in the balance. Ownership
    // passes to the clipboard only when it accepts a bitmap, so after a refusal each handle the
    // copy made must have been released.
    GdiCallLog log;
    EXPECT_FALSE(object.CopyToClipboard());
    if (log.Installed()) {
      EXPECT_EQ(log.OutstandingObjects(), 0) << log.Describe();
    }
  }
  SetEvent(done);
  holder.join();
  CloseHandle(opened);
  CloseHandle(done);
}

TEST(BitmapClipboard, LoadsWhatAnotherProcessPutThere) {
  const ReaderResult put = ReadClipboardElsewhere("put 7 5");
  ASSERT_EQ(put.exitCode, 0u) << put.output;
  // With 0 the pixels are compared with the pattern RGB(16x, 16y, 0x40). With 8 just the size and
  // the resulting bit count are checked.
  for (int bits : {0, 8}) {
    SCOPED_TRACE("bit count " + std::to_string(bits));
    BitmapOperator object;
    ASSERT_TRUE(object.LoadFromClipboard(bits));
    EXPECT_EQ(object.GetWidth(), 7);
    EXPECT_EQ(object.GetHeight(), 5);
    if (bits) {
      EXPECT_EQ(object.GetBitCount(), bits);
    } else {
      for (POINT p : {POINT{0, 0}, POINT{6, 0}, POINT{3, 4}}) {
        EXPECT_EQ(Hex(object.GetPixelColor(p.x, p.y)), Hex(RGB(16 * p.x, 16 * p.y, 0x40))) << p.x << "," << p.y;
      }
    }
  }
  // Clipboard handles stay the clipboard's own. A load that deleted or kept the handle would make
  // this second reading fail. Pixel (6,4) is RGB(96, 64, 0x40) by the same pattern.
  const ReaderResult after = ReadClipboardElsewhere("bitmap 6 4");
  ASSERT_EQ(after.exitCode, 0u) << "the clipboard still holds its bitmap";
  EXPECT_EQ(after.output, "7 5\n6 4 " + Hex(RGB(96, 64, 0x40)) + "\n");
}

// The object starts with a 3 x 3 bitmap, so the test also shows that a failed load drops the old
// picture.
TEST(BitmapClipboard, EmptyClipboardAnswersFalseAndStaysEmpty) {
  EmptyTheClipboard();
  const DWORD sequence = GetClipboardSequenceNumber();
  BitmapOperator object;
  ASSERT_TRUE(object.CreateBlank(3, 3, 24));
  EXPECT_FALSE(object.LoadFromClipboard());
  EXPECT_TRUE(IsEmpty(object));
  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
  EXPECT_EQ(CountClipboardFormats(), 0);
}

struct Spot {
  int x, y;
  COLORREF colour;
};

// A plain visible window of the test at a known place, its own painting done.
class Canvas {
 public:
  // The window is topmost because the tests read screen pixels, which another window could cover.
  // Its own painting must be over before a test draws, or a late WM_PAINT would wipe the drawn
  // picture.
  Canvas() : window_(kTestWindowClass, "canvas", WS_POPUP | WS_VISIBLE, 500, 400, 40, 30) {
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    UpdateWindow(window_);
    PumpFor(50);
  }
  HWND get() const { return window_; }
  // What another program sees on screen at a point of the client area.
  COLORREF At(int x, int y) const {
    POINT p = ClientToScreenPoint(window_, x, y);
    return ScreenPixel(p.x, p.y);
  }

 private:
  TestWindow window_;
};

TEST(BitmapDraw, IntoAWindowAtEveryBitCount) {
  Canvas canvas;
  for (int bits : kBitCounts) {
    SCOPED_TRACE("bit count " + std::to_string(bits));
    BitmapOperator object;
    Quadrants(object, bits);
    ASSERT_TRUE(object.DrawToWindow(AsHandle(canvas.get())));
    // At one bit the quadrants fall to the nearer of black and white.
    const bool mono = bits == 1;
    // The points are the corners of the 6 x 4 picture. At one bit only yellow comes out white.
    const Spot spots[] = {{0, 0, mono ? RGB(0, 0, 0) : RGB(255, 0, 0)},
                          {5, 0, mono ? RGB(0, 0, 0) : RGB(0, 255, 0)},
                          {0, 3, mono ? RGB(0, 0, 0) : RGB(0, 0, 255)},
                          {5, 3, mono ? RGB(255, 255, 255) : RGB(255, 255, 0)}};
    // The screen may show a drawing some time after the call returns, so the points are polled
    // together. The loop below then names each one that is still wrong.
    PumpUntil([&] { return std::all_of(std::begin(spots), std::end(spots), [&](const Spot& s) { return canvas.At(s.x, s.y) == s.colour; }); }, 10000);
    for (const Spot& s : spots) EXPECT_EQ(Hex(canvas.At(s.x, s.y)), Hex(s.colour)) << s.x << "," << s.y;
    // Erases the picture, so that the next bit count cannot pass on pixels left by this one.
    RedrawWindow(canvas.get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
}

// Pixels are written 0xRRGGBB from the top row, so the two colours lie on opposite diagonals. The
// third check, at (0,1), would catch a lower row that is missing or repeats the upper one.
TEST(BitmapDraw, EightBitsDrawWithTheirOwnColourTable) {
  Canvas canvas;
  const test_bmp::Pixels pixels = {0x123456, 0xABCDEF, 0xABCDEF, 0x123456};
  BitmapOperator object;
  ASSERT_TRUE(object.ParseBmpBytes(test_bmp::MakeBmp(2, 2, 8, pixels)));
  ASSERT_TRUE(object.DrawToWindow(AsHandle(canvas.get())));
  EXPECT_TRUE(PumpUntil([&] { return canvas.At(0, 0) == RGB(0x12, 0x34, 0x56); }, 10000));
  EXPECT_EQ(Hex(canvas.At(0, 0)), "123456");
  EXPECT_EQ(Hex(canvas.At(1, 0)), "ABCDEF");
  EXPECT_EQ(Hex(canvas.At(0, 1)), "ABCDEF");
}

TEST(BitmapDraw, EmptyObjectDrawsNothing) {
  Canvas canvas;
  const COLORREF before = canvas.At(2, 2);
  BitmapOperator object;
  EXPECT_FALSE(object.DrawToWindow(AsHandle(canvas.get())));
  EXPECT_EQ(Hex(canvas.At(2, 2)), Hex(before));
}

}  // namespace
