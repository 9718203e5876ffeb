/*
 * Scales layout numbers between DPIs and builds the message font for a given DPI. The DPI-aware
 * user32 functions are looked up by name at each call; where one is absent or fails, the code
 * falls back to the screen's LOGPIXELSY and the plain system query.
 */
#include "platform/dpi.h"

#include "platform/handles.h"

namespace platform {

namespace {

// Both exist from Windows 10 1607 on; bound by name so that older systems still run the program.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using SystemParametersInfoForDpiFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

template <typename Function>
Function User32Function(const char* name) {
  return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), name)));
}

int ScreenDpi() {
  WindowDc screen(nullptr);
  int dpi = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kDesignDpi;
}

}  // namespace

int ScaleForDpi(int value, int dpi, int fromDpi) { return MulDiv(value, dpi, fromDpi); }

int WindowDpi(HWND window) {
  const auto getDpiForWindow = User32Function<GetDpiForWindowFunction>("GetDpiForWindow");
  if (window && getDpiForWindow) {
    // GetDpiForWindow answers 0 for an invalid window, which then gets the screen's DPI like a
    // null one.
    if (UINT dpi = getDpiForWindow(window)) return static_cast<int>(dpi);
  }
  return ScreenDpi();
}

HFONT CreateMessageFont(int dpi) {
  const auto forDpi = User32Function<SystemParametersInfoForDpiFunction>("SystemParametersInfoForDpi");
  if (forDpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (forDpi(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0, static_cast<UINT>(dpi))) {
      return CreateFontIndirectW(&metrics.lfMessageFont);
    }
  }
  // The plain query answers at the system's DPI, which the screen reports.
  NONCLIENTMETRICSA metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
  // MulDiv keeps the sign, so a negative height still means character height: -12 from a 96 DPI
  // screen becomes -18 at 144.
  metrics.lfMessageFont.lfHeight = ScaleForDpi(metrics.lfMessageFont.lfHeight, dpi, ScreenDpi());
  return CreateFontIndirectA(&metrics.lfMessageFont);
}

}  // namespace platform
