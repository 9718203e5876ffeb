#pragma once
// Reading and driving a pop-up menu (a "#32768" window) from a helper thread while the GUI thread
// runs the menu's modal loop (see DialogWatcher). Input is real key presses.
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

struct PopupItem {
  std::string caption;  // "" for a separator
  bool separator, checked, greyed;
};

struct PopupView {
  RECT rect{};
  std::vector<PopupItem> items;
};

// The menu window's rectangle and its items, read with MN_GETHMENU and GetMenuState.
PopupView ReadPopupMenu(HWND menuWindow);
// Highlights the item at the position with the Down key and chooses it with Return; when the
// highlight does not get there, closes the menu with Escape and answers false.
bool ChoosePopupItem(HWND menuWindow, int position);
// Closes the menu with Escape, choosing nothing.
void DismissPopupMenu(HWND menuWindow);

}  // namespace testing_support
