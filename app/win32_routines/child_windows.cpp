/*
 * Collects a window's descendants through EnumChildWindows, which runs the callback for each
 * before it returns. Matches gather in the global childWindowList, and the caller's list is
 * replaced only after the walk succeeds. Because that collection is shared, two walks must not
 * overlap.
 */
#include "app/win32_routines/child_windows.h"

#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "platform/text.h"

int EnumerateChildWindows(int parent, platform::IntArray& list, const platform::GbkText& filter) {
  platform::IntArray().swap(childWindowList);
  // This text must outlive the enumeration, since lParam carries only its address.
  platform::GbkText used = platform::TextLength(platform::TrimSpaces(filter)) > 0 ? filter : platform::GbkText();
  if (EnumChildWindows(AsHwnd(parent), EnumChildProc, reinterpret_cast<LPARAM>(used.c_str()))) {
    list = childWindowList;
    platform::IntArray().swap(childWindowList);
  }
  return static_cast<int>(list.size());
}

BOOL CALLBACK EnumChildProc(HWND window, LPARAM lParam) {
  platform::GbkText filterCopy = reinterpret_cast<const char*>(lParam);
  return CollectChildWindow(AsHandle(window), filterCopy) ? TRUE : FALSE;
}

bool CollectChildWindow(int window, const platform::GbkText& filter) {
  platform::GbkText cls = GetWindowClassName(window);
  if (platform::TextLength(filter) > 0) {
    if (platform::ToLowerCase(filter) == platform::ToLowerCase(cls)) childWindowList.push_back(window);
  } else {
    childWindowList.push_back(window);
  }
  return true;
}
