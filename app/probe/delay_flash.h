#pragma once
// Waiting without freezing the window, and short-lived frames drawn around any window on screen.
// Every wait dispatches the program's pending messages, so handlers run nested inside it.
#include <windows.h>

#include <cstdint>
#include <optional>

#include "platform/types.h"

// Unit codes: 0 milliseconds, 1 seconds, 2 minutes, 3 hours; any other code counts as milliseconds.
void DelayWithUnit(int amount, int unit = 0);
void DelayMilliseconds(int milliseconds);

// The relative due time of a delay in 100 ns units, as SetWaitableTimer takes it (negative for a
// positive amount); saturates at the int64 range.
std::int64_t DelayDueTime(int amount, int unit);
// Waits until the due time while dispatching input, without a waitable timer: the delay's way when
// none can be created or set. A due time of 0 or above has passed already.
void DelayWithoutTimer(std::int64_t dueTime);

// Draws a not-XOR frame around the window's outer rectangle on the desktop window's device context;
// with erase, draws it again after 100 ms so that the screen is as before. Width omitted or 0 gives
// 3 pixels at 96 DPI, scaled to the main window's DPI; colour omitted gives red (255).
void FlashWindowFrame(int window, std::optional<int> width = std::nullopt, std::optional<int> colour = std::nullopt,
                      bool erase = false);
// The finder's flash on every probe tick; the same drawing as FlashWindowFrame.
void FlashProbeFrame(int window, std::optional<int> width = std::nullopt, std::optional<int> colour = std::nullopt,
                     bool erase = false);
// The rectangle a flash draws: the window's outer rectangle (all zero for a handle that is not a
// window), with a negative left or top moved to 0.
RECT FrameRectangle(int window);

// Blinks the window's frame five times (100 ms on, 100 ms off), then refreshes the desktop settings.
void MarkWindowPosition(int window);
void RefreshDesktopSettings();
// The command line that refreshes the desktop settings, with RunDll32.exe from the given system
// folder; empty when the folder is unknown.
platform::GbkText DesktopSettingsCommandLine(const platform::GbkText& systemFolder);
