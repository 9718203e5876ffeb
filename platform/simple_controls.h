#pragma once
// Label, edit box and button: thin units over the native static, edit and button controls.
#include <optional>

#include "platform/unit.h"

namespace platform {

// A unit over one native control whose text the program reads and writes.
class TextControl : public Unit {
 public:
  // The native class and styles, and the notification that raises an event, if any.
  struct Native {
    const char* className;
    DWORD style, exStyle;
    WORD notification;
    std::optional<Event> event;
  };
  void Create(HWND parent) override;
  bool OnCommand(WORD id, WORD code, LRESULT& result) override;

 protected:
  TextControl(Window& owner, const ControlData& data, const HandlerSlots& handlers, const Native& native);
  GbkText Text() const;
  void SetText(const GbkText& text);

 private:
  const Native& native_;
};

// A label or a button, whose text is its caption.
class CaptionedControl : public TextControl {
 public:
  GbkText Caption() const { return Text(); }
  void SetCaption(const GbkText& caption) { SetText(caption); }

 protected:
  using TextControl::TextControl;
};

class Label : public CaptionedControl {
 public:
  Label(Window& owner, const ControlData& data, const HandlerSlots& handlers);
};

// Raises Clicked when pressed.
class Button : public CaptionedControl {
 public:
  Button(Window& owner, const ControlData& data, const HandlerSlots& handlers);
};

// Raises ContentChanged whenever its text changes, by the user or by SetContent.
class EditBox : public TextControl {
 public:
  EditBox(Window& owner, const ControlData& data, const HandlerSlots& handlers);
  GbkText Content() const { return Text(); }
  void SetContent(const GbkText& content) { SetText(content); }
};

// Text of a native window, read in the ANSI code page.
GbkText NativeWindowText(HWND hwnd);

}  // namespace platform
