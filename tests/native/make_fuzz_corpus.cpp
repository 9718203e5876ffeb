// Writes the fuzzer's starting inputs into a folder: BMP files of every bit count in the layouts
// the readers know, image lists holding such pictures, and tree content. Usage: make_fuzz_corpus DIR
#include <cstdio>
#include <string>
#include <vector>

#include "bitmap/dib_layout.h"
#include "platform/byte_order.h"
#include "platform/image_list_bytes.h"
#include "tests/bitmap/bmp_variants.h"
#include "tests/native/fuzz_input.h"
#include "tests/platform/test_bmp.h"

namespace {

using platform::ByteArray;

// Builds the seeds bit count by bit count, 40 pictures in all: 7 each for 1 and 4 bits, 8 for 8
// bits, and 6 each for 16, 24 and 32. main picks pictures by index, so a push added or moved here
// changes which ones enter the image lists.
std::vector<ByteArray> BmpSeeds() {
  std::vector<ByteArray> seeds;
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    const test_bmp::Pixels picture = test_bmp::Block(6, 3, 0x00FFFFFF, 0x00FF0000, 1, 1, 4, 2);
    test_bmp::BmpOptions full;
    full.fullPalette = true;
    const ByteArray plain = test_bmp::MakeBmp(6, 3, bits, picture, full);
    seeds.push_back(plain);
    seeds.push_back(bmp_variants::TopDown(plain));
    seeds.push_back(bmp_variants::InfoHeaderOfSize(plain, 124));
    seeds.push_back(bmp_variants::GapBeforePixels(plain, 6));
    // Palettes exist up to 8 bits. Offset 30 is the compression field: 1 means RLE8 and 2 means
    // RLE4, so the 1-bit seed carries a value that does not match its bit count.
    if (bits <= 8) {
      seeds.push_back(test_bmp::MakeBmp(6, 3, bits, picture));
      seeds.push_back(bmp_variants::WithField32(plain, 30, bits == 8 ? 1 : 2));
    }
    if (bits == 16 || bits == 32) seeds.push_back(bmp_variants::InfoHeaderOfSize(bmp_variants::PlainBitFields(plain), 108));
    if (bits == 8 || bits == 24) seeds.push_back(bmp_variants::CoreHeader(plain));
    const std::optional<dib::Layout> layout = dib::LayOut(5, 2, bits);
    seeds.push_back(dib::BmpBytesFromPackedDib(*dib::BuildPackedDib(*layout, dib::DefaultColourTable(layout->colourEntries))));
  }
  return seeds;
}

// Each record is the text with its closing zero, then five 32-bit little-endian values, the last
// being the depth 0, 1 or 2. The first record takes 13 + 1 + 20 = 34 bytes.
ByteArray TreeContent() {
  ByteArray content;
  const char* texts[] = {"65552|#32769|", "131|Shell_TrayWnd|", "4242|Edit|text"};
  int depth = 0;
  for (const char* text : texts) {
    content.insert(content.end(), text, text + std::string(text).size() + 1);
    for (std::uint32_t value : {21u, 21u, 4242u, 0u, static_cast<std::uint32_t>(depth++)}) {
      platform::AppendLe32(content, value);
    }
  }
  return content;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::vector<ByteArray> inputs;
  const std::vector<ByteArray> pictures = BmpSeeds();
  for (const ByteArray& picture : pictures) inputs.push_back(fuzz_input::Make(fuzz_input::kBmp, picture));
  ByteArray list;
  // The list is never reset, so each round's input holds a longer list than the one before. With
  // 40 pictures the indexes are 0, 7, 14, 21, 28 and 35.
  for (std::size_t i = 0; i < pictures.size(); i += 7) {
    platform::ImageListAddPicture(list, pictures[i]);
    inputs.push_back(fuzz_input::Make(fuzz_input::kImageList, list));
    inputs.push_back(fuzz_input::MakeAdd(list, pictures[(i + 3) % pictures.size()]));
  }
  // An empty list is the starting case of adding: both length bytes are 0 and the picture follows
  // at once.
  inputs.push_back(fuzz_input::MakeAdd({}, pictures.front()));
  inputs.push_back(fuzz_input::Make(fuzz_input::kTreeContent, TreeContent()));
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    const std::string path = std::string(argv[1]) + "/seed-" + std::to_string(i);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return 1;
    const bool written = std::fwrite(inputs[i].data(), 1, inputs[i].size(), file) == inputs[i].size();
    // fclose comes first in the test so that the file is closed even after a short write; it also
    // flushes the buffer, so its failure counts as a failed write.
    if (std::fclose(file) != 0 || !written) return 1;
  }
  return 0;
}
