#include "tests/support/image_reader.h"

#include <windows.h>

#include <vector>

#include "platform/files.h"
#include "tests/support/win_test.h"

namespace testing_support {
namespace {

using UnixFileName = char*(CDECL*)(LPCWSTR);

std::optional<std::string> UnixPath(const std::string& windowsPath) {
  auto toUnix = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::nullopt;
  int n = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), n);
  char* unix = toUnix(wide.data());
  if (!unix) return std::nullopt;
  std::string path = unix;
  HeapFree(GetProcessHeap(), 0, unix);
  return path;
}

}  // namespace

std::optional<std::string> IdentifyImage(const std::string& windowsPath, const std::string& format,
                                         int limitMilliseconds) {
  const std::string done = windowsPath + ".identify";
  DeleteFileA(done.c_str());
  std::optional<std::string> image = UnixPath(windowsPath), output = UnixPath(done);
  if (!image || !output) return std::nullopt;
  // Wine starts host programs but gives no handle to wait on: the result file appears complete.
  std::string command = "Z:\\bin\\sh -c \"identify -format '" + format + "' '" + *image + "' > '" + *output +
                        ".part' 2>&1; mv '" + *output + ".part' '" + *output + "'\"";
  std::vector<char> line(command.begin(), command.end());
  line.push_back(0);
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return std::nullopt;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (!PumpUntil([&] { return GetFileAttributesA(done.c_str()) != INVALID_FILE_ATTRIBUTES; }, limitMilliseconds)) {
    return std::nullopt;
  }
  platform::ByteArray bytes = platform::ReadFileBytes(done);
  DeleteFileA(done.c_str());
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testing_support
