/*
 * Brings the program up in a fixed order: the template, the globals, the window whose handlers may
 * need them, then the message loop.
 */
#include "app/main_window/program_entry.h"

#include "app/main_window/main_window.h"
#include "app/shared/globals.h"
#include "platform/application.h"

void StartProgram() {
  platform::InitProgramEntry({&MainWindowData()});
  InitGlobals();
  platform::RegisterExitRoutine(FreeGlobals);
  platform::LoadStartupWindow(kMainWindowName);
}

int ProgramEntry() {
  StartProgram();
  platform::RunMessageLoop();
  return 0;
}
