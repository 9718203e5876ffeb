/*
 * Has ImageMagick on the Unix host examine or convert files given by their Windows paths.
 * IdentifyImage and ConvertImage translate the paths, build a shell script and pass it to
 * RunOnHost, which waits for a result file and returns its contents. ReadImageOnHost uses both: it
 * asks for the size, converts the image to raw bytes and packs them into pixels. A step that
 * cannot be carried out gives an empty optional.
 */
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
  // Wine's kernel32 exports this function and Windows does not, so a null pointer means that there
  // is no host to reach.
  auto toUnix = reinterpret_cast<UnixFileName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
  if (!toUnix) return std::nullopt;
  // A length of -1 counts the closing zero too, so wide ends up as a terminated string.
  int n = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<std::size_t>(n));
  MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), n);
  char* unix = toUnix(wide.data());
  if (!unix) return std::nullopt;
  std::string path = unix;
  // Wine allocates the name on the process heap and leaves it to the caller to free, which is done
  // once the text has been copied.
  HeapFree(GetProcessHeap(), 0, unix);
  return path;
}

}  // namespace

namespace {

// Runs the shell script on the host and waits for the file it writes last, at the Windows path
// done; answers that file's bytes, or nothing.
std::optional<std::string> RunOnHost(const std::string& script, const std::string& done, int limitMilliseconds) {
  const std::string command = "Z:\\bin\\sh -c \"" + script + "\"";
  // CreateProcessA takes a pointer to writable characters, so the command is copied and given its
  // closing zero by hand.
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

}  // namespace

std::optional<std::string> IdentifyImage(const std::string& windowsPath, const std::string& format,
                                         int limitMilliseconds) {
  // The script writes to a .part file and renames it to this name last, so the file appears with
  // its whole contents.
  const std::string done = windowsPath + ".identify";
  // A result left by an earlier run would end the wait at once.
  DeleteFileA(done.c_str());
  std::optional<std::string> image = UnixPath(windowsPath), output = UnixPath(done);
  if (!image || !output) return std::nullopt;
  // Wine starts host programs but gives no handle to wait on: the result file appears complete.
  return RunOnHost("identify -format '" + format + "' '" + *image + "' > '" + *output + ".part' 2>&1; mv '" + *output +
                       ".part' '" + *output + "'",
                   done, limitMilliseconds);
}

std::optional<std::string> ConvertImage(const std::string& sourceWindowsPath, const std::string& arguments,
                                        const std::string& format, const std::string& targetWindowsPath,
                                        int limitMilliseconds) {
  const std::string done = targetWindowsPath + ".converted";
  DeleteFileA(done.c_str());
  // The old target goes as well, so that a file found there later comes from this conversion.
  DeleteFileA(targetWindowsPath.c_str());
  std::optional<std::string> source = UnixPath(sourceWindowsPath), target = UnixPath(targetWindowsPath),
                             output = UnixPath(done);
  if (!source || !target || !output) return std::nullopt;
  return RunOnHost("convert '" + *source + "' " + arguments + " " + format + ":'" + *target + "' > '" + *output + ".part' 2>&1; mv '" +
                       *output + ".part' '" + *output + "'",
                   done, limitMilliseconds);
}

std::optional<HostImage> ReadImageOnHost(const std::string& windowsPath, int limitMilliseconds) {
  std::optional<std::string> size = IdentifyImage(windowsPath, "%w %h", limitMilliseconds);
  HostImage read;
  // The answer may hold identify's error text, since the script joins both outputs. Text that does
  // not start with two positive numbers is refused.
  if (!size || std::sscanf(size->c_str(), "%d %d", &read.width, &read.height) != 2 || read.width <= 0 ||
      read.height <= 0) {
    return std::nullopt;
  }
  const std::string raw = windowsPath + ".rgb";
  std::optional<std::string> said = ConvertImage(windowsPath, "-depth 8", "rgb", raw, limitMilliseconds);
  const platform::ByteArray rgb = platform::ReadFileBytes(raw);
  DeleteFileA(raw.c_str());
  const std::size_t count = static_cast<std::size_t>(read.width) * static_cast<std::size_t>(read.height);
  // A failed convert can still answer with its messages, so the size of the raw file decides: an
  // image of 4 by 2 pixels needs 3 * 8 = 24 bytes.
  if (!said || rgb.size() != 3 * count) return std::nullopt;
  read.pixels.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    // The bytes come as red, green, blue: 0x12, 0x34, 0x56 become 0x123456.
    read.pixels[i] = (static_cast<std::uint32_t>(rgb[3 * i]) << 16) | (static_cast<std::uint32_t>(rgb[3 * i + 1]) << 8) |
                     rgb[3 * i + 2];
  }
  return read;
}

}  // namespace testing_support
