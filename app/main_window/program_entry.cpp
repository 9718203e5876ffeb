#include "app/main_window/program_entry.h"

#include "app/main_window/main_window.h"
#include "app/shared/globals.h"
#include "platform/application.h"

int ProgramEntry() {
  platform::InitProgramEntry({&MainWindowData()});
  InitGlobals();
  platform::RegisterExitRoutine(FreeGlobals);
  platform::LoadStartupWindow(kMainWindowName);
  platform::RunMessageLoop();
  return 0;
}
