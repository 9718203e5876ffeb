/*
 * Reads a block of records from front to back into a list of items. Each record is a
 * zero-terminated text followed by five little-endian 32-bit numbers, with no padding.
 */
#include "platform/tree_content.h"

#include <utility>

#include "platform/byte_order.h"

namespace platform {

namespace {

constexpr std::size_t kRecordNumbers = 5 * 4;

std::int32_t ReadInt(const ByteArray& b, std::size_t at) { return static_cast<std::int32_t>(ReadLe32(b, at)); }

}  // namespace

std::vector<TreeItemInfo> ParseTreeContent(const ByteArray& content) {
  std::vector<TreeItemInfo> items;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = at;
    while (end < content.size() && content[end] != 0) ++end;
    // A record cut short ends the parse and the items before it are kept. The text "ab" needs 2 +
    // 1 + 20 = 23 bytes.
    if (end == content.size() || content.size() - (end + 1) < kRecordNumbers) break;
    TreeItemInfo item;
    item.text.assign(content.begin() + at, content.begin() + end);
    std::size_t numbers = end + 1;
    item.image = ReadInt(content, numbers);
    item.selectedImage = ReadInt(content, numbers + 4);
    item.data = ReadInt(content, numbers + 8);
    item.flags = ReadInt(content, numbers + 12);
    item.depth = ReadInt(content, numbers + 16);
    items.push_back(std::move(item));
    at = numbers + kRecordNumbers;
  }
  return items;
}

}  // namespace platform
