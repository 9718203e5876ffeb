/*
 * Sends real mouse and keyboard input and tells when a window has dealt with it. HandledMessages
 * subclasses the window, passes each message on and counts the chosen kinds once the call returns,
 * while WaitFor pumps messages until the count is reached. ClickAndWait waits in this way;
 * TypeText sends its keys and returns without waiting.
 */
#include "tests/support/handled_input.h"

#include <commctrl.h>

#include <algorithm>

#include "tests/support/win_test.h"

namespace testing_support {

HandledMessages::HandledMessages(HWND window, std::initializer_list<UINT> messages, CalledFrom)
    : window_(window), messages_(messages) {
  // The object's address serves as the subclass id, so several counters can sit on one window and
  // each removes just its own.
  EXPECT_TRUE(SetWindowSubclass(window_, Proc, reinterpret_cast<UINT_PTR>(this), reinterpret_cast<DWORD_PTR>(this)));
}

HandledMessages::~HandledMessages() {
  if (IsWindow(window_)) RemoveWindowSubclass(window_, Proc, reinterpret_cast<UINT_PTR>(this));
}

bool HandledMessages::WaitFor(int count, int limitMilliseconds) const {
  return PumpUntil([&] { return count_ >= count; }, limitMilliseconds);
}

LRESULT CALLBACK HandledMessages::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR refData) {
  auto* self = reinterpret_cast<HandledMessages*>(refData);
  const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
  if (std::find(self->messages_.begin(), self->messages_.end(), message) != self->messages_.end()) ++self->count_;
  // A destroyed window drops the subclass here, because the destructor skips windows that no
  // longer exist.
  if (message == WM_NCDESTROY) RemoveWindowSubclass(hwnd, Proc, id);
  return result;
}

bool ClickAndWait(HWND window) {
  // Installed before the click, so that the release cannot be missed.
  HandledMessages ups(window, {WM_LBUTTONUP});
  const POINT at = CentreOf(window);
  MouseClick(at.x, at.y);
  return ups.WaitFor(1);
}

int TypeText(const std::string& gbk) {
  // The first call only measures: one ASCII letter and one two-byte character are 3 bytes but give
  // a length of 2. Empty text gives 0 and types nothing.
  const int length = MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(936, 0, gbk.data(), static_cast<int>(gbk.size()), wide.data(), length);
  for (wchar_t c : wide) {
    if (c == L'\b') {
      KeyChord({VK_BACK});
      continue;
    }
    INPUT input[2] = {};
    for (INPUT& i : input) {
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = static_cast<WORD>(c);
      i.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    input[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
  }
  return length;
}

}  // namespace testing_support
