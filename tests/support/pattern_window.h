#pragma once
// A window that paints four coloured quadrants in its client area, on screen and for
// WM_PRINTCLIENT, so a capture can be compared pixel by pixel with what it painted.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/types.h"
#include "tests/support/called_from.h"

namespace testing_support {

constexpr COLORREF kTopLeft = RGB(255, 0, 0);
constexpr COLORREF kTopRight = RGB(0, 255, 0);
constexpr COLORREF kBottomLeft = RGB(0, 0, 255);
constexpr COLORREF kBottomRight = RGB(255, 255, 0);

class PatternWindow {
 public:
  PatternWindow(DWORD style, int x, int y, int w, int h, CalledFrom = {});
  ~PatternWindow();
  PatternWindow(const PatternWindow&) = delete;
  PatternWindow& operator=(const PatternWindow&) = delete;
  HWND get() const { return hwnd_; }
  operator HWND() const { return hwnd_; }
  // The colour painted at a point of the client area.
  COLORREF ExpectedAt(int clientX, int clientY) const;

 private:
  HWND hwnd_ = nullptr;
};

// Little-endian fields of BMP bytes.
std::uint32_t U32(const platform::ByteArray& bytes, std::size_t at);
std::uint16_t U16(const platform::ByteArray& bytes, std::size_t at);
// A pixel of 24- or 32-bit BMP bytes (bottom-up rows), as a COLORREF.
COLORREF BmpPixel(const platform::ByteArray& bytes, int x, int y);
// "RRGGBB", as identify and the clipboard reader write colours.
std::string Hex(COLORREF colour);

}  // namespace testing_support
