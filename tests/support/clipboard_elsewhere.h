#pragma once
// The clipboard as another process sees it, through tests/fixtures/clipboard_reader.exe.
#include <windows.h>

#include <string>

namespace testing_support {

struct ClipboardRead {
  DWORD exitCode;      // 0 read, 1 clipboard busy, 2 format absent, 3 bad arguments
  std::string output;  // what the reader wrote: the CF_TEXT bytes for "text"
};

// Runs the reader with the arguments ("text", or "bitmap X Y ...") and pumps this thread's
// messages meanwhile, since a clipboard owner here may be asked for its data.
ClipboardRead ReadClipboardElsewhere(const std::string& arguments);

}  // namespace testing_support
