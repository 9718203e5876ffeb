#include "platform/files.h"

#include <windows.h>

#include <cstdio>

#include "platform/handles.h"

namespace platform {

namespace {

constexpr int kPartialNameAttempts = 16;
constexpr DWORD kWriteChunk = 1 << 20;
constexpr int kMoveAttempts = 20;
constexpr DWORD kMoveRetryMs = 25;

DWORD LastErrorOr(DWORD fallback) {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : fallback;
}

// Creates a file that did not exist, named after the path with a suffix of its own, so that it lies
// in the same folder and can be moved over the path.
KernelHandle CreatePartialFile(const GbkText& path, GbkText& partial) {
  const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  for (int attempt = 0; attempt < kPartialNameAttempts; ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), ".~%08lx", static_cast<unsigned long>(seed + static_cast<DWORD>(attempt)));
    partial = path + suffix;
    KernelHandle file(CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return KernelHandle();
}

DWORD WriteAll(HANDLE file, const ByteArray& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = bytes.size() - done < kWriteChunk ? static_cast<DWORD>(bytes.size() - done) : kWriteChunk;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return LastErrorOr(ERROR_WRITE_FAULT);
    done += written;
  }
  // A full disk may only tell when the data goes out.
  return FlushFileBuffers(file) ? ERROR_SUCCESS : LastErrorOr(ERROR_WRITE_FAULT);
}

// Another program (the shell noticing a new file, a virus scanner) may hold one of the two files open
// for a moment: the move is tried again for a while before it counts as failed.
DWORD MoveOver(const GbkText& from, const GbkText& to) {
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return ERROR_SUCCESS;
    const DWORD error = LastErrorOr(ERROR_WRITE_FAULT);
    const bool held = error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
    if (!held || attempt == kMoveAttempts) return error;
    Sleep(kMoveRetryMs);
  }
}

}  // namespace

bool WriteBytesToFile(const GbkText& path, const ByteArray& bytes) {
  KernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  if (bytes.empty()) return true;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

std::uint32_t SaveBytesToFile(const GbkText& path, const ByteArray& bytes) {
  GbkText partial;
  KernelHandle file = CreatePartialFile(path, partial);
  if (!file) return LastErrorOr(ERROR_CANNOT_MAKE);
  DWORD error = WriteAll(file.get(), bytes);
  file.reset();
  if (error == ERROR_SUCCESS) error = MoveOver(partial, path);
  if (error != ERROR_SUCCESS) DeleteFileA(partial.c_str());
  return error;
}

ByteArray ReadFileBytes(const GbkText& path) {
  KernelHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return {};
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0x7fffffff) return {};
  ByteArray bytes(static_cast<std::size_t>(size.QuadPart));
  DWORD read = 0;
  if (!bytes.empty() && (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())) {
    return {};
  }
  return bytes;
}

GbkText QueryCurrentDirectory() {
  DWORD needed = GetCurrentDirectoryA(0, nullptr);
  GbkText dir(needed, '\0');
  DWORD n = GetCurrentDirectoryA(needed, dir.data());
  dir.resize(n < needed ? n : 0);
  return dir;
}

bool ChangeDirectory(const GbkText& path) { return SetCurrentDirectoryA(path.c_str()) != 0; }

}  // namespace platform
