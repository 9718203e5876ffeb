#pragma once
// Label, edit box and button: thin units over the native static, edit and button controls.
#include "platform/unit.h"

namespace platform {

class Label : public Unit {
 public:
  using Unit::Unit;
  void Create(HWND parent) override;
  GbkText Caption() const;
  void SetCaption(const GbkText& caption);
};

// Raises ContentChanged whenever its text changes, by the user or by SetContent.
class EditBox : public Unit {
 public:
  using Unit::Unit;
  void Create(HWND parent) override;
  bool OnCommand(WORD id, WORD code, LRESULT& result) override;
  GbkText Content() const;
  void SetContent(const GbkText& content);
};

// Raises Clicked when pressed.
class Button : public Unit {
 public:
  using Unit::Unit;
  void Create(HWND parent) override;
  bool OnCommand(WORD id, WORD code, LRESULT& result) override;
  GbkText Caption() const;
  void SetCaption(const GbkText& caption);
};

// Text of a native window, read in the ANSI code page.
GbkText NativeWindowText(HWND hwnd);

}  // namespace platform
