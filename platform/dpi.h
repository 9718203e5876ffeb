#pragma once
// Display scale. Layout numbers are designed at 96 DPI; a window shows them scaled to its own DPI,
// every one through ScaleForDpi, so that all of them round alike.
#include <windows.h>

namespace platform {

constexpr int kDesignDpi = 96;

// The number, given at fromDpi, at the DPI: rounded to the nearest pixel, halves away from zero.
int ScaleForDpi(int value, int dpi, int fromDpi = kDesignDpi);

// The window's DPI: GetDpiForWindow where the system has it, else (and for no window) the
// screen's LOGPIXELSY.
int WindowDpi(HWND window);

// The system's message font at the DPI; the caller deletes it.
HFONT CreateMessageFont(int dpi);

}  // namespace platform
