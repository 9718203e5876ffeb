#pragma once
// Starts the program's main window in the test process as the program entry does (template,
// globals, window) and takes it down again afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "platform/types.h"

namespace testing_support {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

// Starts the program entry's steps up to the loaded window; false when the window did not appear.
bool StartProgramWindow();
void EndProgramWindow();

// Sends the main window the message of a move to a monitor of the DPI, with the rectangle the
// system would suggest: the same top-left corner and the window data's size at that scale.
void ChangeMainWindowDpi(int dpi);

// The handle of a tree item, read from its text as the program reads it.
int TreeItemHandle(int index);
// The index of the window's item in the tree as it stands, -1 when it has none.
int TreeIndexOf(HWND window);
// The value (column 1) of a row of the property table.
platform::GbkText TableValue(int row);

// The built program beside the test suites.
std::string ProgramPath();

}  // namespace testing_support
