#pragma once
// Image lists as bytes: the form in which the tree box's ImageList property travels.
// Layout (little-endian): "IML1", count, then per picture: transparent colour (COLORREF, or
// 0xFFFFFFFF for none), byte length, then the picture's BMP file bytes.
#include <windows.h>
#include <commctrl.h>

#include <optional>

#include "platform/types.h"

namespace platform {

constexpr int kImageListPictureSize = 16;

int ImageListCount(const ByteArray& list);
// The BMP bytes and transparent colour of one picture; empty bytes outside the list.
ByteArray ImageListPicture(const ByteArray& list, int index);
std::optional<COLORREF> ImageListTransparentColour(const ByteArray& list, int index);

// Decodes the picture and appends it to the list as a masked picture whose transparent colour is,
// when omitted, the colour of the picture's top-left pixel. Answers the new index, or -1 when the
// picture cannot be decoded (the list is then unchanged).
int ImageListAddPicture(ByteArray& list, const ByteArray& picture,
                        std::optional<COLORREF> transparent = std::nullopt);

// A native 16 x 16 masked image list holding the list's pictures; the caller destroys it.
HIMAGELIST CreateNativeImageList(const ByteArray& list);

// A device-independent bitmap decoded from BMP bytes, or null.
HBITMAP DecodeBmp(const ByteArray& bmp);

}  // namespace platform
