#pragma once
// The runtime's value types: texts are GBK bytes, arrays count from 1 where the runtime's commands say so.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using GbkText = std::string;
using ByteArray = std::vector<unsigned char>;
using IntArray = std::vector<std::int32_t>;
using TextArray = std::vector<GbkText>;

}  // namespace platform
