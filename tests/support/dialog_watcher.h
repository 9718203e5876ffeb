#pragma once
// Modal loops (message boxes, common dialogs, pop-up menus) block the test's thread, so a helper
// thread waits for the modal window and acts on it: reads it, presses a button, types a name.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace testing_support {

class DialogWatcher {
 public:
  // Waits (up to the limit) for a visible top-level window of the class in the process, then runs
  // the action with it on the helper thread.
  DialogWatcher(const char* className, std::function<void(HWND)> action, DWORD processId = GetCurrentProcessId(),
                int limitMilliseconds = 10000);
  ~DialogWatcher();
  DialogWatcher(const DialogWatcher&) = delete;
  DialogWatcher& operator=(const DialogWatcher&) = delete;
  // True once the window appeared and the action ran.
  bool Fired() const { return fired_; }
  // Waits for the helper thread to finish.
  void Join();

 private:
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

std::string WindowTextOf(HWND hwnd);
// The texts of a dialog's static children joined by "\n": the content of a message box.
std::string DialogStaticTexts(HWND dialog);
// Whether the dialog shows the system's error icon, as a message box with MB_ICONERROR does.
bool ShowsErrorIcon(HWND dialog);
// Presses the dialog's button with this id (IDOK, IDCANCEL ...).
void PressDialogButton(HWND dialog, int id);

}  // namespace testing_support
