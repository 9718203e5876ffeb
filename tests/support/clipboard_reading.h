#pragma once
// The clipboard as another process sees it, through the clipboard_reader fixture.
#include <windows.h>

#include <string>

namespace testing_support {

struct ReaderResult {
  DWORD exitCode;
  std::string output;
};

// Runs clipboard_reader with the arguments after its output file (see the fixture) and answers its
// exit code and what it wrote.
ReaderResult ReadClipboardElsewhere(const std::string& arguments);

}  // namespace testing_support
