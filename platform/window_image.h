#pragma once
// A window's own picture, frame included, as the window shows it.
#include <windows.h>

namespace platform {

// Paints the window into the device context at (0, 0), width x height pixels. The window is asked
// to render itself (PrintWindow with PW_RENDERFULLCONTENT); when that fails or paints nothing, a
// visible, not minimised window is copied from its own device context instead, that is from what
// the screen shows. Pixels the window leaves unpainted are black. False when the window could not be
// asked and is not on screen; the device context is then left as it was.
bool PaintWindowImage(HWND window, HDC target, int width, int height);

}  // namespace platform
