/*
 * Runs a top-level window from its template. The constructor builds units and menus without native
 * windows; Create then makes the window, scales it, creates the controls and raises the first
 * events. WindowProc finds the object through the window's user data and passes messages to
 * OnMessage, which routes them to units, menu items or the window's own handlers. created_ and
 * rescaling_ hold back events while the layout is unfinished. The template is kept by reference
 * and must outlive the object.
 */
#include "platform/window.h"

#include <commctrl.h>

#include "platform/advanced_table.h"
#include "platform/application.h"
#include "platform/picture_box.h"
#include "platform/simple_controls.h"
#include "platform/timer.h"
#include "platform/toolbar.h"
#include "platform/tree_box.h"

namespace platform {

void NotifyWindowGone();  // application.cpp

namespace {

constexpr const char* kWindowClass = "OzmerithWindow";
constexpr UINT kMenuCommandMessage = WM_APP + 1;
constexpr UINT kFirstMenuCommand = 40000;

void RegisterWindowClass(WNDPROC proc) {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoExA(GetModuleHandleA(nullptr), kWindowClass, &wc)) return;
  // The query above uses the same structure for its output, so the size is set again before
  // registering.
  wc.cbSize = sizeof(wc);
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  // A class background may be a system colour index plus one in place of a brush handle.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kWindowClass;
  RegisterClassExA(&wc);
}

std::unique_ptr<Unit> MakeUnit(Window& owner, const ControlData& data, const HandlerSlots& slots) {
  switch (data.kind) {
    case UnitKind::PicBox: return std::make_unique<PicBox>(owner, data, slots);
    case UnitKind::Timer: return std::make_unique<Timer>(owner, data, slots);
    case UnitKind::ToolBar: return std::make_unique<ToolBar>(owner, data, slots);
    case UnitKind::Label: return std::make_unique<Label>(owner, data, slots);
    case UnitKind::EditBox: return std::make_unique<EditBox>(owner, data, slots);
    case UnitKind::Button: return std::make_unique<Button>(owner, data, slots);
    case UnitKind::AdvancedTable: return std::make_unique<AdvancedTable>(owner, data, slots);
    case UnitKind::TreeBox: return std::make_unique<TreeBox>(owner, data, slots);
  }
  return nullptr;
}

}  // namespace

Window::Window(const WindowData& data, const WindowBindings& bindings)
    : data_(data), bindings_(bindings), name_(data.name) {
  // Bindings are matched to controls by index alone, so both lists must have the same order and
  // length.
  for (std::size_t i = 0; i < data.controls.size(); ++i) units_.push_back(MakeUnit(*this, data.controls[i], bindings_.controls[i]));
  // Command ids run on across menus, which keeps them unique in the window: if the first menu has
  // three items, they get 40000 to 40002 and the next menu starts at 40003.
  UINT command = kFirstMenuCommand;
  for (std::size_t m = 0; m < data.menus.size(); ++m) {
    menus_.emplace_back(data.menus[m].name, data.menus[m].visible);
    for (std::size_t i = 0; i < data.menus[m].items.size(); ++i) {
      menus_.back().Items().emplace_back(data.menus[m].items[i], bindings_.menus[m][i], command++);
    }
  }
}

Window::~Window() = default;

bool Window::Create() {
  RegisterWindowClass(WindowProc);
  // The window stays hidden until it is scaled and filled. Its DPI can be asked for only once it
  // exists, so it starts at the template's unscaled size and PlaceAtScale corrects that. Passing
  // this lets WindowProc connect the object at WM_NCCREATE.
  hwnd_ = CreateWindowExA(data_.exStyle, kWindowClass, data_.caption, data_.style & ~WS_VISIBLE, data_.left, data_.top,
                          data_.width, data_.height, nullptr, nullptr, GetModuleHandleA(nullptr), this);
  if (!hwnd_) return false;
  dpi_ = WindowDpi(hwnd_);
  PlaceAtScale();
  font_.reset(CreateMessageFont(dpi_));
  for (auto& unit : units_) {
    unit->Create(hwnd_);
    // WM_SETFONT does not give the control ownership; font_ has to stay alive as long as controls
    // use it.
    if (unit->Handle() && font_) SendMessageA(unit->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
  }
  // Shown before Created, so the window is on screen (and in its own tree) when the handlers run.
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  // Set after ShowWindow, so size and move messages sent while showing raise nothing, and handlers
  // see Created before Moved and Resized.
  created_ = true;
  for (Event event : {Event::Created, Event::Moved, Event::Resized}) {
    // Any of these handlers may destroy the window, so its existence is tested before each one.
    if (!Exists()) break;
    if (EventHandler handler = bindings_.window[static_cast<std::size_t>(event)]) handler(EventArgs{});
  }
  if (Exists()) UpdateWindow(hwnd_);
  // True means that the native window was made; a handler may already have destroyed it again.
  return true;
}

int Window::Scale(int value) const { return ScaleForDpi(value, dpi_); }

void Window::PlaceAtScale() {
  const int width = Scale(data_.width), height = Scale(data_.height);
  int left = data_.left, top = data_.top;
  // Only the size is scaled; the template's left and top are used as they are unless the window is
  // centred. A scaled width of 1200 on a 1920-pixel primary screen gives left (1920 - 1200) / 2 =
  // 360.
  if (data_.centred) {
    left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  }
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::OnDpiChanged(int dpi, const RECT& suggested) {
  // Set first because the units' OnDpiChanged scales through this value. Each control then gets
  // its font before its layout. Units without a native window are passed over, including those not
  // yet created if the DPI changes while Create is running.
  dpi_ = dpi;
  GdiObject font(CreateMessageFont(dpi_));
  for (auto& unit : units_) {
    if (!unit->Handle()) continue;
    if (font) SendMessageA(unit->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    unit->OnDpiChanged();
  }
  // The controls have let go of the old font, which goes now.
  if (font) font_ = std::move(font);
  // SetWindowPos sends WM_SIZE before it returns. The flag silences that one, so Resized is raised
  // once below, even when the suggested size equals the current one.
  rescaling_ = true;
  SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  rescaling_ = false;
  if (created_ && Exists() && !IsIconic(hwnd_)) RaiseResized();
  if (Exists()) InvalidateRect(hwnd_, nullptr, TRUE);
}

void Window::RaiseResized() {
  if (EventHandler handler = bindings_.window[static_cast<std::size_t>(Event::Resized)]) handler(EventArgs{});
}

void Window::Destroy() {
  // DestroyWindow delivers WM_NCDESTROY before it returns, so hwnd_ is null afterwards and a
  // second call does nothing.
  if (Exists()) DestroyWindow(hwnd_);
}

namespace {
RECT OuterRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return r;
}
RECT ClientRectOf(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}
}  // namespace

int Window::Left() const { return OuterRect(hwnd_).left; }
int Window::Top() const { return OuterRect(hwnd_).top; }
int Window::Width() const {
  RECT r = OuterRect(hwnd_);
  return r.right - r.left;
}
int Window::Height() const {
  RECT r = OuterRect(hwnd_);
  return r.bottom - r.top;
}
GbkText Window::Caption() const { return NativeWindowText(hwnd_); }
void Window::SetCaption(const GbkText& caption) { SetWindowTextA(hwnd_, caption.c_str()); }
// A client rectangle starts at (0, 0), so its right and bottom edges are the width and height.
int Window::ClientWidth() const { return ClientRectOf(hwnd_).right; }
int Window::ClientHeight() const { return ClientRectOf(hwnd_).bottom; }

// Names are compared byte by byte and the first match wins, so a later unit with the same name
// cannot be reached this way.
Unit* Window::FindUnit(const GbkText& name) const {
  for (const auto& unit : units_) {
    if (unit->Name() == name) return unit.get();
  }
  return nullptr;
}

void Window::MissingUnit(const GbkText& name) const { RuntimeError("窗口 " + name_ + " 中没有这个组件: " + name); }

Menu* Window::FindMenu(const GbkText& name) {
  for (Menu& menu : menus_) {
    if (menu.Name() == name) return &menu;
  }
  return nullptr;
}

Menu& Window::MenuNamed(const GbkText& name) {
  if (Menu* menu = FindMenu(name)) return *menu;
  // This function has no reference to return here, so it relies on RuntimeError not coming back.
  RuntimeError("窗口 " + name_ + " 中没有这个菜单: " + name);
}

MenuItem& Window::MenuItemCaptioned(const GbkText& caption) {
  for (Menu& menu : menus_) {
    for (MenuItem& item : menu.Items()) {
      if (item.Caption() == caption) return item;
    }
  }
  RuntimeError("窗口 " + name_ + " 中没有这个菜单项: " + caption);
}

void Window::PostMenuCommand(UINT commandId) { PostMessageA(hwnd_, kMenuCommandMessage, commandId, 0); }

Unit* Window::UnitForChild(HWND child) const {
  for (const auto& unit : units_) {
    // Without the test for a handle, a null child would match a unit that has no native window.
    if (unit->Handle() && unit->Handle() == child) return unit.get();
  }
  return nullptr;
}

LRESULT CALLBACK Window::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    // Stored before CreateWindowEx returns, because OnMessage already needs the handle for the
    // messages sent during creation.
    self->hwnd_ = hwnd;
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // Some messages come before WM_NCCREATE, when no object is attached yet.
  if (!self) return DefWindowProcA(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // This is the window's last message. Both links are cut before the notification, so whatever
    // it runs finds Exists() false.
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    NotifyWindowGone();
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  return self->OnMessage(message, wParam, lParam);
}

LRESULT Window::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  switch (message) {
    case WM_COMMAND:
      // lParam holds the control's handle; it is zero for menu and accelerator commands, which get
      // the default handling.
      if (lParam) {
        if (Unit* unit = UnitForChild(reinterpret_cast<HWND>(lParam))) {
          if (unit->OnCommand(LOWORD(wParam), HIWORD(wParam), result)) return result;
        }
      }
      break;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (Unit* unit = UnitForChild(header->hwndFrom)) {
        if (unit->OnNotify(header, result)) return result;
      } else {
        // Tooltips and other helper windows notify on behalf of a control.
        for (auto& candidate : units_) {
          // Each unit is offered the notification until one accepts it, so an OnNotify override
          // must check the header itself before claiming it.
          if (candidate->OnNotify(header, result)) return result;
        }
      }
      break;
    }
    case WM_TIMER:
      for (auto& unit : units_) {
        // A timer message names no unit, only an id; the unit that recognises the id ends the
        // search.
        if (unit->OnTimer(wParam)) return 0;
      }
      break;
    case kMenuCommandMessage:
      for (Menu& menu : menus_) {
        for (MenuItem& item : menu.Items()) {
          if (item.CommandId() == wParam) {
            item.FireSelected();
            // Returning at once keeps the loops from going on through the menus after the handler
            // has run. An id that matches no item is ignored.
            return 0;
          }
        }
      }
      return 0;
    case WM_SIZE:
      if (created_ && !rescaling_ && wParam != SIZE_MINIMIZED) RaiseResized();
      break;
    case WM_DPICHANGED:
      // The DPI comes with the message, not from a query: the window follows what it was told.
      if (HIWORD(wParam) == 0 || !lParam) break;
      OnDpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_MOVE:
      if (created_) {
        if (EventHandler handler = bindings_.window[static_cast<std::size_t>(Event::Moved)]) handler(EventArgs{});
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd_, message, wParam, lParam);
}

HWND GetWindowHandle(const Window& window) { return window.Handle(); }
int GetClientWidth(const Window& window) { return window.ClientWidth(); }
int GetClientHeight(const Window& window) { return window.ClientHeight(); }

}  // namespace platform
