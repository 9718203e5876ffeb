#pragma once
// The property table: fifteen facts about one window, and the window queries other parts reuse.
#include <windows.h>

#include "platform/types.h"

struct WindowBounds {
  int left, top, width, height;
};
struct CursorPoint {
  int x, y;
};

// The 16 names of column 0, row 0 (the header) included.
platform::TextArray PropertyNames();

void FillPropertyTable(int window);
platform::GbkText GetWindowClassName(int window);
platform::GbkText GetWindowCaption(int window);
platform::GbkText GetControlTypeName(const platform::GbkText& className, int window);
platform::GbkText GetWindowProcessPath(int window);
WindowBounds GetWindowBounds(int window);
CursorPoint GetCursorPoint();
CursorPoint GetCursorOffsetInWindow(int window);
int GetParentHandle(int window);
int GetRootOwnerHandle(int window);
int GetControlId(int window);
int GetWindowThreadId(int window);
int GetWindowProcessId(int window);

// Window handles travel as int32; Win32 takes them back as HWND.
inline HWND AsHwnd(int window) { return reinterpret_cast<HWND>(static_cast<INT_PTR>(window)); }
inline int AsHandle(HWND window) { return static_cast<int>(reinterpret_cast<INT_PTR>(window)); }
