/*
 * Keeps growable byte buffers in one table and lets callers write, seek and read them by number.
 * Each buffer has a single position that writes and reads share and advance, so bytes just written
 * can be read back only after a SeekFile. The typed writers turn a text or number into bytes and
 * leave the growing and copying to WriteRaw.
 */
#include "platform/memory_file.h"

#include <map>

#include "platform/byte_order.h"

namespace platform {
namespace {

struct MemoryFile {
  ByteArray bytes;
  std::size_t position = 0;
};

struct MemoryFiles {
  std::map<int, MemoryFile> open;
  int next = 1;
};

MemoryFiles& Files() {
  static MemoryFiles files;
  return files;
}

MemoryFile* Find(int file) {
  auto it = Files().open.find(file);
  return it == Files().open.end() ? nullptr : &it->second;
}

bool WriteRaw(int file, const void* data, std::size_t size) {
  MemoryFile* f = Find(file);
  if (!f) return false;
  // Only the part past the end makes the buffer grow: with 10 bytes and position 8, writing 4
  // bytes resizes it to 12.
  if (f->position + size > f->bytes.size()) f->bytes.resize(f->position + size);
  const auto* p = static_cast<const unsigned char*>(data);
  std::copy(p, p + size, f->bytes.begin() + static_cast<std::ptrdiff_t>(f->position));
  f->position += size;
  return true;
}

}  // namespace

int OpenMemoryFile() {
  // The counter only rises, so the number of a closed file is not handed out again by later opens.
  int number = Files().next++;
  Files().open[number] = MemoryFile{};
  return number;
}

bool WriteData(int file, const GbkText& text) { return WriteRaw(file, text.c_str(), text.size() + 1); }
bool WriteData(int file, const char* text) { return WriteData(file, GbkText(text ? text : "")); }

bool WriteData(int file, std::int32_t value) {
  unsigned char bytes[4];
  WriteLe32(bytes, static_cast<std::uint32_t>(value));
  return WriteRaw(file, bytes, 4);
}

bool SeekFile(int file, SeekOrigin origin, std::int64_t offset) {
  MemoryFile* f = Find(file);
  if (!f) return false;
  std::int64_t base = origin == SeekOrigin::Start ? 0
                      : origin == SeekOrigin::Current ? static_cast<std::int64_t>(f->position)
                                                      : static_cast<std::int64_t>(f->bytes.size());
  std::int64_t target = base + offset;
  // A refused seek leaves the position as it was. A target past the end is accepted, and the
  // length changes only with the next write.
  if (target < 0) return false;
  f->position = static_cast<std::size_t>(target);
  return true;
}

std::int64_t GetFileLength(int file) {
  MemoryFile* f = Find(file);
  return f ? static_cast<std::int64_t>(f->bytes.size()) : -1;
}

ByteArray ReadBytesFromFile(int file, std::int64_t count) {
  MemoryFile* f = Find(file);
  if (!f || count <= 0 || f->position >= f->bytes.size()) return {};
  // The check above keeps this subtraction from wrapping. With 10 bytes and position 8, a count of
  // 5 yields 2 bytes.
  std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(count), f->bytes.size() - f->position);
  ByteArray out(f->bytes.begin() + static_cast<std::ptrdiff_t>(f->position),
                f->bytes.begin() + static_cast<std::ptrdiff_t>(f->position + n));
  f->position += n;
  return out;
}

void CloseFile(int file) { Files().open.erase(file); }

}  // namespace platform
