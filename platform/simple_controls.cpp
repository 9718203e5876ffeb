#include "platform/simple_controls.h"

#include "platform/window.h"

namespace platform {

namespace {

const TextControl::Native kLabel{"Static", SS_LEFT | SS_NOTIFY, 0, 0, std::nullopt};
const TextControl::Native kEditBox{"Edit", ES_AUTOHSCROLL | ES_LEFT, WS_EX_CLIENTEDGE, EN_CHANGE,
                                   Event::ContentChanged};
const TextControl::Native kButton{"Button", BS_PUSHBUTTON, 0, BN_CLICKED, Event::Clicked};

}  // namespace

GbkText NativeWindowText(HWND hwnd) {
  int length = GetWindowTextLengthA(hwnd);
  GbkText text(static_cast<std::size_t>(length) + 1, '\0');
  int n = GetWindowTextA(hwnd, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
  return text;
}

TextControl::TextControl(Window& owner, const ControlData& data, const HandlerSlots& handlers, const Native& native)
    : Unit(owner, data, handlers), native_(native) {}

void TextControl::Create(HWND parent) {
  const DWORD style = native_.style | WS_CHILD | (data_.visible ? WS_VISIBLE : 0) | (data_.tabStop ? WS_TABSTOP : 0) |
                      (data_.disabled ? WS_DISABLED : 0);
  const Place place = ScaledPlace();
  SetHandle(CreateWindowExA(native_.exStyle, native_.className, data_.caption, style, place.left, place.top,
                            place.width, place.height, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(ControlId())), GetModuleHandleA(nullptr),
                            nullptr));
  AttachCommonEvents(Handle());
}

bool TextControl::OnCommand(WORD, WORD code, LRESULT& result) {
  if (!native_.event || code != native_.notification) return false;
  Fire(*native_.event);
  result = 0;
  return true;
}

GbkText TextControl::Text() const { return NativeWindowText(Handle()); }
void TextControl::SetText(const GbkText& text) { SetWindowTextA(Handle(), text.c_str()); }

Label::Label(Window& owner, const ControlData& data, const HandlerSlots& handlers)
    : CaptionedControl(owner, data, handlers, kLabel) {}
Button::Button(Window& owner, const ControlData& data, const HandlerSlots& handlers)
    : CaptionedControl(owner, data, handlers, kButton) {}
EditBox::EditBox(Window& owner, const ControlData& data, const HandlerSlots& handlers)
    : TextControl(owner, data, handlers, kEditBox) {}

}  // namespace platform
