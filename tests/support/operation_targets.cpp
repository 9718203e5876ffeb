/*
 * Supplies windows for tests to operate on and reads back their state. SetTarget writes a window's
 * handle as a decimal number into a cell of the property table, ForeignTarget starts another
 * program and keeps its frame, and the free functions report styles, stacking order and layered
 * attributes.
 */
#include "tests/support/operation_targets.h"

#include "app/main_window/main_window.h"
#include "app/win32_routines/window_queries.h"

namespace testing_support {

void SetHandleRow(const std::string& text) { platform::GridSetData(高级表格1(), 1, 1, 1, text); }

void SetTarget(HWND window) { SetHandleRow(std::to_string(AsHandle(window))); }

ForeignTarget::ForeignTarget(const char* caption, CalledFrom) : process_(std::string("target_windows.exe ") + caption) {
  frame_ = process_.WaitForWindow(10000, "ProbeTargetFrame");
  EXPECT_NE(frame_, nullptr) << "target_windows.exe showed no window";
  if (frame_) SetWindowPos(frame_, nullptr, 940, 40, 320, 260, SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
BOOL CALLBACK CollectDescendant(HWND hwnd, LPARAM lParam) {
  reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hwnd);
  return TRUE;
}
}  // namespace

std::vector<HWND> ForeignTarget::Descendants() const {
  std::vector<HWND> all;
  // The enumeration also goes into children of children, so controls inside a panel are listed.
  EnumChildWindows(frame_, CollectDescendant, reinterpret_cast<LPARAM>(&all));
  return all;
}

// Comparing with bit demands the whole mask: WS_CAPTION has two bits, and WS_BORDER alone does not
// satisfy it.
bool HasStyle(HWND window, LONG bit) { return (GetWindowLongA(window, GWL_STYLE) & bit) == bit; }
bool HasExStyle(HWND window, LONG bit) { return (GetWindowLongA(window, GWL_EXSTYLE) & bit) == bit; }

bool IsAbove(HWND a, HWND b) {
  // GW_HWNDNEXT steps downwards, so meeting b means that a is higher. A window is not above
  // itself.
  for (HWND w = GetWindow(a, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == b) return true;
  }
  return false;
}

Layered LayeredAttributes(HWND window) {
  Layered out{};
  out.ok = GetLayeredWindowAttributes(window, &out.key, &out.alpha, &out.flags) != FALSE;
  return out;
}

}  // namespace testing_support
