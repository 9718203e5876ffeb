#pragma once
// Image lists as native image lists, and the DIB sections their pictures decode to.
#include <windows.h>
#include <commctrl.h>

#include <optional>
#include <vector>

#include "platform/bmp_pixels.h"
#include "platform/handles.h"
#include "platform/image_list_bytes.h"
#include "platform/types.h"

namespace platform {

struct NativeImageListTraits {
  static HIMAGELIST Invalid() { return nullptr; }
  static bool Valid(HIMAGELIST h) { return h != nullptr; }
  static void Close(HIMAGELIST h) { ImageList_Destroy(h); }
};
using NativeImageList = UniqueHandle<HIMAGELIST, NativeImageListTraits>;

// The size of an image list's pictures at 96 DPI.
constexpr int kImageListPictureSize = 16;

// A native masked image list of size x size images holding the list's pictures, one image per
// picture (pictures of another size are scaled by nearest pixel, one that cannot be decoded is
// blank); the caller destroys it.
HIMAGELIST CreateNativeImageList(const ByteArray& list, int size = kImageListPictureSize);
// Adds the pictures of these entries of the list to a native list made by CreateNativeImageList,
// in order, one image each at the list's size.
void AddNativeImages(HIMAGELIST native, const ByteArray& list, const std::vector<ImageListEntry>& entries);

// The header of a 32-bit, uncompressed, top-down DIB of the size.
BITMAPINFO TopDownDibInfo(int width, int height);

// A 32-bit top-down DIB section holding the pixels, or null.
HBITMAP CreateSection(const BmpPixels& picture);

// A 32-bit top-down DIB section decoded from BMP bytes, or null.
HBITMAP DecodeBmp(const ByteArray& bmp);

}  // namespace platform
