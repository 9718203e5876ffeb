#pragma once
// Runs one case of the running test program in a child process, for behaviour that ends the
// process (the runtime's error box). The case is written DISABLED_ so that only its parent starts it,
// and it acts only when ChildCaseRequested() says the parent asked for it.
#include <windows.h>

#include <memory>
#include <string>

#include "tests/support/win_test.h"

namespace testing_support {

// Starts "<this program> --gtest_filter=<suite.name>" with the case enabled and the request set.
class ChildCase {
 public:
  explicit ChildCase(const std::string& fullName);
  ChildProcess& Process() { return *process_; }

 private:
  std::unique_ptr<ChildProcess> process_;
};

// True in the child that a ChildCase started for the case now running.
bool ChildCaseRequested();

// What the parent read from a message box of another process before pressing its OK button.
struct ForeignBox {
  bool seen = false;
  std::string title;
  std::string text;
};

// Waits for a message box of the process, reads it and presses OK; then waits for the process to
// end and answers its exit code (STILL_ACTIVE when it did not end).
DWORD ReadBoxAndWaitForExit(ChildProcess& child, ForeignBox& box, int limitMilliseconds = 20000);

}  // namespace testing_support
