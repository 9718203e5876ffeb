#pragma once
// Helpers for tests against real windows under Wine.
#include <windows.h>

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/window_class.h"
#include "tests/support/called_from.h"

namespace testing_support {

// Dispatches this thread's messages for the given time.
void PumpFor(int milliseconds);
// Dispatches messages until the condition holds or the limit passes; answers the condition.
// The limit only bounds a failing wait: a passing test never depends on it.
bool PumpUntil(const std::function<bool()>& condition, int limitMilliseconds = 5000);

// A top-level or child window of a plain test class; fails the test, at the caller's line, when it
// cannot be made. The window is destroyed with the object.
class TestWindow {
 public:
  TestWindow(const char* className, const char* text, DWORD style, int x, int y, int w, int h,
             HWND parent = nullptr, int id = 0, DWORD exStyle = 0, CalledFrom = {});
  ~TestWindow();
  TestWindow(const TestWindow&) = delete;
  TestWindow& operator=(const TestWindow&) = delete;
  HWND get() const { return hwnd_; }
  operator HWND() const { return hwnd_; }

 private:
  HWND hwnd_ = nullptr;
};
// The class name that TestWindow registers for frames and panels of its own.
constexpr const char* kTestWindowClass = "ProbeTestWindow";

// A window that records the last WM_SETTEXT it received and how many it received.
class RecordingWindow {
 public:
  explicit RecordingWindow(CalledFrom = {});
  ~RecordingWindow();
  HWND get() const { return hwnd_; }
  const std::string& LastText() const { return last_; }
  int Count() const { return count_; }

 private:
  friend struct platform::OwnedWindowProc<RecordingWindow>;
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
  std::string last_;
  int count_ = 0;
};

// Real input through SendInput, in screen pixels. MouseMoveTo returns once the cursor is there and
// fails the test when it does not stay there.
void MouseMoveTo(int x, int y, CalledFrom = {});
void MouseLeftDown();
void MouseLeftUp();
void MouseRightDown();
void MouseRightUp();
void MouseClick(int x, int y, CalledFrom = {});
void MouseDoubleClick(int x, int y, CalledFrom = {});
void MouseRightClick(int x, int y, CalledFrom = {});
void KeyDown(WORD virtualKey);
void KeyUp(WORD virtualKey);
// Presses the keys in order and releases them in reverse order.
void KeyChord(std::initializer_list<WORD> keys);

// The centre of a window's rectangle, in screen coordinates.
POINT CentreOf(HWND hwnd);
// A point of a window's client area, in screen coordinates.
POINT ClientToScreenPoint(HWND hwnd, int x, int y);

// A program started by the test, ended (with its windows) when the object goes.
class ChildProcess {
 public:
  // commandLine: the program and its arguments; the program is looked for beside the test first.
  explicit ChildProcess(const std::string& commandLine, CalledFrom = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool Started() const { return process_ != nullptr; }
  DWORD Id() const { return id_; }
  HANDLE Process() const { return process_; }
  // Waits for the process to end; answers its exit code, or STILL_ACTIVE after the limit.
  DWORD WaitForExit(int limitMilliseconds);
  // The first visible top-level window of the process, waiting for it up to the limit.
  HWND WaitForWindow(int limitMilliseconds = 10000, const char* className = nullptr);

 private:
  HANDLE process_ = nullptr;
  DWORD id_ = 0;
};

// The first visible top-level window of the process, of the class unless that is null; or null.
HWND FindTopLevel(const char* className, DWORD processId = GetCurrentProcessId());

// The virtual desktop's taskbar, or null when the desktop has none. A desktop that was just started
// makes its taskbar after its own window, so this waits a while for it.
HWND WaitForTaskbar();

// The directory of the running test program, without a trailing backslash.
std::string TestDirectory();

// Texts in the tests are GBK, as the program's; this shows them readably in failure messages.
std::string Utf8(const std::string& gbk);

// Screen pixel, read through the screen DC.
COLORREF ScreenPixel(int x, int y);

}  // namespace testing_support
