/*
 * Builds a native pop-up from a menu's items, tracks it until it closes and posts the chosen
 * command to the window.
 */
#include "platform/menu.h"

#include "platform/window.h"

namespace platform {

HMENU BuildPopupMenu(const Menu& menu) {
  HMENU popup = CreatePopupMenu();
  for (const MenuItem& item : menu.Items()) {
    if (!item.Visible()) continue;
    if (item.IsSeparator()) {
      AppendMenuA(popup, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING | (item.Checked() ? MF_CHECKED : MF_UNCHECKED) | (item.Disabled() ? MF_GRAYED : MF_ENABLED);
    AppendMenuA(popup, flags, item.CommandId(), item.Caption().c_str());
  }
  return popup;
}

void ShowPopupMenu(Window& window, Menu& menu, std::optional<int> x, std::optional<int> y) {
  POINT at{};
  // One coordinate alone is ignored, and the cursor position is used.
  if (x && y) {
    at = POINT{*x, *y};
  } else {
    GetCursorPos(&at);
    at.x += 3;
    at.y += 3;
  }
  HMENU popup = BuildPopupMenu(menu);
  HWND owner = window.Handle();
  // The owner must be in the foreground, or the menu would not close on a click elsewhere.
  SetForegroundWindow(owner);
  // TPM_RETURNCMD makes the call answer the chosen command id instead of sending WM_COMMAND; 0
  // means the menu was dismissed.
  UINT chosen = static_cast<UINT>(
      TrackPopupMenu(popup, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, at.x, at.y, 0, owner, nullptr));
  // An empty message makes the owner's thread switch tasks, without which the next pop-up could
  // vanish as soon as it opens.
  PostMessageA(owner, WM_NULL, 0, 0);
  DestroyMenu(popup);
  if (chosen != 0) window.PostMenuCommand(chosen);
}

}  // namespace platform
