#pragma once
// Image lists as bytes: the form in which the tree box's ImageList property travels.
// Layout (little-endian): "IML1", count, then per picture: transparent colour (COLORREF, or
// 0xFFFFFFFF for none), byte length, then the picture's BMP file bytes.
#include <windows.h>
#include <commctrl.h>

#include <optional>

#include "platform/handles.h"
#include "platform/types.h"

namespace platform {

struct NativeImageListTraits {
  static HIMAGELIST Invalid() { return nullptr; }
  static bool Valid(HIMAGELIST h) { return h != nullptr; }
  static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};
using NativeImageList = UniqueHandle<HIMAGELIST, NativeImageListTraits>;

constexpr int kImageListPictureSize = 16;

int ImageListCount(const ByteArray& list);
// The BMP bytes and transparent colour of one picture; empty bytes outside the list.
ByteArray ImageListPicture(const ByteArray& list, int index);
std::optional<COLORREF> ImageListTransparentColour(const ByteArray& list, int index);

// Decodes the picture and appends it to the list as a masked picture whose transparent colour is,
// when omitted, the colour of the picture's top-left pixel. Answers the new index, or -1 when the
// picture cannot be decoded or the list is not an image list (the list is then unchanged). An
// empty byte array is the empty list.
int ImageListAddPicture(ByteArray& list, const ByteArray& picture,
                        std::optional<COLORREF> transparent = std::nullopt);

// A native 16 x 16 masked image list holding the list's pictures, one image per picture (pictures
// of another size are scaled, one that cannot be decoded is blank); the caller destroys it.
HIMAGELIST CreateNativeImageList(const ByteArray& list);

// The header of a 32-bit, uncompressed, top-down DIB of the size.
BITMAPINFO TopDownDibInfo(int width, int height);

// A 32-bit top-down DIB section decoded from BMP bytes, or null.
HBITMAP DecodeBmp(const ByteArray& bmp);

}  // namespace platform
