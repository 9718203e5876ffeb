#pragma once
// The tree box's items as one block of records. No Win32.
// Record: the item text with its zero byte, then five little-endian int32: image, selected image,
// item data, flags (bit 0 bold, bit 1 expanded, bits 28-31 state picture) and depth. A record
// deeper than the one before starts that item's children; a shallower one returns to its level.
#include <cstdint>
#include <vector>

#include "platform/types.h"

namespace platform {

struct TreeItemInfo {
  GbkText text;
  int image = 0, selectedImage = 0;
  std::int32_t data = 0;
  std::int32_t flags = 0;
  int depth = 0;
};

// Splits a record block into items; a truncated last record is dropped.
std::vector<TreeItemInfo> ParseTreeContent(const ByteArray& content);

}  // namespace platform
