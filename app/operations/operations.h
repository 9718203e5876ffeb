#pragma once
// Every operation on the target window, and the menu handlers that choose one.
#include "platform/window_data.h"

enum WindowCommand {
  CmdBringToTop = 1,
  CmdToggleVisible = 2,
  CmdToggleDisabled = 3,
  CmdToggleTranslucent = 4,
  CmdRefreshTree = 5,
  CmdMarkPosition = 6,
  CmdSwitchTo = 8,
  CmdScreenshotToFile = 9,
  CmdScreenshotToClipboard = 10,
  CmdEnableAllChildren = 11,
  CmdShowAllChildren = 12,
  CmdPluginTest = 13,
};

bool RunWindowCommand(int code);

void OnMenuWindowOnTop(const platform::EventArgs& = {});
void OnMenuWindowVisible(const platform::EventArgs& = {});
void OnMenuWindowDisabled(const platform::EventArgs& = {});
void OnMenuWindowTranslucent(const platform::EventArgs& = {});
void OnMenuRefreshTree(const platform::EventArgs& = {});
void OnMenuMarkPosition(const platform::EventArgs& = {});
void OnMenuSwitchToWindow(const platform::EventArgs& = {});
void OnMenuScreenshotSave(const platform::EventArgs& = {});
void OnMenuScreenshotCopy(const platform::EventArgs& = {});
void OnMenuEnableAllButtons(const platform::EventArgs& = {});
void OnMenuShowAllControls(const platform::EventArgs& = {});
void OnMenuSendMessageTest(const platform::EventArgs& = {});
