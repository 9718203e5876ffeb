#pragma once
// Image lists as bytes: the form in which the tree box's ImageList property travels. No Win32.
// Layout (little-endian): "IML1", count, then per picture: transparent colour (COLORREF, or
// 0xFFFFFFFF for none), byte length, then the picture's BMP file bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/types.h"

namespace platform {

struct ImageListEntry {
  std::uint32_t transparent;    // COLORREF, or kNoTransparentColour
  std::size_t offset, length;  // of the picture's bytes within the list
};
constexpr std::uint32_t kNoTransparentColour = 0xFFFFFFFF;

// The list's pictures; nothing when the bytes are not an image list. Empty bytes are the empty list.
std::optional<std::vector<ImageListEntry>> ReadImageListEntries(const ByteArray& list);

int ImageListCount(const ByteArray& list);
// The BMP bytes and transparent colour of one picture; empty bytes outside the list.
ByteArray ImageListPicture(const ByteArray& list, int index);
std::optional<std::uint32_t> ImageListTransparentColour(const ByteArray& list, int index);

// Decodes the picture and appends it to the list as a masked picture whose transparent colour is,
// when omitted, the colour of the picture's top-left pixel. Answers the new index, or -1 when the
// picture cannot be decoded or the list is not an image list (the list is then unchanged). An
// empty byte array is the empty list.
int ImageListAddPicture(ByteArray& list, const ByteArray& picture,
                        std::optional<std::uint32_t> transparent = std::nullopt);

}  // namespace platform
