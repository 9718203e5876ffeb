/*
 * Creates the native static, edit and button windows, carries their text in both directions and
 * turns their notifications into events. Each Create stores the new handle before attaching the
 * common events to it. The text lives in the native window alone, so getters read it from there
 * and setters write it there.
 */
#include "platform/simple_controls.h"

#include "platform/window.h"

namespace platform {

GbkText NativeWindowText(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  GbkText text(static_cast<std::size_t>(length) + 1, '\0');
  int n = GetWindowTextA(hwnd, text.data(), length + 1);
  // The measured length may be larger than the real one, so the text is cut to the count copied.
  // For "abc" the buffer has 4 characters and 3 remain.
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

namespace {
HWND CreateChild(const char* className, const ControlData& data, const Unit::Place& place, DWORD style, DWORD exStyle,
                 HWND parent, int id) {
  style |= WS_CHILD | (data.visible ? WS_VISIBLE : 0) | (data.tabStop ? WS_TABSTOP : 0) | (data.disabled ? WS_DISABLED : 0);
  // For a child window the menu argument carries the control id.
  return CreateWindowExA(exStyle, className, data.caption, style, place.left, place.top, place.width, place.height, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleA(nullptr), nullptr);
}
}  // namespace

void Label::Create(HWND parent) {
  // Without SS_NOTIFY a static control lets mouse messages through to its parent and reports no
  // clicks.
  SetHandle(CreateChild("Static", data_, ScaledPlace(), SS_LEFT | SS_NOTIFY, 0, parent, ControlId()));
  AttachCommonEvents(Handle());
}
GbkText Label::Caption() const { return NativeWindowText(Handle()); }
void Label::SetCaption(const GbkText& caption) { SetWindowTextA(Handle(), caption.c_str()); }

void EditBox::Create(HWND parent) {
  SetHandle(CreateChild("Edit", data_, ScaledPlace(), ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, parent, ControlId()));
  AttachCommonEvents(Handle());
}
bool EditBox::OnCommand(WORD, WORD code, LRESULT& result) {
  if (code != EN_CHANGE) return false;
  // SetWindowTextA raises EN_CHANGE too, so a handler that calls SetContent comes back here before
  // it returns.
  Fire(Event::ContentChanged);
  result = 0;
  return true;
}
GbkText EditBox::Content() const { return NativeWindowText(Handle()); }
void EditBox::SetContent(const GbkText& content) { SetWindowTextA(Handle(), content.c_str()); }

void Button::Create(HWND parent) {
  SetHandle(CreateChild("Button", data_, ScaledPlace(), BS_PUSHBUTTON, 0, parent, ControlId()));
  AttachCommonEvents(Handle());
}
bool Button::OnCommand(WORD, WORD code, LRESULT& result) {
  if (code != BN_CLICKED) return false;
  Fire(Event::Clicked);
  result = 0;
  return true;
}
GbkText Button::Caption() const { return NativeWindowText(Handle()); }
void Button::SetCaption(const GbkText& caption) { SetWindowTextA(Handle(), caption.c_str()); }

}  // namespace platform
