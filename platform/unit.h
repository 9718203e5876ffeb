#pragma once
// Units are the window and its controls as the program sees them: named, with properties and
// events. Each wraps one native window (the timer wraps a window timer of its owner).
#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/types.h"
#include "platform/window_data.h"

namespace platform {

class Window;

constexpr std::size_t kEventCount = static_cast<std::size_t>(Event::KeyDown) + 1;
using HandlerSlots = std::array<EventHandler, kEventCount>;

// Current modifier state from the keyboard: ModCtrl, ModShift, ModAlt added together.
int CurrentModifiers();

class Unit {
 public:
  struct Place {
    int left, top, width, height;
  };

  Unit(Window& owner, const ControlData& data, const HandlerSlots& handlers);
  virtual ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  const GbkText& Name() const { return name_; }
  UnitKind Kind() const { return kind_; }
  HWND Handle() const { return hwnd_; }
  Window& Owner() const { return owner_; }

  // Outer rectangle relative to the owner's client area.
  virtual int Left() const;
  virtual int Top() const;
  virtual int Width() const;
  virtual int Height() const;
  virtual void Move(int left, int top, int width, int height);

  bool Visible() const;
  void SetVisible(bool visible);
  bool Disabled() const;
  void SetDisabled(bool disabled);

  // Gives the control the keyboard focus.
  virtual void TakeFocus();

  bool HasHandler(Event event) const { return handlers_[static_cast<std::size_t>(event)] != nullptr; }
  // Runs the handler bound to the event, if any.
  void Fire(Event event, const EventArgs& args = {}) const;

  // Creates the native window under the owner's window; called once by the owner.
  virtual void Create(HWND parent) = 0;
  // The owner's DPI has changed and the control has its font at the new scale: it goes back to the
  // template's place at that scale and redraws its own sizes and pictures for it.
  virtual void OnDpiChanged();
  // Command and notification messages that the owner's window receives for this control.
  virtual bool OnCommand(WORD id, WORD code, LRESULT& result) { return false; }
  virtual bool OnNotify(NMHDR* header, LRESULT& result) { return false; }
  virtual bool OnTimer(UINT_PTR id) { return false; }

 protected:
  // Common mouse and key events (LeftButtonDown, LeftButtonUp, MouseMove, LeftDoubleClick,
  // KeyDown) for a native window, through a subclass.
  void AttachCommonEvents(HWND hwnd);
  void SetHandle(HWND hwnd) { hwnd_ = hwnd; }
  // The template's place (96-DPI numbers) at the owner's DPI.
  Place ScaledPlace() const;
  // A 96-DPI number at the owner's DPI.
  int Scaled(int value) const;
  const ControlData& data_;
  // Child control id given to the native window.
  int ControlId() const;

 private:
  static LRESULT CALLBACK CommonSubclassProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  Window& owner_;
  GbkText name_;
  UnitKind kind_;
  HWND hwnd_ = nullptr;
  HandlerSlots handlers_;
};

// Moves a unit; an omitted value keeps the current one.
void MoveUnit(Unit& unit, std::optional<int> left, std::optional<int> top = std::nullopt,
              std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt);
HWND GetWindowHandle(const Unit& unit);
void SetUnitFocus(Unit& unit);

}  // namespace platform
