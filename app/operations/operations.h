#pragma once
// Every operation on the target window, and the menu handlers that choose one.
#include <windows.h>

#include <cstdint>

#include "platform/types.h"
#include "platform/window_data.h"

// The operation codes, by the menu whose items pass them; 7 is not assigned.
enum WindowCommand {
  // 菜单属性
  CmdBringToTop = 1, CmdToggleVisible = 2, CmdToggleDisabled = 3, CmdToggleTranslucent = 4,
  // 菜单窗口数
  CmdRefreshTree = 5, CmdMarkPosition = 6, CmdSwitchTo = 8, CmdPluginTest = 13,
  // 其他
  CmdScreenshotToFile = 9, CmdScreenshotToClipboard = 10, CmdEnableAllChildren = 11, CmdShowAllChildren = 12,
};

// The window in the handle row of the property table; 0 for an empty or non-numeric cell.
int ReadTargetHandle();

// Carries out one operation on the target; false only when the plug-in could not be used. A code
// without an operation does nothing.
bool RunWindowCommand(int code);

// Raises the window to the top of the Z order as BringWindowToTop does; the window's thread carries
// it out, so the call does not wait for it. Answers whether the request was taken.
int BringTargetToTop(int window);
int ShowTargetAsync(int window, int showCommand);
// EnableWindow: waits for the window's thread.
int EnableTarget(int window, bool enable);
bool IsWindowMinimized(int window);
// Layered with an opacity below full; read without waiting for the window's thread.
bool IsTargetTranslucent(int window);

// Makes the window layered with the given opacity. A colour key of 0 means none; click-through also
// lets the mouse pass to the windows beneath. Waits for the window's thread.
void SetWindowTranslucency(int window, std::uint8_t alpha, int colourKey = 0, bool clickThrough = false);
// The extended style SetWindowTranslucency gives a window that has the current one: the window's
// own extended styles stay.
LONG TranslucentExStyle(LONG current, bool clickThrough);
// The SetLayeredWindowAttributes flags for an opacity and a colour key.
DWORD LayeredWindowFlags(std::uint8_t alpha, int colourKey);

// Restores and activates the window, then puts it into or out of the topmost band. Waits for the
// window's thread.
void SwitchToWindow(int window, bool topmost = false);
// SwitchToWindow out of the topmost band, on a thread of its own when the window is another thread's.
void SwitchWithoutWaiting(int window);

// Asks for a file name and saves a capture of the window there: PNG data for a name ending in
// ".png", BMP data for any other. A failed capture writes nothing; a failed save leaves the file as
// it was and says why in a message box.
void SaveWindowScreenshot(int window);
// Puts a capture of the window on the clipboard as a bitmap.
void CopyWindowScreenshot(int window);
// Whether the name ends in ".png", in any letter case.
bool IsPngFileName(const platform::GbkText& path);

// The menu items' Selected handlers, by menu: each passes its code to RunWindowCommand.
// 菜单属性
void OnMenuWindowOnTop(const platform::EventArgs& = {});
void OnMenuWindowVisible(const platform::EventArgs& = {});
void OnMenuWindowDisabled(const platform::EventArgs& = {});
void OnMenuWindowTranslucent(const platform::EventArgs& = {});
// 菜单窗口数; 刷新窗口数 also selects the item at the same position of the new tree again.
void OnMenuRefreshTree(const platform::EventArgs& = {});
void OnMenuMarkPosition(const platform::EventArgs& = {});
void OnMenuSwitchToWindow(const platform::EventArgs& = {});
void OnMenuSendMessageTest(const platform::EventArgs& = {});
// 其他
void OnMenuScreenshotSave(const platform::EventArgs& = {});
void OnMenuScreenshotCopy(const platform::EventArgs& = {});
void OnMenuEnableAllButtons(const platform::EventArgs& = {});
void OnMenuShowAllControls(const platform::EventArgs& = {});
