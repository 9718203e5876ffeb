#pragma once
// Calls that wait for a window's own thread (they send it messages), made so that a window whose
// program has stopped answering cannot hold the program up.
#include <windows.h>

#include <functional>
#include <vector>

// True when the window exists and belongs to a thread other than the caller's.
bool BelongsToOtherThread(HWND window);
// Makes the call on a short-lived thread of its own that nobody waits for; the call lands when the
// window's thread answers. The call must own copies of what it uses and touch no program state.
// Made here when no thread can be had.
void RunDetached(std::function<void()> call);
// Makes the call here when every window belongs to this thread (or is none), else detached.
void RunWithoutWaitingFor(const std::vector<HWND>& windows, std::function<void()> call);
inline void RunWithoutWaitingFor(HWND window, std::function<void()> call) {
  RunWithoutWaitingFor(std::vector<HWND>{window}, std::move(call));
}
