/*
 * Copies the Win32 header records into the writer's structs by position, so the values must follow
 * the declaration order in bmp_format.h; two swapped fields of one type would still compile.
 */
#pragma once
// The Win32 header records as the byte writer's fields (platform/bmp_format.h).
#include <windows.h>

#include "platform/bmp_format.h"

namespace platform {

inline BmpFileHeader ToBmpFileHeader(const BITMAPFILEHEADER& h) {
  return BmpFileHeader{h.bfType, h.bfSize, h.bfReserved1, h.bfReserved2, h.bfOffBits};
}

inline BmpInfoHeader ToBmpInfoHeader(const BITMAPINFOHEADER& h) {
  return BmpInfoHeader{h.biSize,          h.biWidth,         h.biHeight,         h.biPlanes,
                       h.biBitCount,      h.biCompression,   h.biSizeImage,      h.biXPelsPerMeter,
                       h.biYPelsPerMeter, h.biClrUsed,       h.biClrImportant};
}

}  // namespace platform
