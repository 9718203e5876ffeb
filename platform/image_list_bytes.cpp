/*
 * Reads and extends image lists kept as one byte array: a magic and a little-endian count, then
 * for each picture its transparent colour, its length and its bytes. No index is stored, so
 * finding a picture walks the entries from the front. Entries hold offsets into the array, not
 * copies. ReadImageListEntries takes an empty array as a list without pictures and tolerates bytes
 * after the last one; ExactImageListCount refuses both.
 */
#include "platform/image_list_bytes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/bmp_pixels.h"
#include "platform/byte_order.h"

namespace platform {

namespace {

constexpr unsigned char kMagic[4] = {'I', 'M', 'L', '1'};
constexpr std::size_t kHeaderSize = 8, kEntryHeaderSize = 8;

bool HasHeader(const ByteArray& list) {
  return list.size() >= kHeaderSize && std::memcmp(list.data(), kMagic, 4) == 0;
}

// Reads `count` entries from `at` on, leaving `at` past the last; false when one runs past the end.
bool ReadEntries(const ByteArray& list, std::uint32_t count, std::vector<ImageListEntry>& entries, std::size_t& at) {
  for (std::uint32_t i = 0; i < count; ++i) {
    // `at` must start within the list and never passes its end, so the subtraction cannot wrap.
    // Comparing lengths with the room left, here and below, also avoids a sum that could overflow.
    // After a failure the entries read so far stay in the vector.
    if (list.size() - at < kEntryHeaderSize) return false;
    ImageListEntry entry{ReadLe32(list, at), at + kEntryHeaderSize, ReadLe32(list, at + 4)};
    if (entry.length > list.size() - entry.offset) return false;
    entries.push_back(entry);
    at = entry.offset + entry.length;
  }
  return true;
}

std::optional<ImageListEntry> EntryAt(const ByteArray& list, int index) {
  auto entries = ReadImageListEntries(list);
  if (!entries || index < 0 || index >= static_cast<int>(entries->size())) return std::nullopt;
  return (*entries)[static_cast<std::size_t>(index)];
}

}  // namespace

std::optional<std::vector<ImageListEntry>> ReadImageListEntries(const ByteArray& list) {
  std::vector<ImageListEntry> entries;
  if (list.empty()) return entries;
  if (!HasHeader(list)) return std::nullopt;
  std::size_t end = kHeaderSize;
  if (!ReadEntries(list, ReadLe32(list, 4), entries, end)) return std::nullopt;
  return entries;
}

std::optional<std::uint32_t> ExactImageListCount(const ByteArray& list) {
  if (!HasHeader(list)) return std::nullopt;
  std::vector<ImageListEntry> entries;
  std::size_t end = kHeaderSize;
  const std::uint32_t count = ReadLe32(list, 4);
  if (!ReadEntries(list, count, entries, end) || end != list.size()) return std::nullopt;
  return count;
}

// Lets a caller that already shows the first pictures take over just the new ones. With 2 shown
// and 5 in the list, 3 entries come back. Their offsets fit both arrays, because the bytes before
// them are the same length. `shown` is changed only after every check has passed.
std::optional<std::vector<ImageListEntry>> ExtendImageList(ByteArray& shown, std::uint32_t shownCount,
                                                           const ByteArray& list) {
  if (!HasHeader(shown) || !HasHeader(list) || list.size() <= shown.size()) return std::nullopt;
  const std::uint32_t count = ReadLe32(list, 4);
  if (ReadLe32(shown, 4) != shownCount || count <= shownCount) return std::nullopt;
  // Everything but the count, which sits between the magic and the first picture.
  if (std::memcmp(list.data(), shown.data(), 4) != 0 ||
      std::memcmp(list.data() + kHeaderSize, shown.data() + kHeaderSize, shown.size() - kHeaderSize) != 0) {
    return std::nullopt;
  }
  std::vector<ImageListEntry> added;
  // The walk starts where `shown` ends, so `shown` must end exactly with its last picture;
  // trailing bytes there would be read as an entry header.
  std::size_t end = shown.size();
  if (!ReadEntries(list, count - shownCount, added, end) || end != list.size()) return std::nullopt;
  shown.insert(shown.end(), list.begin() + static_cast<std::ptrdiff_t>(shown.size()), list.end());
  WriteLe32(shown, 4, count);
  return added;
}

int ImageListCount(const ByteArray& list) {
  auto entries = ReadImageListEntries(list);
  // A malformed list counts as 0, just like an empty one.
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
  if (!list.empty() && !HasHeader(list)) return -1;
  // The stored count doubles as the new picture's index. Only the count is read here, so adding
  // does not walk the earlier entries.
  const std::uint32_t index = list.empty() ? 0 : ReadLe32(list, 4);
  // Every picture takes at least its entry's header, so a larger count is no list's.
  if (index > (list.size() - std::min(list.size(), kHeaderSize)) / kEntryHeaderSize) return -1;
  auto pixels = DecodeBmpPixels(picture);
  if (!pixels) return -1;
  // Without a given colour, the top left pixel decides what is transparent. Passing
  // kNoTransparentColour stores a picture for which ImageListTransparentColour answers nothing.
  std::uint32_t colour = transparent ? *transparent : PixelColour(pixels->At(0, 0));
  // The header is written only once the picture has decoded, so a refused picture leaves an empty
  // list empty.
  if (list.empty()) {
    list.assign(kMagic, kMagic + 4);
    AppendLe32(list, 0);
  }
  // The vector grows by its own doubling: no exact reserve, which would copy the list every time.
  AppendLe32(list, colour);
  // A first picture of 100 bytes has its entry at 8 and its data at 16, so the next entry starts
  // at 116.
  AppendLe32(list, static_cast<std::uint32_t>(picture.size()));
  list.insert(list.end(), picture.begin(), picture.end());
  WriteLe32(list, 4, index + 1);
  return static_cast<int>(index);
}

}  // namespace platform
