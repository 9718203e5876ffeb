/*
 * Builds a native toolbar from the template's buttons and turns its messages into events. Create
 * gives each button a command id of kFirstCommand plus its index; OnCommand and OnNotify subtract
 * it again to find the button. Ids outside the range are answered with false and raise nothing.
 * Tooltip texts are handed out on request, not stored in the native control.
 */
#include "platform/toolbar.h"

#include <commctrl.h>

#include <vector>

#include "platform/window.h"

namespace platform {

void ToolBar::Create(HWND parent) {
  DWORD style = WS_CHILD | (data_.visible ? WS_VISIBLE : 0) | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS |
                CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
  const Place place = ScaledPlace();
  SetHandle(CreateWindowExA(0, TOOLBARCLASSNAMEA, "", style, place.left, place.top, place.width, place.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId())), GetModuleHandleA(nullptr), nullptr));
  HWND hwnd = Handle();
  // The control must know the structure's size before any button is added.
  SendMessageA(hwnd, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageA(hwnd, TB_SETEXTENDEDSTYLE, 0, TBSTYLE_EX_DRAWDDARROWS);
  SendMessageA(hwnd, TB_SETIMAGELIST, 0, 0);
  SendMessageA(hwnd, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
  std::vector<TBBUTTON> buttons;
  for (std::size_t i = 0; i < data_.buttons.size(); ++i) {
    TBBUTTON b{};
    b.iBitmap = I_IMAGENONE;
    // The third button, index 2, gets id 102, and OnCommand takes 102 back to 2.
    b.idCommand = kFirstCommand + static_cast<int>(i);
    b.fsState = TBSTATE_ENABLED;
    b.fsStyle = static_cast<BYTE>(BTNS_AUTOSIZE | BTNS_SHOWTEXT | (data_.buttons[i].dropDown ? BTNS_DROPDOWN : BTNS_BUTTON));
    b.iString = reinterpret_cast<INT_PTR>(data_.buttons[i].caption);
    buttons.push_back(b);
  }
  SendMessageA(hwnd, TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
  AttachCommonEvents(hwnd);
}

RECT ToolBar::ButtonRect(int index) const {
  RECT r{};
  SendMessageA(Handle(), TB_GETRECT, kFirstCommand + index, reinterpret_cast<LPARAM>(&r));
  return r;
}

HWND ToolBar::TooltipWindow() const { return reinterpret_cast<HWND>(SendMessageA(Handle(), TB_GETTOOLTIPS, 0, 0)); }

bool ToolBar::OnCommand(WORD id, WORD, LRESULT& result) {
  int index = id - kFirstCommand;
  if (index < 0 || index >= ButtonCount()) return false;
  EventArgs args;
  args.index = index;
  Fire(Event::ButtonClicked, args);
  result = 0;
  return true;
}

bool ToolBar::OnNotify(NMHDR* header, LRESULT& result) {
  if (header->hwndFrom == Handle() && header->code == TBN_DROPDOWN) {
    auto* notice = reinterpret_cast<NMTOOLBARA*>(header);
    int index = notice->iItem - kFirstCommand;
    if (index < 0 || index >= ButtonCount()) return false;
    RECT r = ButtonRect(index);
    // The button's lower left corner, turned into screen coordinates, is where a menu can open.
    POINT below{r.left, r.bottom};
    ClientToScreen(Handle(), &below);
    EventArgs args;
    args.index = index;
    args.x = below.x;
    args.y = below.y;
    Fire(Event::DropDownClicked, args);
    result = TBDDRET_DEFAULT;
    return true;
  }
  // Only buttons with a tooltip of their own show one.
  if ((header->code == TTN_GETDISPINFOA || header->code == TTN_GETDISPINFOW) && header->hwndFrom == TooltipWindow()) {
    // For a toolbar's tooltip, idFrom is the button's command id.
    int index = static_cast<int>(header->idFrom) - kFirstCommand;
    if (index < 0 || index >= ButtonCount()) return false;
    const char* tip = data_.buttons[static_cast<std::size_t>(index)].tooltip;
    if (header->code == TTN_GETDISPINFOA) {
      auto* info = reinterpret_cast<NMTTDISPINFOA*>(header);
      info->lpszText = const_cast<char*>(tip ? tip : "");
      info->hinst = nullptr;
    } else {
      auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
      // The length -1 makes the count include the terminating zero; without a tooltip, n is 1 and
      // the text is just that zero.
      int n = tip ? MultiByteToWideChar(CP_ACP, 0, tip, -1, nullptr, 0) : 1;
      tipText_.assign(static_cast<std::size_t>(n), L'\0');
      if (tip) MultiByteToWideChar(CP_ACP, 0, tip, -1, tipText_.data(), n);
      // The tooltip reads the text after this call returns, so it lives in a member until the next
      // wide request replaces it.
      info->lpszText = tipText_.data();
      info->hinst = nullptr;
    }
    result = 0;
    return true;
  }
  return false;
}

}  // namespace platform
