/*
 * Sends mouse clicks as real input in which each button event also moves the cursor to its target.
 * A click first moves there and pumps messages until the cursor has arrived, then sends the
 * presses through the same helper.
 */
#include "tests/support/pointed_input.h"

#include <initializer_list>

#include "tests/support/win_test.h"

namespace testing_support {
namespace {

// Absolute mouse input divides the screen into 65536 steps per axis, so pixels are scaled and
// rounded to the nearest step: x = 100 on a screen 1920 wide is 3413.33, sent as 3413.
void SendPointed(DWORD buttonFlags, int x, int y) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttonFlags;
  input.mi.dx = (x * 65536 + w / 2) / w;
  input.mi.dy = (y * 65536 + h / 2) / h;
  SendInput(1, &input, sizeof(input));
}

// Waits at most a second and reports nothing if the cursor never arrives; the button events that
// follow carry the position anyway.
void MoveAndSettle(int x, int y) {
  SendPointed(0, x, y);
  PumpUntil([&] {
    POINT p{};
    GetCursorPos(&p);
    return p.x == x && p.y == y;
  }, 1000);
}

}  // namespace

void PointedClick(int x, int y) {
  MoveAndSettle(x, y);
  SendPointed(MOUSEEVENTF_LEFTDOWN, x, y);
  PumpFor(30);
  SendPointed(MOUSEEVENTF_LEFTUP, x, y);
  PumpFor(30);
}

// The four events go out with no pumping between them, so a slow message handler cannot stretch
// the gap past the double-click time.
void PointedDoubleClick(int x, int y) {
  MoveAndSettle(x, y);
  for (DWORD flags : {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP}) {
    SendPointed(flags, x, y);
  }
  PumpFor(50);
}

}  // namespace testing_support
