#pragma once
// The application object: start-up, the loaded windows, the message loop and the exit routines.
#include <windows.h>

#include "platform/types.h"
#include "platform/window.h"
#include "platform/window_data.h"

namespace platform {

using ProgramEntryFunction = int (*)();
using ExitRoutine = void (*)();

// Starts the runtime (records the program's directory, initialises OLE and the common controls on
// this thread), calls the program entry, runs the exit routines and answers the entry's result.
int RunApplication(ProgramEntryFunction entry);

// The runtime's own start-up for one program: takes the window templates and turns their event
// bindings into handler addresses. An unknown handler name is a runtime error.
void InitProgramEntry(const std::vector<const WindowData*>& templates);
void RegisterExitRoutine(ExitRoutine routine);
// Runs the registered exit routines once each, most recent first.
void RunExitRoutines();

// Creates the named window of the templates (replacing an earlier one of that name) and raises its
// Created, Moved and Resized events before returning.
Window& LoadStartupWindow(const GbkText& name);
// A window loaded before; a name never loaded is a runtime error.
Window& WindowNamed(const GbkText& name);
Window* FindWindowNamed(const GbkText& name);

// Dispatches messages until no window of the program is left (or a quit message arrives).
void RunMessageLoop();
// Dispatches every waiting message, running the program's handlers, and returns when the queue is
// empty or a quit message is next.
void ProcessPendingEvents();
// How one message is dispatched by the loop and by ProcessPendingEvents (dialog keys included).
void DispatchOneMessage(MSG& message);

// The program file's directory, without a trailing backslash.
GbkText GetRunDirectory();

// The runtime's error box: shows the message with an error icon, then ends the program.
[[noreturn]] void RuntimeError(const GbkText& message);

}  // namespace platform
