#pragma once
// The caller's line for a test helper that checks something. Such a helper takes a CalledFrom as
// its last parameter and leaves it to its default: the compiler fills in the file and line of the
// call, and every failure of a check inside the helper names that line of the test.
#include <gtest/gtest.h>

namespace testing_support {

class CalledFrom {
 public:
  CalledFrom(const char* file = __builtin_FILE(), int line = __builtin_LINE()) : trace_(file, line, "called here") {}
  CalledFrom(const CalledFrom&) = delete;
  CalledFrom& operator=(const CalledFrom&) = delete;

 private:
  // Lives as long as the call: a parameter goes at the end of the expression that holds the call.
  ::testing::ScopedTrace trace_;
};

}  // namespace testing_support
