#include "app/probe/finder.h"

#include <optional>

#include "app/probe/delay_flash.h"
#include "app/property_table/property_table.h"
#include "app/shared/controls.h"
#include "app/shared/finder_cursor.h"
#include "app/shared/globals.h"
#include "app/shared/tree_item.h"
#include "app/win32_routines/window_queries.h"
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr int kProbePeriod = 200;

}  // namespace

void OnFinderMouseDown(const platform::EventArgs&) {
  finderDragging = 1;
  图片框1().SetMousePointer(FinderCursor());
  // The finder image leaves its box: the user now holds it as the cursor.
  图片框1().SetPicture(platform::ByteArray());
  PumpPendingInput();
  // A release already waiting was handled in the pump and ended the drag; capturing now would
  // hold the mouse with no drag to end it.
  if (finderDragging != 1) return;
  platform::CaptureMouse(platform::GetWindowHandle(图片框1()));
}

void OnFinderMouseMove(const platform::EventArgs&) {
  // Every later move writes the same period, which leaves the running timer alone.
  if (finderDragging == 1) 时钟1().SetTimerPeriod(kProbePeriod);
}

void OnProbeTimerTick(const platform::EventArgs&) {
  const int window = GetWindowUnderCursor();
  if (GetRootOwnerHandle(window) == AsHandle(platform::GetWindowHandle(MainWindow()))) return;
  // The table changes only once the frame has been erased.
  FlashProbeFrame(window, std::nullopt, std::nullopt, true);
  FillPropertyTable(window);
}

void OnFinderMouseUp(const platform::EventArgs&) {
  时钟1().SetTimerPeriod(0);
  platform::ReleaseMouse();
  finderDragging = 0;
  图片框1().SetMousePointer(FinderCursor());
  图片框1().SetPicture(FinderCursor());
  const int count = platform::TreeItemCount(树型框1());
  for (int i = 0; i < count; ++i) {
    PumpPendingInput();
    const int itemHandle = platform::ToInt(TextBeforeSeparator(platform::TreeItemText(树型框1(), i), "|"));
    // Read anew for every item: the input just handled may have probed another window.
    const int target = platform::ToInt(platform::GridGetData(高级表格1(), 1, 1));
    if (itemHandle == target) {
      树型框1().SetSelectedIndex(i);
      break;
    }
  }
  platform::SetUnitFocus(树型框1());
}

int GetWindowUnderCursor() {
  const CursorPoint cursor = GetCursorPoint();
  return AsHandle(WindowFromPoint(POINT{cursor.x, cursor.y}));
}
