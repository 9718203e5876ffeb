#pragma once
// Targets for the operations: the handle row, a window of another process, and window states.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/win_test.h"

namespace testing_support {

// Writes the handle row of the property table, as a finder drop or a tree selection would.
void SetHandleRow(const std::string& text);
void SetTarget(HWND window);

// target_windows.exe: a frame of another process with a button (101), an edit box (102), a static
// text (103) and a panel (104) holding a check box (201). Moved aside, clear of the main window.
class ForeignTarget {
 public:
  explicit ForeignTarget(const char* caption = "OpsTarget", CalledFrom = {});
  HWND frame() const { return frame_; }
  // Every window below the frame: the four children and the check box.
  std::vector<HWND> Descendants() const;

 private:
  testing_support::ChildProcess process_;
  HWND frame_ = nullptr;
};

// One of the two kinds of window every operation is shown on: the test's own, and another process's.
struct Target {
  const char* name;
  HWND hwnd;
};

bool HasStyle(HWND window, LONG bit);
bool HasExStyle(HWND window, LONG bit);
// True when a stands above b in the Z order of their siblings.
bool IsAbove(HWND a, HWND b);

struct Layered {
  bool ok;
  COLORREF key;
  BYTE alpha;
  DWORD flags;
};
Layered LayeredAttributes(HWND window);

}  // namespace testing_support
