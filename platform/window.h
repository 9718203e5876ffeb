#pragma once
// A top-level window made from its template, with its controls and menus.
#include <windows.h>

#include <memory>
#include <vector>

#include "platform/dpi.h"
#include "platform/handles.h"
#include "platform/menu.h"
#include "platform/unit.h"
#include "platform/window_data.h"

namespace platform {

// Handler addresses of one window, resolved from the template's names at start-up.
struct WindowBindings {
  HandlerSlots window{};
  std::vector<HandlerSlots> controls;              // parallel to WindowData::controls
  std::vector<std::vector<EventHandler>> menus;    // parallel to WindowData::menus and their items
};

class Window {
 public:
  Window(const WindowData& data, const WindowBindings& bindings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the native window and its controls, then raises Created, Moved and Resized, each only
  // while the window still exists. False when the native window could not be made.
  bool Create();
  // Destroys the native window; the object stays, so code still holding it finds dead handles.
  void Destroy();

  const GbkText& Name() const { return name_; }
  HWND Handle() const { return hwnd_; }
  bool Exists() const { return hwnd_ != nullptr && IsWindow(hwnd_); }

  // Outer rectangle in screen coordinates.
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  GbkText Caption() const;
  void SetCaption(const GbkText& caption);
  int ClientWidth() const;
  int ClientHeight() const;

  Unit* FindUnit(const GbkText& name) const;
  // The named control of the given type; a missing name or another kind is a runtime error.
  template <typename T>
  T& UnitNamed(const GbkText& name) const {
    T* unit = dynamic_cast<T*>(FindUnit(name));
    if (!unit) MissingUnit(name);
    return *unit;
  }
  const std::vector<std::unique_ptr<Unit>>& Units() const { return units_; }

  Menu* FindMenu(const GbkText& name);
  Menu& MenuNamed(const GbkText& name);
  // The first item with this caption in any of the window's menus; missing is a runtime error.
  MenuItem& MenuItemCaptioned(const GbkText& caption);
  std::vector<Menu>& Menus() { return menus_; }

  // The font the controls use: the system's message font at the window's DPI.
  HFONT Font() const { return static_cast<HFONT>(font_.get()); }

  // The template's numbers are 96-DPI numbers: the window and its controls show them scaled to
  // the window's DPI, and every other number of the runtime is a pixel of the window.
  int Dpi() const { return dpi_; }
  // A 96-DPI number at the window's DPI.
  int Scale(int value) const;

  // Posts the command of a chosen pop-up item, so that its Selected runs after the opener returned.
  void PostMenuCommand(UINT commandId);

 private:
  static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  Unit* UnitForChild(HWND child) const;
  // Size and place from the template at the window's DPI; centred windows centred again.
  void PlaceAtScale();
  // WM_DPICHANGED: new fonts, the template's layout at the new scale, the suggested rectangle,
  // then Resized once.
  void OnDpiChanged(int dpi, const RECT& suggested);
  void RaiseResized();
  [[noreturn]] void MissingUnit(const GbkText& name) const;

  const WindowData& data_;
  WindowBindings bindings_;
  GbkText name_;
  HWND hwnd_ = nullptr;
  bool created_ = false;  // Created has been raised; size events before it raise nothing
  bool rescaling_ = false;  // in OnDpiChanged, which raises Resized itself once the layout is done
  int dpi_ = kDesignDpi;
  std::vector<std::unique_ptr<Unit>> units_;
  std::vector<Menu> menus_;
  GdiObject font_;
};

HWND GetWindowHandle(const Window& window);
int GetClientWidth(const Window& window);
int GetClientHeight(const Window& window);

}  // namespace platform
