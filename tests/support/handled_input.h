#pragma once
// Real input whose handling a test can wait for: a count of the messages a window has finished
// handling, and typing through SendInput.
#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/called_from.h"

namespace testing_support {

// Counts the messages of the given kinds that the window's procedures have finished handling,
// everything they sent on the way included (a button's BN_CLICKED, a control's events).
class HandledMessages {
 public:
  HandledMessages(HWND window, std::initializer_list<UINT> messages, CalledFrom = {});
  ~HandledMessages();
  HandledMessages(const HandledMessages&) = delete;
  HandledMessages& operator=(const HandledMessages&) = delete;
  int Count() const { return count_; }
  // Pumps until the count reaches the value; answers whether it did.
  bool WaitFor(int count, int limitMilliseconds = 5000) const;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  HWND window_;
  std::vector<UINT> messages_;
  int count_ = 0;
};

// A real left click on the window's centre, answering once the window has handled the button's
// release.
bool ClickAndWait(HWND window);

// Types the GBK text into the window that has the keyboard focus, one character at a time as
// Unicode key input; '\b' presses Backspace. Answers the number of keys pressed.
int TypeText(const std::string& gbk);

}  // namespace testing_support
