#include "platform/image_list_bytes.h"

#include <cstring>

#include "platform/bmp_pixels.h"
#include "platform/byte_order.h"

namespace platform {

namespace {

constexpr unsigned char kMagic[4] = {'I', 'M', 'L', '1'};
constexpr std::size_t kHeaderSize = 8, kEntryHeaderSize = 8;

std::optional<ImageListEntry> EntryAt(const ByteArray& list, int index) {
  auto entries = ReadImageListEntries(list);
  if (!entries || index < 0 || index >= static_cast<int>(entries->size())) return std::nullopt;
  return (*entries)[static_cast<std::size_t>(index)];
}

}  // namespace

std::optional<std::vector<ImageListEntry>> ReadImageListEntries(const ByteArray& list) {
  std::vector<ImageListEntry> entries;
  if (list.empty()) return entries;
  if (list.size() < kHeaderSize || std::memcmp(list.data(), kMagic, 4) != 0) return std::nullopt;
  std::uint32_t count = ReadLe32(list, 4);
  std::size_t at = kHeaderSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (list.size() - at < kEntryHeaderSize) return std::nullopt;
    ImageListEntry entry{ReadLe32(list, at), at + kEntryHeaderSize, ReadLe32(list, at + 4)};
    if (entry.length > list.size() - entry.offset) return std::nullopt;
    entries.push_back(entry);
    at = entry.offset + entry.length;
  }
  return entries;
}

int ImageListCount(const ByteArray& list) {
  auto entries = ReadImageListEntries(list);
  return entries ? static_cast<int>(entries->size()) : 0;
}

ByteArray ImageListPicture(const ByteArray& list, int index) {
  auto entry = EntryAt(list, index);
  if (!entry) return {};
  return ByteArray(list.begin() + entry->offset, list.begin() + entry->offset + entry->length);
}

std::optional<std::uint32_t> ImageListTransparentColour(const ByteArray& list, int index) {
  auto entry = EntryAt(list, index);
  if (!entry || entry->transparent == kNoTransparentColour) return std::nullopt;
  return entry->transparent;
}

int ImageListAddPicture(ByteArray& list, const ByteArray& picture, std::optional<std::uint32_t> transparent) {
  auto entries = ReadImageListEntries(list);
  if (!entries) return -1;
  auto pixels = DecodeBmpPixels(picture);
  if (!pixels) return -1;
  std::uint32_t colour = transparent ? *transparent : PixelColour(pixels->At(0, 0));
  if (list.empty()) {
    list.assign(kMagic, kMagic + 4);
    AppendLe32(list, 0);
  }
  auto index = static_cast<std::uint32_t>(entries->size());
  list.reserve(list.size() + kEntryHeaderSize + picture.size());
  AppendLe32(list, colour);
  AppendLe32(list, static_cast<std::uint32_t>(picture.size()));
  list.insert(list.end(), picture.begin(), picture.end());
  WriteLe32(list, 4, index + 1);
  return static_cast<int>(index);
}

}  // namespace platform
