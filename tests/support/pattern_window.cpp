/*
 * Shows a window painted in four flat colours, one for each quarter, and reads pixels out of
 * bitmap files for comparison. Paint serves both WM_PAINT and WM_PRINTCLIENT, so the screen and a
 * printed copy get the same picture. ExpectedAt repeats the midpoints used by Paint, and the two
 * must change together.
 */
#include "tests/support/pattern_window.h"

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/window_class.h"

namespace testing_support {
namespace {

constexpr const char* kPatternClass = "ProbePatternWindow";

void Paint(HWND hwnd, HDC dc) {
  RECT client{};
  GetClientRect(hwnd, &client);
  // Halves round down and a rectangle leaves out its right and bottom edges: at a width of 101 the
  // left quarters cover 0 to 49 and the right ones 50 to 100.
  const int midX = client.right / 2, midY = client.bottom / 2;
  const struct {
    RECT rect;
    COLORREF colour;
  } quadrants[] = {
      {{0, 0, midX, midY}, kTopLeft},
      {{midX, 0, client.right, midY}, kTopRight},
      {{0, midY, midX, client.bottom}, kBottomLeft},
      {{midX, midY, client.right, client.bottom}, kBottomRight},
  };
  for (const auto& q : quadrants) {
    HBRUSH brush = CreateSolidBrush(q.colour);
    FillRect(dc, &q.rect, brush);
    DeleteObject(brush);
  }
}

LRESULT CALLBACK PatternProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      // Reports the background as erased, since the four quarters cover the whole client area.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_PRINTCLIENT:
      Paint(hwnd, reinterpret_cast<HDC>(wParam));
      return 0;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

PatternWindow::PatternWindow(DWORD style, int x, int y, int w, int h, CalledFrom) {
  platform::RegisterWindowClass({kPatternClass, PatternProc, 0});
  hwnd_ = CreateWindowExA(0, kPatternClass, "pattern", style, x, y, w, h, nullptr, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(hwnd_, nullptr) << "CreateWindowEx failed, error " << GetLastError();
  // Paints at once instead of waiting for the message loop.
  UpdateWindow(hwnd_);
}

PatternWindow::~PatternWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

COLORREF PatternWindow::ExpectedAt(int clientX, int clientY) const {
  RECT client{};
  GetClientRect(hwnd_, &client);
  const bool right = clientX >= client.right / 2, bottom = clientY >= client.bottom / 2;
  return bottom ? (right ? kBottomRight : kBottomLeft) : (right ? kTopRight : kTopLeft);
}

std::uint32_t U32(const platform::ByteArray& bytes, std::size_t at) {
  // The lowest byte comes first: 36 00 00 00 in hex gives 54. The top byte is widened before the
  // shift, which could otherwise reach the sign bit of an int. The caller makes sure that at + 3
  // lies inside the array.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t U16(const platform::ByteArray& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

COLORREF BmpPixel(const platform::ByteArray& bytes, int x, int y) {
  const int width = static_cast<int>(U32(bytes, 18)), height = static_cast<int>(U32(bytes, 22));
  const int bitCount = U16(bytes, 28);
  // Rows are padded to a multiple of four bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) /
  // 32 * 4 gives 12.
  const std::size_t stride = ((static_cast<std::size_t>(width) * bitCount + 31) / 32) * 4;
  // Expects a positive height, with the bottom row stored first: at height 10, y = 0 is stored row
  // 9. Pixels are whole bytes, of at least 24 bits.
  const std::size_t at = U32(bytes, 10) + (height - 1 - y) * stride + static_cast<std::size_t>(x) * (bitCount / 8);
  // The file keeps blue, green, red, so the order is turned round for RGB.
  return RGB(bytes[at + 2], bytes[at + 1], bytes[at]);
}

std::string Hex(COLORREF colour) {
  char text[8];
  // Red comes first, unlike in the COLORREF's own value: RGB(255, 128, 0) gives FF8000.
  std::snprintf(text, sizeof(text), "%02X%02X%02X", GetRValue(colour), GetGValue(colour), GetBValue(colour));
  return text;
}

}  // namespace testing_support
