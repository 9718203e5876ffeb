#pragma once
// Window classes of this module, and the procedure of a class whose every window belongs to one
// object.
#include <windows.h>

namespace platform {

struct WindowClassData {
  const char* name;
  WNDPROC proc;
  UINT style = CS_DBLCLKS;
  HBRUSH background = nullptr;
  HICON icon = nullptr;
  HCURSOR cursor = LoadCursor(nullptr, IDC_ARROW);
};

// Registers the class with this module the first time; later calls find it and change nothing.
void RegisterWindowClass(const WindowClassData& data);

// The procedure of a class whose windows each belong to the Owner given to CreateWindowEx as its
// creation parameter. The owner is stored with the window at WM_NCCREATE and forgotten after
// WM_NCDESTROY; every message from the one to the other, both included, goes to
// Owner::OnMessage(hwnd, message, wParam, lParam). Earlier messages get the default handling.
// An owner that keeps OnMessage private befriends this struct.
template <typename Owner>
struct OwnedWindowProc {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
    if (!owner) return DefWindowProcA(hwnd, message, wParam, lParam);
    return owner->OnMessage(hwnd, message, wParam, lParam);
  }
};

}  // namespace platform
