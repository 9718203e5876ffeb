#include "platform/files.h"

#include <windows.h>

#include "platform/handles.h"

namespace platform {

bool WriteBytesToFile(const GbkText& path, const ByteArray& bytes) {
  KernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  DWORD written = 0;
  if (bytes.empty()) return true;
  return WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size();
}

NewFileWrite WriteBytesToNewFile(const GbkText& path, const ByteArray& bytes) {
  bool filled = false;
  {
    KernelHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? NewFileWrite::NameTaken : NewFileWrite::Failed;
    }
    DWORD written = 0;
    filled = bytes.empty() ||
             (WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size());
  }
  if (filled) return NewFileWrite::Written;
  RemoveFile(path);
  return NewFileWrite::Failed;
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
