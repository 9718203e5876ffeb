#pragma once
// How the fuzzer's input picks the reader it feeds: the first byte chooses, the rest is the bytes.
// For ImageListAddPicture the next two bytes (little-endian) say where the list ends and the
// picture begins.
#include <cstddef>
#include <cstdint>

#include "platform/types.h"

namespace fuzz_input {

enum Reader : unsigned char { kBmp, kImageList, kImageListAdd, kTreeContent, kReaderCount };

inline platform::ByteArray Make(Reader reader, const platform::ByteArray& bytes) {
  platform::ByteArray input{static_cast<unsigned char>(reader)};
  input.insert(input.end(), bytes.begin(), bytes.end());
  return input;
}

inline platform::ByteArray MakeAdd(const platform::ByteArray& list, const platform::ByteArray& picture) {
  platform::ByteArray input{kImageListAdd, static_cast<unsigned char>(list.size()),
                            static_cast<unsigned char>(list.size() >> 8)};
  input.insert(input.end(), list.begin(), list.end());
  input.insert(input.end(), picture.begin(), picture.end());
  return input;
}

}  // namespace fuzz_input
