#pragma once
// Starts the program's main window in the test process as the program entry does (template,
// globals, window) and takes it down again afterwards.
#include <gtest/gtest.h>

#include <string>

namespace testing_support {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Starts the program entry's steps up to the loaded window; false when the window did not appear.
bool StartProgramWindow();
void EndProgramWindow();

// The built program beside the test suites.
std::string ProgramPath();

}  // namespace testing_support
