#pragma once
// Top-level menus of a window and their items. Hidden top-level menus make no menu bar and are
// shown as pop-ups; an item's Selected runs after the pop-up has closed and its opener returned.
#include <windows.h>

#include <optional>
#include <vector>

#include "platform/types.h"
#include "platform/window_data.h"

namespace platform {

class Window;

class MenuItem {
 public:
  MenuItem(const MenuItemData& data, EventHandler selected, UINT commandId)
      : caption_(data.caption), selected_(selected), commandId_(commandId) {}

  const GbkText& Caption() const { return caption_; }
  bool IsSeparator() const { return caption_ == "-"; }
  bool Checked() const { return checked_; }
  void SetChecked(bool checked) { checked_ = checked; }
  bool Disabled() const { return disabled_; }
  void SetDisabled(bool disabled) { disabled_ = disabled; }
  bool Visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  UINT CommandId() const { return commandId_; }
  void FireSelected() const {
    if (selected_) selected_(EventArgs{});
  }

 private:
  GbkText caption_;
  EventHandler selected_;
  UINT commandId_;
  bool checked_ = false, disabled_ = false, visible_ = true;
};

class Menu {
 public:
  Menu(const GbkText& name, bool visible) : name_(name), visible_(visible) {}
  const GbkText& Name() const { return name_; }
  bool Visible() const { return visible_; }
  std::vector<MenuItem>& Items() { return items_; }
  const std::vector<MenuItem>& Items() const { return items_; }

 private:
  GbkText name_;
  bool visible_;
  std::vector<MenuItem> items_;
};

// Shows the menu's visible items as a pop-up owned by the window, with the items' check marks and
// greyed states, at the screen point, or 3 pixels right of and below the cursor when x and y are
// omitted. Returns once the menu has closed, without the chosen command: the chosen item's
// Selected is posted and runs afterwards.
void ShowPopupMenu(Window& window, Menu& menu, std::optional<int> x = std::nullopt,
                   std::optional<int> y = std::nullopt);

// The native pop-up menu that ShowPopupMenu would show, for tests to look at; the caller destroys it.
HMENU BuildPopupMenu(const Menu& menu);

}  // namespace platform
