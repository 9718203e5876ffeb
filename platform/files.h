#pragma once
// File and directory commands.
#include <cstdint>

#include "platform/types.h"

namespace platform {

// Creates or truncates the file and writes the bytes; false on failure.
bool WriteBytesToFile(const GbkText& path, const ByteArray& bytes);

enum class NewFileWrite { Written, NameTaken, Failed };
// Creates the file only where no file of that name exists, and writes the bytes. A file that this
// call created but could not fill is removed again; an existing one is never touched.
NewFileWrite WriteBytesToNewFile(const GbkText& path, const ByteArray& bytes);
// Saves the bytes under the path without putting what is there at risk: they go to a new file
// beside it, which replaces the path only once every byte is written. A failed save leaves an
// existing file as it was and no partial file behind. Answers 0, or the system's error code of the
// step that failed.
std::uint32_t SaveBytesToFile(const GbkText& path, const ByteArray& bytes);
// Deletes the file; false when it cannot.
bool RemoveFile(const GbkText& path);
// The whole file, or empty bytes when it cannot be read.
ByteArray ReadFileBytes(const GbkText& path);
GbkText QueryCurrentDirectory();
bool ChangeDirectory(const GbkText& path);

}  // namespace platform
