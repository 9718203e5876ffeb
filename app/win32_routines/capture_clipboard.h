#pragma once
// Capturing a window as BMP bytes, and putting such bytes on the clipboard as a bitmap.
#include <windows.h>

#include "platform/types.h"

bool IsValidWindow(int window);

// The window, frame included, painted into a bitmap of its size (platform::PaintWindowImage) and
// serialised as a BMP file: file header, info header, the colour table at 8 bits per pixel or
// fewer, pixel rows. Empty bytes for a handle that names no window, or for a window that can be
// neither asked to paint nor read from the screen.
platform::ByteArray CaptureWindowBmp(int window);

// Colour-table entries a DIB of this header carries: none above 8 bits per pixel.
int ColourTableEntries(const BITMAPINFOHEADER& header);

// The BMP file of a DIB: 14-byte file header, the 40-byte header (BI_RGB), the colour table the
// header calls for (taken from colours) and biSizeImage bytes of pixels.
platform::ByteArray BmpBytesFromDib(const BITMAPINFOHEADER& header, const RGBQUAD* colours,
                                    const platform::ByteArray& pixels);

// The window with the keyboard focus in the foreground window's thread; may be 0.
int GetFocusedWindow();

// Puts the bitmap of BMP bytes on the clipboard (CF_BITMAP), owned by the focused window. Empty
// bytes, from a failed capture, leave the clipboard as it was.
void CopyImageToClipboard(const platform::ByteArray& bmpBytes);
