#include "platform/image_list.h"

// Placeholder until the image-list format is written.
namespace platform {

int ImageListCount(const ByteArray&) { return 0; }
ByteArray ImageListPicture(const ByteArray&, int) { return {}; }
std::optional<COLORREF> ImageListTransparentColour(const ByteArray&, int) { return std::nullopt; }
int ImageListAddPicture(ByteArray&, const ByteArray&, std::optional<COLORREF>) { return -1; }
HIMAGELIST CreateNativeImageList(const ByteArray&) { return nullptr; }
HBITMAP DecodeBmp(const ByteArray&) { return nullptr; }

}  // namespace platform
