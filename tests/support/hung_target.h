#pragma once
// hung_target.exe, a program whose window stops answering messages, started by the test.
#include <windows.h>

#include <memory>
#include <string>

#include "platform/handles.h"
#include "tests/support/called_from.h"
#include "tests/support/win_test.h"

namespace testing_support {

// Stopped once made, until Wake (or until it gives up after 20 s).
class HungTarget {
 public:
  explicit HungTarget(bool minimised, CalledFrom = {});
  HWND window() const { return window_; }
  // Stopped, and not woken since.
  bool Hung() const;
  void Wake();

 private:
  platform::KernelHandle hung_, wake_, awake_;
  std::unique_ptr<ChildProcess> process_;
  HWND window_ = nullptr;
};

}  // namespace testing_support
