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

bool IsNameTaken(DWORD error) { return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS; }

DWORD WriteAll(HANDLE file, const ByteArray& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = bytes.size() - done < kWriteChunk ? static_cast<DWORD>(bytes.size() - done) : kWriteChunk;
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return LastErrorOr(ERROR_WRITE_FAULT);
    done += written;
  }
  return ERROR_SUCCESS;
}

// Creates the file only where no file of that name exists and writes every byte; a file it made but
// could not fill is removed again. On success the file stays open in file. Answers 0 or the
// system's error code.
DWORD CreateFilledFile(const GbkText& path, const ByteArray& bytes, KernelHandle& file) {
  file.reset(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return LastErrorOr(ERROR_CANNOT_MAKE);
  const DWORD error = WriteAll(file.get(), bytes);
  if (error == ERROR_SUCCESS) return error;
  file.reset();
  RemoveFile(path);
  return error;
}

// A new file beside the path, named after it with a suffix of its own, so that it can be moved over
// the path; the name it got goes to partial.
DWORD CreateFilledFileBeside(const GbkText& path, const ByteArray& bytes, KernelHandle& file, GbkText& partial) {
  const DWORD seed = GetTickCount() ^ (GetCurrentProcessId() << 16);
  DWORD error = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kPartialNameAttempts && IsNameTaken(error); ++attempt) {
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), ".~%08lx", static_cast<unsigned long>(seed + static_cast<DWORD>(attempt)));
    partial = path + suffix;
    error = CreateFilledFile(partial, bytes, file);
  }
  return error;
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

NewFileWrite WriteBytesToNewFile(const GbkText& path, const ByteArray& bytes) {
  KernelHandle file;
  const DWORD error = CreateFilledFile(path, bytes, file);
  if (error == ERROR_SUCCESS) return NewFileWrite::Written;
  return IsNameTaken(error) ? NewFileWrite::NameTaken : NewFileWrite::Failed;
}

std::uint32_t SaveBytesToFile(const GbkText& path, const ByteArray& bytes) {
  KernelHandle file;
  GbkText partial;
  DWORD error = CreateFilledFileBeside(path, bytes, file, partial);
  if (error != ERROR_SUCCESS) return error;
  // A full disk may only tell when the data goes out.
  if (!FlushFileBuffers(file.get())) error = LastErrorOr(ERROR_WRITE_FAULT);
  file.reset();
  if (error == ERROR_SUCCESS) error = MoveOver(partial, path);
  if (error != ERROR_SUCCESS) RemoveFile(partial);
  return error;
}

bool RemoveFile(const GbkText& path) { return DeleteFileA(path.c_str()) != 0; }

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
