#pragma once
// Reads of one window's facts that the table, the tree, the probe and the operations share.
#include <windows.h>

#include "platform/types.h"

struct WindowBounds {
  int left, top, width, height;
};
struct CursorPoint {
  int x, y;
};

// Window handles travel as int32; Win32 takes them back as HWND.
inline HWND AsHwnd(int window) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(window)); }
inline int AsHandle(HWND window) { return static_cast<int>(reinterpret_cast<INT_PTR>(window)); }

platform::GbkText GetWindowClassName(int window);
// The window's whole text, as GetWindowTextA gives it.
platform::GbkText GetWindowCaption(int window);
// The window's own WS_VISIBLE bit; IsWindowVisible also asks every parent.
bool HasVisibleStyle(HWND window);
// The full path of the executable of the window's process, "" when it cannot be read. Lets
// pending input through.
platform::GbkText GetWindowProcessPath(int window);
WindowBounds GetWindowBounds(int window);
CursorPoint GetCursorPoint();
int GetParentHandle(int window);
int GetRootOwnerHandle(int window);
int GetControlId(int window);
int GetWindowThreadId(int window);
int GetWindowProcessId(int window);
