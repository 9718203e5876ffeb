#pragma once
// The clipboard as another process sees it, through the clipboard_reader fixture.
#include <windows.h>

#include <string>

namespace testing_support {

struct ReaderResult {
  DWORD exitCode;      // 0 read, 1 clipboard busy, 2 format absent, 3 bad arguments
  std::string output;  // what the reader wrote: the CF_TEXT bytes for "text"
};

// Runs clipboard_reader with the arguments after its output file (see the fixture) and answers its
// exit code and what it wrote.
ReaderResult ReadClipboardElsewhere(const std::string& arguments);

}  // namespace testing_support
