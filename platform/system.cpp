/*
 * Wraps separate Win32 services: mouse capture, message boxes, error texts, beeps, the clipboard
 * and starting programs. The functions work independently, except that PlayBeep and BeepsPlayed
 * share a counter.
 */
#include "platform/system.h"

#include <string>
#include <vector>

#include "platform/handles.h"

namespace platform {

void CaptureMouse(HWND window) { SetCapture(window); }
void ReleaseMouse() { ReleaseCapture(); }

int ShowMessageBox(const GbkText& content, UINT flags, std::optional<GbkText> title, HWND owner) {
  GbkText caption = title.value_or(kDefaultMessageBoxTitle);
  return MessageBoxA(owner, content.c_str(), caption.c_str(), flags | MB_TASKMODAL);
}

GbkText SystemErrorText(std::uint32_t code) {
  char buffer[512] = {};
  // Inserts are ignored because no arguments are passed for placeholders such as %1 in a system
  // message.
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                      buffer, sizeof(buffer), nullptr);
  GbkText text(buffer, length < sizeof(buffer) ? length : 0);
  // Blanks and line breaks are never the second byte of a GBK character.
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // A code without a message text is answered as its decimal digits.
  return text.empty() ? std::to_string(code) : text;
}

namespace {
int& BeepCount() {
  static int count = 0;
  return count;
}
}  // namespace

void PlayBeep() {
  ++BeepCount();
  MessageBeep(0);
}
int BeepsPlayed() { return BeepCount(); }

bool SetClipboardText(const GbkText& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  bool placed = false;
  // The clipboard takes moveable memory only, and CF_TEXT ends at a zero byte, hence the extra
  // one.
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
    if (void* p = GlobalLock(memory)) {
      std::copy(text.c_str(), text.c_str() + text.size() + 1, static_cast<char*>(p));
      GlobalUnlock(memory);
      placed = SetClipboardData(CF_TEXT, memory) != nullptr;
    }
    if (!placed) GlobalFree(memory);  // the clipboard owns it only once it took it
  }
  CloseClipboard();
  return placed;
}

bool RunProgram(const GbkText& commandLine, bool waitForEnd, std::optional<int> showMode) {
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = static_cast<WORD>(showMode.value_or(SW_SHOWNORMAL));
  PROCESS_INFORMATION info{};
  // CreateProcessA takes a writable, zero-terminated command line, so the text is copied.
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  // With no application name given, the program is the first word of the line, so a path with
  // blanks needs quotes.
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) return false;
  // Closing these handles on return does not end the program.
  KernelHandle process(info.hProcess), thread(info.hThread);
  if (waitForEnd) {
    WaitForSingleObject(process.get(), INFINITE);
  } else {
    // Gives the program up to a second to become ready for input. The outcome is ignored, so true
    // says only that it was started.
    WaitForInputIdle(process.get(), 1000);
  }
  return true;
}

}  // namespace platform
