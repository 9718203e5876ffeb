#include "app/operations/operations.h"

#include "app/plugin/plugin.h"
#include "app/window_tree/window_tree.h"

bool RunWindowCommand(int code) {
  if (code == CmdRefreshTree) RefreshWindowTree();
  if (code == CmdPluginTest) return RunMessagePluginTest();
  return true;
}

void OnMenuWindowOnTop(const platform::EventArgs&) {}
void OnMenuWindowVisible(const platform::EventArgs&) {}
void OnMenuWindowDisabled(const platform::EventArgs&) {}
void OnMenuWindowTranslucent(const platform::EventArgs&) {}
void OnMenuRefreshTree(const platform::EventArgs&) {}
void OnMenuMarkPosition(const platform::EventArgs&) {}
void OnMenuSwitchToWindow(const platform::EventArgs&) {}
void OnMenuScreenshotSave(const platform::EventArgs&) {}
void OnMenuScreenshotCopy(const platform::EventArgs&) {}
void OnMenuEnableAllButtons(const platform::EventArgs&) {}
void OnMenuShowAllControls(const platform::EventArgs&) {}
void OnMenuSendMessageTest(const platform::EventArgs&) {}
