/*
 * Gives controls their shared behaviour: position, visibility, focus and the delivery of mouse and
 * key events to bound handlers. Once a derived class has stored its native window with SetHandle
 * and passed it to AttachCommonEvents, CommonSubclassProc sees that window's messages first, turns
 * some into Fire calls and hands them all on to the control. hwnd_ is null before creation and
 * again after WM_NCDESTROY, so the methods that may run without a window test it.
 */
#include "platform/unit.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/window.h"

namespace platform {

int CurrentModifiers() {
  int state = 0;
  // A held key sets the high bit, which makes the SHORT negative; the toggle bit has no effect.
  // Ctrl and Alt together give 1 + 4 = 5.
  if (GetKeyState(VK_CONTROL) < 0) state |= ModCtrl;
  if (GetKeyState(VK_SHIFT) < 0) state |= ModShift;
  if (GetKeyState(VK_MENU) < 0) state |= ModAlt;
  return state;
}

Unit::Unit(Window& owner, const ControlData& data, const HandlerSlots& handlers)
    : data_(data), owner_(owner), name_(data.name), kind_(data.kind), handlers_(handlers) {}

Unit::~Unit() {
  // The subclass holds a raw pointer to this unit, so it must not outlive it while the window
  // still exists.
  if (hwnd_) RemoveWindowSubclass(hwnd_, CommonSubclassProc, 0);
}

// The id follows the unit's place in the owner's list, so the third unit gets 1002. A unit not in
// the list, as during its own construction, gets 999.
int Unit::ControlId() const {
  const auto& units = owner_.Units();
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (units[i].get() == this) return 1000 + static_cast<int>(i);
  }
  return 999;
}

namespace {
RECT RectInParent(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}
}  // namespace

int Unit::Left() const { return RectInParent(hwnd_).left; }
int Unit::Top() const { return RectInParent(hwnd_).top; }
int Unit::Width() const {
  RECT r = RectInParent(hwnd_);
  return r.right - r.left;
}
int Unit::Height() const {
  RECT r = RectInParent(hwnd_);
  return r.bottom - r.top;
}

void Unit::Move(int left, int top, int width, int height) { MoveWindow(hwnd_, left, top, width, height, TRUE); }

int Unit::Scaled(int value) const { return owner_.Scale(value); }

Unit::Place Unit::ScaledPlace() const {
  return Place{Scaled(data_.left), Scaled(data_.top), Scaled(data_.width), Scaled(data_.height)};
}

void Unit::OnDpiChanged() {
  if (!hwnd_) return;
  const Place place = ScaledPlace();
  Move(place.left, place.top, place.width, place.height);
}

// Reads the control's own style bit, so a control inside a hidden parent still counts as visible.
bool Unit::Visible() const { return hwnd_ && (GetWindowLongA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }
void Unit::SetVisible(bool visible) { ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE); }
bool Unit::Disabled() const { return hwnd_ && !IsWindowEnabled(hwnd_); }
void Unit::SetDisabled(bool disabled) { EnableWindow(hwnd_, !disabled); }

void Unit::Fire(Event event, const EventArgs& args) const {
  if (EventHandler handler = handlers_[static_cast<std::size_t>(event)]) handler(args);
}

void Unit::AttachCommonEvents(HWND hwnd) { SetWindowSubclass(hwnd, CommonSubclassProc, 0, reinterpret_cast<DWORD_PTR>(this)); }

LRESULT CALLBACK Unit::CommonSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR refData) {
  auto* unit = reinterpret_cast<Unit*>(refData);
  auto mouse = [&] {
    EventArgs args;
    // The coordinates are signed: with the mouse captured they can be negative, left of or above
    // the client area.
    args.x = GET_X_LPARAM(lParam);
    args.y = GET_Y_LPARAM(lParam);
    // Mouse messages carry Ctrl and Shift in wParam but not Alt, which is read from the keyboard
    // state.
    args.modifiers = ((wParam & MK_CONTROL) ? ModCtrl : 0) | ((wParam & MK_SHIFT) ? ModShift : 0) |
                     (GetKeyState(VK_MENU) < 0 ? ModAlt : 0);
    return args;
  };
  switch (message) {
    case WM_LBUTTONDOWN:
      unit->Fire(Event::LeftButtonDown, mouse());
      break;
    case WM_LBUTTONUP:
      unit->Fire(Event::LeftButtonUp, mouse());
      break;
    case WM_MOUSEMOVE:
      unit->Fire(Event::MouseMove, mouse());
      break;
    case WM_LBUTTONDBLCLK:
      unit->Fire(Event::LeftDoubleClick, mouse());
      break;
    case WM_KEYDOWN:
    // Keys pressed with Alt, and F10, arrive as system key messages.
    case WM_SYSKEYDOWN: {
      EventArgs args;
      args.key = static_cast<int>(wParam);
      args.modifiers = CurrentModifiers();
      unit->Fire(Event::KeyDown, args);
      break;
    }
    case WM_NCDESTROY:
      RemoveWindowSubclass(hwnd, CommonSubclassProc, 0);
      unit->hwnd_ = nullptr;
      break;
    default:
      break;
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

void MoveUnit(Unit& unit, std::optional<int> left, std::optional<int> top, std::optional<int> width,
              std::optional<int> height) {
  unit.Move(left.value_or(unit.Left()), top.value_or(unit.Top()), width.value_or(unit.Width()),
            height.value_or(unit.Height()));
}

HWND GetWindowHandle(const Unit& unit) { return unit.Handle(); }

void Unit::TakeFocus() {
  if (hwnd_) SetFocus(hwnd_);
}

void SetUnitFocus(Unit& unit) { unit.TakeFocus(); }

}  // namespace platform
