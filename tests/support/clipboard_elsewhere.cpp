/*
 * Starts a reader process that writes what it finds on the clipboard to a temporary file, pumps
 * this thread's messages until it ends or 15 seconds pass, then returns its exit code with the
 * file's bytes.
 */
#include "tests/support/clipboard_elsewhere.h"

#include "platform/files.h"
#include "tests/support/win_test.h"

namespace testing_support {

ClipboardRead ReadClipboardElsewhere(const std::string& arguments) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The process id keeps test programs that run side by side from sharing one file.
  const std::string out = std::string(temp) + "probe-clipboard-read-" + std::to_string(GetCurrentProcessId()) + ".txt";
  ChildProcess reader("clipboard_reader.exe \"" + out + "\" " + arguments);
  if (!reader.Started()) return ClipboardRead{STILL_ACTIVE, ""};
  PumpUntil([&] { return WaitForSingleObject(reader.Process(), 0) == WAIT_OBJECT_0; }, 15000);
  ClipboardRead result{reader.WaitForExit(0), ""};
  const platform::ByteArray bytes = platform::ReadFileBytes(out);
  result.output.assign(bytes.begin(), bytes.end());
  DeleteFileA(out.c_str());
  return result;
}

}  // namespace testing_support
