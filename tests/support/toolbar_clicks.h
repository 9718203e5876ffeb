#pragma once
// Clicking the main window's toolbar for real and driving the pop-up menu a button opens.
#include <windows.h>

#include <optional>

#include "tests/support/called_from.h"
#include "tests/support/popup_menu.h"

namespace testing_support {

enum ToolbarButton { kMarkButton = 0, kPropertiesButton = 1, kWindowsButton = 2, kOtherButton = 3 };

// What a pop-up showed while it was open.
struct OpenedMenu {
  bool shown = false;
  PopupView view;
  bool chosen = false;
};

// A point on the button in screen coordinates: its main part, or its drop-down arrow at the right edge.
POINT ToolbarButtonPoint(int index, bool arrow);
// As a click on the toolbar would: no other window may cover it.
void RaiseMainWindow(CalledFrom = {});
// Clicks the button; a helper thread reads the pop-up that opens and then chooses the item at
// choose, or closes the pop-up when there is none. The chosen item's handler runs after the menu
// has closed, while the test thread waits for the menu to go.
OpenedMenu ClickToolbarButton(int index, bool arrow, std::optional<int> choose = std::nullopt, CalledFrom = {});

}  // namespace testing_support
