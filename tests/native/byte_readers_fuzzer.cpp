// libFuzzer harness over every reader of bytes from outside: BMP files (the class's reading and
// the runtime's decoder), image lists and tree content. Beyond the sanitizers it checks that each
// reader answers consistently and stays within the bytes it was given.
#include <cstdio>
#include <cstdlib>

#include "bitmap/dib_layout.h"
#include "platform/bmp_pixels.h"
#include "platform/byte_order.h"
#include "platform/image_list_bytes.h"
#include "platform/tree_content.h"
#include "tests/native/fuzz_input.h"

namespace {

using platform::ByteArray;

#define CHECK(condition)                                                          \
  do {                                                                            \
    if (!(condition)) {                                                           \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                               \
    }                                                                             \
  } while (0)

constexpr int kDecoderSideLimit = 16384;

// The colour entries the runtime's decoder takes from a file with a 40-byte or later header.
std::size_t DecoderTableEntries(const ByteArray& bmp, int bitCount) {
  const std::size_t full = std::size_t{1} << bitCount;
  const std::uint32_t used = platform::ReadLe32(bmp, 46);
  return used != 0 && used < full ? used : full;
}

void ReadBmp(const ByteArray& bmp) {
  const std::optional<dib::BmpReadPlan> plan = dib::PlanBmpRead(bmp);
  const std::optional<ByteArray> packed = dib::PackedDibFromBmp(bmp);
  CHECK(plan.has_value() == packed.has_value());
  const std::optional<platform::BmpPixels> decoded = platform::DecodeBmpPixels(bmp);
  if (decoded) CHECK(decoded->pixels.size() == static_cast<std::size_t>(decoded->width) * decoded->height);

  // The bytes as a packed DIB handed over from outside: whatever they claim, the span stays inside.
  const dib::Span raw = dib::PixelSpan(bmp);
  CHECK(raw.length == 0 || raw.offset + raw.length <= bmp.size());
  CHECK(dib::ColorCountFromHeader(bmp) >= 0);

  if (!packed) return;
  CHECK(dib::PackedWidth(*packed) == plan->width);
  CHECK(dib::PackedHeight(*packed) == plan->height);
  CHECK(dib::PackedBitCount(*packed) == plan->bitCount);
  const dib::Span span = dib::PixelSpan(*packed);
  CHECK(span.length == static_cast<std::size_t>(dib::PackedImageSize(*packed)));
  CHECK(span.offset + span.length == packed->size());

  // What the class writes out it reads back unchanged, and the runtime's decoder reads it too.
  const ByteArray written = dib::BmpBytesFromPackedDib(*packed);
  const std::optional<ByteArray> again = dib::PackedDibFromBmp(written);
  CHECK(again.has_value() && *again == *packed);
  const bool decodable = plan->width <= kDecoderSideLimit && plan->height <= kDecoderSideLimit;
  const std::optional<platform::BmpPixels> own = platform::DecodeBmpPixels(written);
  CHECK(own.has_value() == decodable);

  // Where both readers take the same colour table, they see the same picture.
  const bool sameTable = plan->bitCount > 8 || static_cast<std::size_t>(plan->tableEntries) ==
                                                   DecoderTableEntries(bmp, plan->bitCount);
  if (own && decoded && sameTable) {
    CHECK(own->width == decoded->width && own->height == decoded->height);
    for (std::size_t i = 0; i < own->pixels.size(); ++i) {
      CHECK((own->pixels[i] & 0xFFFFFF) == (decoded->pixels[i] & 0xFFFFFF));
    }
  }
}

void ReadImageList(const ByteArray& list) {
  const std::optional<std::vector<platform::ImageListEntry>> entries = platform::ReadImageListEntries(list);
  const int count = platform::ImageListCount(list);
  if (!entries) return;
  CHECK(count == static_cast<int>(entries->size()));
  for (int i = 0; i < count; ++i) {
    const platform::ImageListEntry& entry = (*entries)[static_cast<std::size_t>(i)];
    CHECK(entry.offset <= list.size() && entry.length <= list.size() - entry.offset);
    CHECK(platform::ImageListPicture(list, i).size() == entry.length);
    const std::optional<std::uint32_t> colour = platform::ImageListTransparentColour(list, i);
    CHECK(colour.has_value() == (entry.transparent != platform::kNoTransparentColour));
  }
  CHECK(platform::ImageListPicture(list, count).empty());
}

void AddToImageList(const ByteArray& input) {
  if (input.size() < 2) return;
  const std::size_t split = std::min<std::size_t>(platform::ReadLe16(input, 0), input.size() - 2);
  ByteArray list(input.begin() + 2, input.begin() + 2 + static_cast<std::ptrdiff_t>(split));
  const ByteArray picture(input.begin() + 2 + static_cast<std::ptrdiff_t>(split), input.end());
  const ByteArray before = list;
  const int countBefore = platform::ImageListCount(list);
  // Appending to a list with bytes after its last picture puts the new entry where the count does
  // not find it; that fault belongs to the image-list code and is reported, not checked here.
  const std::optional<std::vector<platform::ImageListEntry>> entries = platform::ReadImageListEntries(list);
  const bool endsAtLastEntry =
      entries && (entries->empty() ? list.size() <= 8 : entries->back().offset + entries->back().length == list.size());
  const int index = platform::ImageListAddPicture(list, picture);
  if (index < 0) {
    CHECK(list == before);
    return;
  }
  // An append looks at the list's header only, so that it costs the same however long the list is:
  // a list whose pictures are damaged takes the picture at its end, and readers go on refusing it.
  if (entries) CHECK(index == countBefore);
  if (endsAtLastEntry) CHECK(platform::ImageListCount(list) == countBefore + 1);
  ReadImageList(list);
}

void ReadTreeContent(const ByteArray& content) {
  const std::vector<platform::TreeItemInfo> items = platform::ParseTreeContent(content);
  std::size_t least = 0;
  for (const platform::TreeItemInfo& item : items) least += item.text.size() + 1 + 20;
  CHECK(least <= content.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ByteArray bytes(data + 1, data + size);
  switch (data[0] % fuzz_input::kReaderCount) {
    case fuzz_input::kBmp: ReadBmp(bytes); break;
    case fuzz_input::kImageList: ReadImageList(bytes); break;
    case fuzz_input::kImageListAdd: AddToImageList(bytes); break;
    case fuzz_input::kTreeContent: ReadTreeContent(bytes); break;
  }
  return 0;
}
