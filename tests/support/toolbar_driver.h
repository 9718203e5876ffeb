#pragma once
// Clicking the main window's toolbar for real and driving the pop-up menu it opens from a helper
// thread (see DialogWatcher and popup_menu.h).
#include <windows.h>

#include <optional>

#include "tests/support/called_from.h"
#include "tests/support/popup_menu.h"

namespace testing_support {

enum ToolbarButton { kMark = 0, kProperties = 1, kWindows = 2, kOther = 3 };

// What a pop-up showed while it was open, and whether the item asked for could be chosen.
struct OpenedMenu {
  bool shown = false;
  PopupView view;
  bool chosen = false;
};

// A point on the button: its main part, or its drop-down arrow at the right edge, on the screen.
POINT ToolbarButtonPoint(int index, bool arrow);
// As a click on it would: no other window may cover the toolbar.
void RaiseMainWindow(CalledFrom = {});
// Clicks the button for real; the helper thread reads the pop-up that opens and then chooses the
// item at choose, or closes the pop-up when there is none. Returns once the menu has closed.
OpenedMenu ClickToolbarButton(int index, bool arrow, std::optional<int> choose = std::nullopt, CalledFrom = {});

}  // namespace testing_support
