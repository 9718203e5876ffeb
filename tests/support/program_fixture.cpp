#include "tests/support/program_fixture.h"

#include "app/main_window/globals.h"
#include "app/main_window/main_window.h"
#include "platform/application.h"
#include "tests/support/win_test.h"

namespace testing_support {

bool StartProgramWindow() {
  platform::InitProgramEntry({&MainWindowData()});
  InitGlobals();
  platform::LoadStartupWindow(kMainWindowName);
  PumpFor(50);
  return MainWindow().Exists();
}

void EndProgramWindow() {
  if (platform::Window* window = platform::FindWindowNamed(kMainWindowName)) window->Destroy();
  PumpFor(20);
  FreeGlobals();
  finderDragging = 0;
  pluginWindow = 0;
  searchStart = 0;
}

void ProgramFixture::SetUp() { ASSERT_TRUE(StartProgramWindow()); }
void ProgramFixture::TearDown() { EndProgramWindow(); }

std::string ProgramPath() { return TestDirectory() + "\\..\\Ozmerith.exe"; }

}  // namespace testing_support
