#pragma once
// Toolbar: flat text buttons without pictures; ButtonClicked(index) on a click, and for drop-down
// buttons DropDownClicked(index, screen point below the button) on a click of the arrow part.
#include <string>

#include "platform/unit.h"

namespace platform {

class ToolBar : public Unit {
 public:
  using Unit::Unit;
  void Create(HWND parent) override;
  bool OnCommand(WORD id, WORD code, LRESULT& result) override;
  bool OnNotify(NMHDR* header, LRESULT& result) override;

  int ButtonCount() const { return static_cast<int>(data_.buttons.size()); }
  // A button's rectangle in the toolbar's client coordinates (the arrow part included).
  RECT ButtonRect(int index) const;
  // The toolbar's tooltip window, for tests.
  HWND TooltipWindow() const;

 private:
  static constexpr int kFirstCommand = 100;
  std::wstring tipText_;  // the wide tooltip handed out last
};

}  // namespace platform
