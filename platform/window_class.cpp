/*
 * Copies the caller's description into a native class structure; the name alone decides, so
 * another procedure or style under a registered name has no effect.
 */
#include "platform/window_class.h"

namespace platform {

void RegisterWindowClass(const WindowClassData& data) {
  const HINSTANCE module = GetModuleHandleA(nullptr);
  WNDCLASSA wc{};
  if (GetClassInfoA(module, data.name, &wc)) return;
  wc.style = data.style;
  wc.lpfnWndProc = data.proc;
  wc.hInstance = module;
  wc.hIcon = data.icon;
  wc.hCursor = data.cursor;
  wc.hbrBackground = data.background;
  wc.lpszClassName = data.name;
  RegisterClassA(&wc);
}

}  // namespace platform
