#pragma once
// Commands that reach the system: mouse capture, message box, beep, clipboard text, programs.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace platform {

void CaptureMouse(HWND window);
void ReleaseMouse();

constexpr const char* kDefaultMessageBoxTitle = "信息：";
// A task-modal message box; answers the button pressed.
int ShowMessageBox(const GbkText& content, UINT flags, std::optional<GbkText> title = std::nullopt,
                   HWND owner = nullptr);

// The system's own words for an error code, in the ANSI code page, without the line break they end
// in; the code in decimal when the system has none.
GbkText SystemErrorText(std::uint32_t code);

// MessageBeep(0).
void PlayBeep();
// How many beeps PlayBeep has played in this process, so that they can be counted.
int BeepsPlayed();

// Empties the clipboard and places the text as CF_TEXT; false when the clipboard cannot be opened.
bool SetClipboardText(const GbkText& text);

// Starts a command line with the given show mode (omitted: a normal window). With waitForEnd the
// call returns when the process has ended; otherwise once it is idle for input or 1,000 ms have
// passed. Both handles are closed. False when the program cannot be started.
bool RunProgram(const GbkText& commandLine, bool waitForEnd = false, std::optional<int> showMode = std::nullopt);

}  // namespace platform
