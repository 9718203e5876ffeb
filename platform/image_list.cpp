#include "platform/image_list.h"

#include <cstring>

#include "platform/bmp_pixels.h"

namespace platform {

namespace {

constexpr unsigned char kMagic[4] = {'I', 'M', 'L', '1'};
constexpr std::size_t kHeaderSize = 8, kEntryHeaderSize = 8;
constexpr std::uint32_t kNoTransparent = 0xFFFFFFFF;

std::uint32_t Read32(const ByteArray& b, std::size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
void Write32(ByteArray& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
void Append32(ByteArray& b, std::uint32_t v) {
  b.resize(b.size() + 4);
  Write32(b, b.size() - 4, v);
}

struct Entry {
  std::uint32_t transparent;
  std::size_t offset, length;
};

// The list's pictures; nothing when the bytes are not an image list. Empty bytes are the empty list.
std::optional<std::vector<Entry>> ReadEntries(const ByteArray& list) {
  std::vector<Entry> entries;
  if (list.empty()) return entries;
  if (list.size() < kHeaderSize || std::memcmp(list.data(), kMagic, 4) != 0) return std::nullopt;
  std::uint32_t count = Read32(list, 4);
  std::size_t at = kHeaderSize;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (list.size() - at < kEntryHeaderSize) return std::nullopt;
    Entry entry{Read32(list, at), at + kEntryHeaderSize, Read32(list, at + 4)};
    if (entry.length > list.size() - entry.offset) return std::nullopt;
    entries.push_back(entry);
    at = entry.offset + entry.length;
  }
  return entries;
}

std::optional<Entry> EntryAt(const ByteArray& list, int index) {
  auto entries = ReadEntries(list);
  if (!entries || index < 0 || index >= static_cast<int>(entries->size())) return std::nullopt;
  return (*entries)[static_cast<std::size_t>(index)];
}

// A 32-bit top-down DIB section holding the pixels.
HBITMAP CreateSection(const BmpPixels& picture) {
  BITMAPINFO info = TopDownDibInfo(picture.width, picture.height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap && bits) std::memcpy(bits, picture.pixels.data(), picture.pixels.size() * sizeof(std::uint32_t));
  return bitmap;
}

// Adds one 16 x 16 picture as a masked image: transparent pixels are white in the mask and black
// in the colour image, and alpha is cleared so the list draws through the mask.
void AddMaskedImage(HIMAGELIST native, BmpPixels picture, std::optional<std::uint32_t> transparent) {
  constexpr int size = kImageListPictureSize;
  constexpr int maskStride = (size + 15) / 16 * 2;
  unsigned char mask[maskStride * size] = {};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      std::uint32_t& pixel = picture.pixels[static_cast<std::size_t>(y) * size + x];
      pixel &= 0xFFFFFF;
      if (transparent && PixelColour(pixel) == (*transparent & 0xFFFFFF)) {
        pixel = 0;
        mask[y * maskStride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
      }
    }
  }
  GdiObject image(CreateSection(picture));
  GdiObject maskBitmap(CreateBitmap(size, size, 1, 1, mask));
  ImageList_Add(native, static_cast<HBITMAP>(image.get()), static_cast<HBITMAP>(maskBitmap.get()));
}

}  // namespace

int ImageListCount(const ByteArray& list) {
  auto entries = ReadEntries(list);
  return entries ? static_cast<int>(entries->size()) : 0;
}

ByteArray ImageListPicture(const ByteArray& list, int index) {
  auto entry = EntryAt(list, index);
  if (!entry) return {};
  return ByteArray(list.begin() + entry->offset, list.begin() + entry->offset + entry->length);
}

std::optional<COLORREF> ImageListTransparentColour(const ByteArray& list, int index) {
  auto entry = EntryAt(list, index);
  if (!entry || entry->transparent == kNoTransparent) return std::nullopt;
  return entry->transparent;
}

int ImageListAddPicture(ByteArray& list, const ByteArray& picture, std::optional<COLORREF> transparent) {
  auto entries = ReadEntries(list);
  if (!entries) return -1;
  auto pixels = DecodeBmpPixels(picture);
  if (!pixels) return -1;
  std::uint32_t colour = transparent ? *transparent : PixelColour(pixels->At(0, 0));
  if (list.empty()) {
    list.assign(kMagic, kMagic + 4);
    Append32(list, 0);
  }
  auto index = static_cast<std::uint32_t>(entries->size());
  list.reserve(list.size() + kEntryHeaderSize + picture.size());
  Append32(list, colour);
  Append32(list, static_cast<std::uint32_t>(picture.size()));
  list.insert(list.end(), picture.begin(), picture.end());
  Write32(list, 4, index + 1);
  return static_cast<int>(index);
}

HIMAGELIST CreateNativeImageList(const ByteArray& list) {
  auto entries = ReadEntries(list).value_or(std::vector<Entry>{});
  constexpr int size = kImageListPictureSize;
  HIMAGELIST native = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, static_cast<int>(entries.size()), 8);
  if (!native) return nullptr;
  for (const Entry& entry : entries) {
    ByteArray bytes(list.begin() + entry.offset, list.begin() + entry.offset + entry.length);
    auto pixels = DecodeBmpPixels(bytes);
    if (!pixels) {
      // Kept as a blank image, so the pictures after it keep their indices.
      BmpPixels blank;
      blank.width = blank.height = size;
      blank.pixels.assign(size * size, 0);
      AddMaskedImage(native, blank, PixelColour(0));
      continue;
    }
    if (pixels->width != size || pixels->height != size) pixels = ScaleNearest(*pixels, size, size);
    std::optional<std::uint32_t> transparent;
    if (entry.transparent != kNoTransparent) transparent = entry.transparent;
    AddMaskedImage(native, std::move(*pixels), transparent);
  }
  return native;
}

BITMAPINFO TopDownDibInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

HBITMAP DecodeBmp(const ByteArray& bmp) {
  auto pixels = DecodeBmpPixels(bmp);
  return pixels ? CreateSection(*pixels) : nullptr;
}

}  // namespace platform
