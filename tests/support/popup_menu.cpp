#include "tests/support/popup_menu.h"

#include "tests/support/win_test.h"

namespace testing_support {
namespace {

HMENU MenuOf(HWND menuWindow) { return reinterpret_cast<HMENU>(SendMessageA(menuWindow, MN_GETHMENU, 0, 0)); }

int HighlightedItem(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_HILITE) return i;
  }
  return -1;
}

}  // namespace

PopupView ReadPopupMenu(HWND menuWindow) {
  PopupView view;
  GetWindowRect(menuWindow, &view.rect);
  HMENU menu = MenuOf(menuWindow);
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    char caption[256] = {};
    GetMenuStringA(menu, static_cast<UINT>(i), caption, sizeof(caption), MF_BYPOSITION);
    view.items.push_back(PopupItem{caption, (state & MF_SEPARATOR) != 0, (state & MF_CHECKED) != 0,
                                   (state & (MF_GRAYED | MF_DISABLED)) != 0});
  }
  return view;
}

bool ChoosePopupItem(HWND menuWindow, int position) {
  HMENU menu = MenuOf(menuWindow);
  const int count = GetMenuItemCount(menu);
  int highlighted = HighlightedItem(menu);
  for (int step = 0; step <= count && highlighted != position; ++step) {
    const int before = highlighted;
    KeyChord({VK_DOWN});
    // The menu takes the highlight off the old item before it puts it on the next one: a read in
    // between sees none, and must not count as a step, or the next Down skips an item. A Down that
    // is not answered ends the try: another one sent behind it would move the highlight twice.
    if (!PumpUntil([&] { return (highlighted = HighlightedItem(menu)) >= 0 && highlighted != before; }, 10000)) break;
  }
  if (highlighted != position) {
    DismissPopupMenu(menuWindow);
    return false;
  }
  KeyChord({VK_RETURN});
  return true;
}

void DismissPopupMenu(HWND) { KeyChord({VK_ESCAPE}); }

}  // namespace testing_support
