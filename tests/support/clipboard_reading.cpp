#include "tests/support/clipboard_reading.h"

#include "platform/files.h"
#include "tests/support/win_test.h"

namespace testing_support {

ReaderResult ReadClipboardElsewhere(const std::string& arguments) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  const std::string out = std::string(temp) + "probe-clipboard-" + std::to_string(GetCurrentProcessId()) + ".txt";
  ChildProcess reader("clipboard_reader.exe \"" + out + "\" " + arguments);
  if (!reader.Started()) return ReaderResult{STILL_ACTIVE, ""};
  // The clipboard's owner is a window of this thread, which the system may ask things while the
  // reader runs: keep its messages flowing.
  PumpUntil([&] { return WaitForSingleObject(reader.Process(), 0) == WAIT_OBJECT_0; }, 15000);
  ReaderResult result{reader.WaitForExit(0), ""};
  platform::ByteArray bytes = platform::ReadFileBytes(out);
  result.output.assign(bytes.begin(), bytes.end());
  DeleteFileA(out.c_str());
  return result;
}

}  // namespace testing_support
