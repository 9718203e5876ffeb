/*
 * Clicks a toolbar button with real mouse input and lets a helper thread handle the menu that
 * opens. The menu's modal loop holds the test thread while it dispatches messages, so the reading
 * and choosing must happen elsewhere. The results are used only after the helper has been joined.
 */
#include "tests/support/toolbar_driver.h"

#include <gtest/gtest.h>

#include "app/main_window/main_window.h"
#include "tests/support/dialog_watcher.h"
#include "tests/support/win_test.h"

namespace testing_support {

// For a button spanning 40 to 80 across and 0 to 24 down, the arrow point is (76, 12) and the main
// point (46, 12), before conversion to the screen.
POINT ToolbarButtonPoint(int index, bool arrow) {
  RECT r = 工具条1().ButtonRect(index);
  const int x = arrow ? r.right - 4 : r.left + 6;
  return ClientToScreenPoint(工具条1().Handle(), x, (r.top + r.bottom) / 2);
}

// Windows may refuse a foreground request, so the outcome is checked instead of assumed.
void RaiseMainWindow(CalledFrom) {
  SetForegroundWindow(MainWindow().Handle());
  EXPECT_TRUE(PumpUntil([] { return GetForegroundWindow() == MainWindow().Handle(); }));
}

OpenedMenu ClickToolbarButton(int index, bool arrow, std::optional<int> choose, CalledFrom) {
  OpenedMenu opened;
  {
    // The watcher must exist before the click, as nothing on this thread could start it once the
    // menu is open. The result is declared outside the block because the helper writes into it.
    DialogWatcher watcher("#32768", [&](HWND menu) {
      opened.view = ReadPopupMenu(menu);
      opened.shown = true;
      if (choose) {
        opened.chosen = ChoosePopupItem(menu, *choose);
      } else {
        DismissPopupMenu(menu);
      }
    });
    RaiseMainWindow();
    POINT at = ToolbarButtonPoint(index, arrow);
    MouseClick(at.x, at.y);
    EXPECT_TRUE(PumpUntil([&] { return watcher.Fired(); })) << "no pop-up menu opened";
    watcher.Join();
  }
  EXPECT_TRUE(PumpUntil([] { return FindTopLevel("#32768") == nullptr; })) << "the menu stayed open";
  if (choose) {
    EXPECT_TRUE(opened.chosen) << "item " << *choose << " could not be chosen";
  }
  return opened;
}

}  // namespace testing_support
