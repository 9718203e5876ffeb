#include "tests/support/image_reader.h"

#include <windows.h>

#include <cstdio>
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

// Runs the shell command on the host with the output file's Unix path for {out}; answers the file's
// bytes once the command has finished, or nothing.
std::optional<platform::ByteArray> RunOnHost(const std::string& command, const std::string& outputPath,
                                             int limitMilliseconds) {
  DeleteFileA(outputPath.c_str());
  std::optional<std::string> output = UnixPath(outputPath);
  if (!output) return std::nullopt;
  std::string line = command;
  for (std::size_t at = line.find("{out}"); at != std::string::npos; at = line.find("{out}")) {
    line.replace(at, 5, *output + ".part");
  }
  // Wine starts host programs but gives no handle to wait on: the result file appears complete.
  line = "Z:\\bin\\sh -c \"" + line + "; mv '" + *output + ".part' '" + *output + "'\"";
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return std::nullopt;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  if (!PumpUntil([&] { return GetFileAttributesA(outputPath.c_str()) != INVALID_FILE_ATTRIBUTES; }, limitMilliseconds)) {
    return std::nullopt;
  }
  platform::ByteArray bytes = platform::ReadFileBytes(outputPath);
  DeleteFileA(outputPath.c_str());
  return bytes;
}

}  // namespace

std::optional<std::string> IdentifyImage(const std::string& windowsPath, const std::string& format,
                                         int limitMilliseconds) {
  std::optional<std::string> image = UnixPath(windowsPath);
  if (!image) return std::nullopt;
  std::optional<platform::ByteArray> bytes =
      RunOnHost("identify -format '" + format + "' '" + *image + "' > '{out}' 2>&1", windowsPath + ".identify",
                limitMilliseconds);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<HostImage> ReadImageOnHost(const std::string& windowsPath, int limitMilliseconds) {
  std::optional<std::string> size = IdentifyImage(windowsPath, "%w %h", limitMilliseconds);
  std::optional<std::string> image = UnixPath(windowsPath);
  if (!size || !image) return std::nullopt;
  HostImage read;
  if (std::sscanf(size->c_str(), "%d %d", &read.width, &read.height) != 2 || read.width <= 0 || read.height <= 0) {
    return std::nullopt;
  }
  // A file convert cannot read gives an empty answer at once rather than none after the limit.
  std::optional<platform::ByteArray> rgb = RunOnHost(
      "convert '" + *image + "' -depth 8 'rgb:{out}' 2>/dev/null || : > '{out}'", windowsPath + ".rgb", limitMilliseconds);
  const std::size_t count = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
  if (!rgb || rgb->size() != 3 * count) return std::nullopt;
  read.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    read.pixels[i] = (static_cast<std::uint32_t>((*rgb)[3 * i]) << 16) | (static_cast<std::uint32_t>((*rgb)[3 * i + 1]) << 8) |
                     (*rgb)[3 * i + 2];
  }
  return read;
}

}  // namespace testing_support
