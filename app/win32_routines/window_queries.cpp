#include "app/win32_routines/window_queries.h"

#include <psapi.h>

#include "platform/application.h"
#include "platform/handles.h"
#include "platform/text.h"

using platform::GbkText;

namespace {

constexpr int kClassNameBuffer = 257;
constexpr int kShortCaptionBuffer = 256;

// The executable path from the process's first module, "" when the modules cannot be listed.
GbkText FirstModulePath(HANDLE process) {
  HMODULE modules[255] = {};
  DWORD needed = 0;
  if (!EnumProcessModulesEx(process, modules, 256, &needed, LIST_MODULES_ALL)) return GbkText();
  GbkText buffer = platform::SpaceText(512);
  GetModuleFileNameExA(process, modules[0], buffer.data(), 256);
  GbkText path = platform::TextFromBuffer(buffer);
  platform::ProcessPendingEvents();
  return path;
}

// A 32-bit process cannot list the modules of a 64-bit one, and may not read every process's
// memory; the image name needs only the limited query right.
GbkText ImageNamePath(DWORD pid) {
  platform::KernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
  if (!process) return GbkText();
  GbkText buffer = platform::SpaceText(512);
  // On entry this is the buffer's capacity in characters; the call overwrites it with the length
  // written.
  DWORD size = 512;
  if (!QueryFullProcessImageNameA(process.get(), 0, buffer.data(), &size)) return GbkText();
  return platform::TextFromBuffer(buffer);
}

}  // namespace

GbkText GetWindowClassName(int window) {
  // A class name has up to 256 characters, and the terminating zero needs its own byte.
  GbkText buffer = platform::SpaceText(kClassNameBuffer);
  GetClassNameA(AsHwnd(window), buffer.data(), kClassNameBuffer);
  return platform::TextFromBuffer(buffer);
}

GbkText GetWindowCaption(int window) {
  // Most texts fit a small buffer, read in one call; a text that may have been cut (a double-byte
  // character that does not fit is left out whole) is read again at the length the window gives.
  char shortText[kShortCaptionBuffer] = {};
  const int read = GetWindowTextA(AsHwnd(window), shortText, kShortCaptionBuffer);
  if (read >= 0 && read + 2 < kShortCaptionBuffer) return platform::TextFromBuffer(shortText, static_cast<std::size_t>(read));
  const int length = GetWindowTextLengthA(AsHwnd(window));
  GbkText buffer = platform::SpaceText(length + 1);
  GetWindowTextA(AsHwnd(window), buffer.data(), length + 1);
  return platform::TextFromBuffer(buffer);
}

bool HasVisibleStyle(HWND window) { return (GetWindowLongA(window, GWL_STYLE) & WS_VISIBLE) != 0; }

GbkText GetWindowProcessPath(int window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(AsHwnd(window), &pid);
  // pid stays 0 when the handle names no window.
  if (static_cast<int>(pid) <= 0) return GbkText();
  GbkText result;
  platform::KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
  if (process) result = FirstModulePath(process.get());
  // Covers both a process that could not be opened with the wider rights and one whose modules
  // could not be listed.
  if (result.empty()) result = ImageNamePath(pid);
  // Closed before pending events run, so the process handle is not held during their handlers.
  process.reset();
  platform::ProcessPendingEvents();
  return platform::FindSubtext(result, "\\??\\") != -1 ? platform::ReplaceSubtext(result, "\\??\\", "") : result;
}

WindowBounds GetWindowBounds(int window) {
  RECT r{0, 0, 0, 0};
  GetWindowRect(AsHwnd(window), &r);
  return WindowBounds{r.left, r.top, r.right - r.left, r.bottom - r.top};
}

CursorPoint GetCursorPoint() {
  POINT p{0, 0};
  GetCursorPos(&p);
  return CursorPoint{p.x, p.y};
}

int GetParentHandle(int window) { return AsHandle(GetParent(AsHwnd(window))); }
// GA_ROOTOWNER follows parents and owners to the end of the chain, while GetParent goes up one
// step.
int GetRootOwnerHandle(int window) { return AsHandle(GetAncestor(AsHwnd(window), GA_ROOTOWNER)); }
int GetControlId(int window) { return GetDlgCtrlID(AsHwnd(window)); }

// The thread id is the call's return value; the process id comes through the pointer.
int GetWindowThreadId(int window) {
  DWORD pid = 0;
  return static_cast<int>(GetWindowThreadProcessId(AsHwnd(window), &pid));
}

int GetWindowProcessId(int window) {
  DWORD pid = 0;
  GetWindowThreadProcessId(AsHwnd(window), &pid);
  return static_cast<int>(pid);
}
