/*
 * Drives real windows for the tests through injected mouse and key input, message pumping on the
 * calling thread, and child processes with searches for their windows. Injected input is only
 * queued, so the click helpers pump afterwards, while the bare button and key functions leave
 * pumping to the caller. Mouse events share one remembered cursor position, set by MouseMoveTo and
 * repeated by every later press and release. The waits that depend on a condition go through
 * PumpUntil, so this thread's windows keep answering meanwhile.
 */
#include "tests/support/win_test.h"

#include <vector>

namespace testing_support {
namespace {

// CS_DBLCLKS is what lets windows of the class receive double-click messages. The brush is a
// system colour index plus one, the form Windows expects in place of a handle.
void RegisterOnce(const char* name, WNDPROC proc) {
  platform::RegisterWindowClass({name, proc, CS_DBLCLKS, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)});
}

// Where the test last put the cursor. Every button event carries it: under Wine a late pointer event
// of the X server can undo a move sent just before, and a press that moves the cursor itself
// cannot land at the old position.
POINT& IntendedCursor() {
  // A negative x means no position has been set yet; SendMouse then uses wherever the cursor
  // currently is.
  static POINT point{-1, -1};
  return point;
}

void SendMouse(DWORD flags) {
  POINT at = IntendedCursor();
  if (at.x < 0) GetCursorPos(&at);
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  // The centre of the pixel: whichever way the normalised value is mapped back, it lands on it.
  input.mi.dx = ((2 * at.x + 1) * 65536) / (2 * w);
  // For example, x = 100 on a screen 1024 wide gives 201 * 65536 / 2048 = 6432, which maps back to
  // 100.5, so both truncation and small rounding errors stay on pixel 100.
  input.mi.dy = ((2 * at.y + 1) * 65536) / (2 * h);
  SendInput(1, &input, sizeof(input));
}

void SendKey(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC));
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof(input));
}

}  // namespace

// Messages already queued are dispatched even for 0 milliseconds. The unsigned tick difference
// stays right when the tick counter wraps.
void PumpFor(int milliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    DWORD elapsed = GetTickCount() - start;
    if (elapsed >= static_cast<DWORD>(milliseconds)) return;
    // Wakes early when input arrives, so the loop drains the queue again and then waits only for
    // the time left.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(milliseconds) - elapsed, QS_ALLINPUT);
  }
}

// The condition is tested before any pumping, so one that already holds returns at once with the
// queue untouched. It is asked once more after the limit, so a change made during the last slice
// still counts.
bool PumpUntil(const std::function<bool()>& condition, int limitMilliseconds) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > static_cast<DWORD>(limitMilliseconds)) return condition();
    PumpFor(10);
  }
  return true;
}

// A null class name selects the plain test class; a name such as "BUTTON" makes that control
// instead. For a child window the menu argument carries the control id.
TestWindow::TestWindow(const char* className, const char* text, DWORD style, int x, int y, int w, int h,
                       HWND parent, int id, DWORD exStyle, CalledFrom) {
  RegisterOnce(kTestWindowClass, DefWindowProcA);
  hwnd_ = CreateWindowExA(exStyle, className ? className : kTestWindowClass, text, style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
  EXPECT_NE(hwnd_, nullptr) << "CreateWindowEx failed for class " << (className ? className : kTestWindowClass)
                            << ", error " << GetLastError();
}

TestWindow::~TestWindow() {
  // Destroying a parent also destroys its children, so the handle may already be dead here.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

RecordingWindow::RecordingWindow(CalledFrom) {
  RegisterOnce("ProbeRecordingWindow", platform::OwnedWindowProc<RecordingWindow>::Proc);
  hwnd_ = CreateWindowExA(0, "ProbeRecordingWindow", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                          GetModuleHandleA(nullptr), this);
  EXPECT_NE(hwnd_, nullptr);
}

RecordingWindow::~RecordingWindow() {
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

// The text is copied because the sender's pointer need only last for the message. Repeated and
// empty texts count too, a null pointer does not, and the default handling still sets the window's
// text.
LRESULT RecordingWindow::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT && lParam) {
    last_ = reinterpret_cast<const char*>(lParam);
    ++count_;
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Returns once the cursor is at the point and stays there: a pointer event still on its way from
// the X server can move it back, and the move is then sent again.
void MouseMoveTo(int x, int y, CalledFrom) {
  IntendedCursor() = POINT{x, y};
  auto there = [&] {
    POINT p{};
    GetCursorPos(&p);
    return p.x == x && p.y == y;
  };
  // Each attempt allows 500 ms for arrival, then pumps 30 ms more and looks again, which catches a
  // late event that moves the cursor away.
  for (int attempt = 0; attempt < 10; ++attempt) {
    SendMouse(0);
    if (!PumpUntil(there, 500)) continue;
    PumpFor(30);
    if (there()) return;
  }
  ADD_FAILURE() << "the cursor did not stay at (" << x << ", " << y << ")";
}
void MouseLeftDown() { SendMouse(MOUSEEVENTF_LEFTDOWN); }
void MouseLeftUp() { SendMouse(MOUSEEVENTF_LEFTUP); }
void MouseRightDown() { SendMouse(MOUSEEVENTF_RIGHTDOWN); }
void MouseRightUp() { SendMouse(MOUSEEVENTF_RIGHTUP); }

// Down and up go together: a control that tracks the button in a loop of its own (a tree view's
// drag detection) would otherwise wait for an up that the pumping test never sends.
void MouseClick(int x, int y, CalledFrom) {
  MouseMoveTo(x, y);
  MouseLeftDown();
  MouseLeftUp();
  PumpFor(50);
}

void MouseRightClick(int x, int y, CalledFrom) {
  MouseMoveTo(x, y);
  MouseRightDown();
  MouseRightUp();
  PumpFor(50);
}

// No pumping separates the two clicks, so they fall well within the system's double-click time.
void MouseDoubleClick(int x, int y, CalledFrom) {
  MouseMoveTo(x, y);
  MouseLeftDown();
  MouseLeftUp();
  MouseLeftDown();
  MouseLeftUp();
  PumpFor(50);
}

void KeyDown(WORD virtualKey) { SendKey(virtualKey, false); }
void KeyUp(WORD virtualKey) { SendKey(virtualKey, true); }

// Ctrl, Shift, S goes down in that order and comes up as S, Shift, Ctrl, so the modifiers are held
// for the whole of the last key's press.
void KeyChord(std::initializer_list<WORD> keys) {
  for (WORD k : keys) KeyDown(k);
  std::vector<WORD> reversed(keys.begin(), keys.end());
  for (auto it = reversed.rbegin(); it != reversed.rend(); ++it) KeyUp(*it);
}

POINT CentreOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT ClientToScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

std::string TestDirectory() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string dir = path;
  return dir.substr(0, dir.find_last_of('\\'));
}

ChildProcess::ChildProcess(const std::string& commandLine, CalledFrom) {
  std::string line = commandLine;
  std::string program = line.substr(0, line.find(' '));
  std::string beside = TestDirectory() + "\\" + program;
  // Quoted because the directory may contain spaces; the arguments after the program name are kept
  // as given. Without a file beside the test, the line stays unchanged and the system's own search
  // applies.
  if (GetFileAttributesA(beside.c_str()) != INVALID_FILE_ATTRIBUTES) line = "\"" + beside + "\"" + line.substr(program.size());
  STARTUPINFOA si{};
  si.cb = sizeof(si);
  PROCESS_INFORMATION pi{};
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back(0);
  if (CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    process_ = pi.hProcess;
    id_ = pi.dwProcessId;
    CloseHandle(pi.hThread);
    // Gives a GUI program time to finish starting and wait for input before the test acts on it.
    WaitForInputIdle(process_, 10000);
  }
  EXPECT_NE(process_, nullptr) << "could not start " << commandLine << ", error " << GetLastError();
}

ChildProcess::~ChildProcess() {
  if (!process_) return;
  if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) {
    TerminateProcess(process_, 0);
    // Termination is asynchronous, so this waits for the process to be really gone.
    WaitForSingleObject(process_, 5000);
  }
  CloseHandle(process_);
}

DWORD ChildProcess::WaitForExit(int limitMilliseconds) {
  if (!process_) return STILL_ACTIVE;
  WaitForSingleObject(process_, static_cast<DWORD>(limitMilliseconds));
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process_, &code);
  return code;
}

namespace {
struct FindState {
  const char* className;
  DWORD processId;
  HWND found;
};
// Returning TRUE continues the enumeration and FALSE ends it, so the first match is kept.
BOOL CALLBACK FindProc(HWND hwnd, LPARAM lParam) {
  auto* state = reinterpret_cast<FindState*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  if (pid != state->processId || !IsWindowVisible(hwnd)) return TRUE;
  if (state->className) {
    char cls[256] = {};
    GetClassNameA(hwnd, cls, sizeof(cls));
    if (lstrcmpA(cls, state->className) != 0) return TRUE;
  }
  state->found = hwnd;
  return FALSE;
}
}  // namespace

HWND FindTopLevel(const char* className, DWORD processId) {
  FindState state{className, processId, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&state));
  return state.found;
}

HWND WaitForTaskbar() {
  HWND taskbar = nullptr;
  PumpUntil([&] { return (taskbar = FindWindowA("Shell_TrayWnd", nullptr)) != nullptr; }, 10000);
  return taskbar;
}

HWND ChildProcess::WaitForWindow(int limitMilliseconds, const char* className) {
  HWND found = nullptr;
  PumpUntil([&] { return (found = FindTopLevel(className, id_)) != nullptr; }, limitMilliseconds);
  return found;
}

// Each conversion runs twice, first for the size and then for the data. Lengths are passed
// explicitly, so no terminator is counted and embedded zeros survive.
std::string Utf8(const std::string& gbk) {
  int wide = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring w(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), w.data(), wide);
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), wide, out.data(), n, nullptr, nullptr);
  return out;
}

COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(nullptr);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(nullptr, dc);
  return c;
}

}  // namespace testing_support
