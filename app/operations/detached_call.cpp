/*
 * Makes a call in place, or on a new thread when one of its target windows belongs to another
 * thread. Ownership of the call passes to RunOwnedCall, which deletes it afterwards.
 */
#include "app/operations/detached_call.h"

#include <memory>

#include "platform/handles.h"

namespace {

DWORD WINAPI RunOwnedCall(void* parameter) {
  std::unique_ptr<std::function<void()>> call(static_cast<std::function<void()>*>(parameter));
  (*call)();
  return 0;
}

}  // namespace

bool BelongsToOtherThread(HWND window) {
  const DWORD thread = GetWindowThreadProcessId(window, nullptr);
  // The thread id is 0 for a handle that is no window, so such a call stays here.
  return thread != 0 && thread != GetCurrentThreadId();
}

void RunDetached(std::function<void()> call) {
  auto owned = std::make_unique<std::function<void()>>(std::move(call));
  // The handle goes at once: the thread ends on its own when the call returns.
  platform::KernelHandle thread(CreateThread(nullptr, 0, RunOwnedCall, owned.get(), 0, nullptr));
  if (thread) {
    // Given up only once the thread exists; otherwise the call is still owned and runs below.
    owned.release();
    return;
  }
  (*owned)();
}

void RunWithoutWaitingFor(const std::vector<HWND>& windows, std::function<void()> call) {
  for (HWND window : windows) {
    if (BelongsToOtherThread(window)) {
      RunDetached(std::move(call));
      return;
    }
  }
  call();
}
