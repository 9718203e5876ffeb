/*
 * Hands ProgramEntry to the platform's runner and returns the runner's answer.
 */
#include <windows.h>

#include "app/main_window/program_entry.h"
#include "platform/application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return platform::RunApplication(ProgramEntry); }
