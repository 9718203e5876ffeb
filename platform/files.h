#pragma once
// File and directory commands.
#include "platform/types.h"

namespace platform {

// Creates or truncates the file and writes the bytes; false on failure.
bool WriteBytesToFile(const GbkText& path, const ByteArray& bytes);
// The whole file, or empty bytes when it cannot be read.
ByteArray ReadFileBytes(const GbkText& path);
GbkText QueryCurrentDirectory();
bool ChangeDirectory(const GbkText& path);

}  // namespace platform
