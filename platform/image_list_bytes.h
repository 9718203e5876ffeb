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

// The number of pictures when they fill the list to its last byte; nothing otherwise (the empty
// bytes included, which hold no header to extend).
std::optional<std::uint32_t> ExactImageListCount(const ByteArray& list);

// When `list` extends `shown`, a list whose `shownCount` pictures fill it to its last byte (that
// is, `list` holds every byte of `shown` but the count, then one or more whole pictures up to its
// own last byte), appends the added bytes to `shown`, which then equals `list`, and answers the
// added pictures. Nothing otherwise, and `shown` is unchanged. Reads the shared bytes once and the
// added entries only.
std::optional<std::vector<ImageListEntry>> ExtendImageList(ByteArray& shown, std::uint32_t shownCount,
                                                           const ByteArray& list);

int ImageListCount(const ByteArray& list);
// The BMP bytes and transparent colour of one picture; empty bytes outside the list.
ByteArray ImageListPicture(const ByteArray& list, int index);
std::optional<std::uint32_t> ImageListTransparentColour(const ByteArray& list, int index);

// Decodes the picture and appends it to the list as a masked picture whose transparent colour is,
// when omitted, the colour of the picture's top-left pixel. Answers the new index, or -1 when the
// picture cannot be decoded or the list's header is not an image list's (the list is then
// unchanged). An empty byte array is the empty list. The list grows in place and its pictures are
// not looked through, so an append costs the same however many pictures the list holds.
int ImageListAddPicture(ByteArray& list, const ByteArray& picture,
                        std::optional<std::uint32_t> transparent = std::nullopt);

}  // namespace platform
