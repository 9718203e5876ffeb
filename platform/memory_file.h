#pragma once
// Memory files: growable byte buffers addressed by a file number, as the runtime's file commands.
#include <cstdint>
#include <utility>

#include "platform/types.h"

namespace platform {

enum class SeekOrigin { Start, Current, End };

// A new, empty memory file; its number is above 0.
int OpenMemoryFile();
// Writes a text with its terminating zero byte at the file position.
bool WriteData(int file, const GbkText& text);
bool WriteData(int file, const char* text);
// Writes an int32 as 4 little-endian bytes.
bool WriteData(int file, std::int32_t value);
// Writes each value in argument order.
template <typename First, typename Second, typename... Rest>
bool WriteData(int file, const First& first, const Second& second, const Rest&... rest) {
  return WriteData(file, first) && WriteData(file, second, rest...);
}
bool SeekFile(int file, SeekOrigin origin, std::int64_t offset);
std::int64_t GetFileLength(int file);
// Reads up to count bytes from the file position onwards.
ByteArray ReadBytesFromFile(int file, std::int64_t count);
void CloseFile(int file);

}  // namespace platform
