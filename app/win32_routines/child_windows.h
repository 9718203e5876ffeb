#pragma once
// Lists every descendant of a window, optionally only those of one window class.
#include <windows.h>

#include "platform/types.h"

// Fills list with the descendants in the order EnumChildWindows reports them and answers how many
// the list holds. A filter of blanks only counts as none; any other filter is compared whole, with
// A-Z folded. With no child window (or no window) the list stays as it was.
int EnumerateChildWindows(int parent, platform::IntArray& list, const platform::GbkText& filter = "");

// The enumeration callback: lParam is the address of the filter's zero-terminated text.
BOOL CALLBACK EnumChildProc(HWND window, LPARAM lParam);

// Appends the window to childWindowList when it passes the filter; always true.
bool CollectChildWindow(int window, const platform::GbkText& filter);
