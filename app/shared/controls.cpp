#include "app/shared/controls.h"

#include "platform/application.h"

platform::Window& MainWindow() { return platform::WindowNamed(kMainWindowName); }
platform::PicBox& 图片框1() { return MainWindow().UnitNamed<platform::PicBox>("图片框1"); }
platform::Timer& 时钟1() { return MainWindow().UnitNamed<platform::Timer>("时钟1"); }
platform::ToolBar& 工具条1() { return MainWindow().UnitNamed<platform::ToolBar>("工具条1"); }
platform::Label& 标签1() { return MainWindow().UnitNamed<platform::Label>("标签1"); }
platform::EditBox& 编辑框1() { return MainWindow().UnitNamed<platform::EditBox>("编辑框1"); }
platform::Button& 按钮_查找() { return MainWindow().UnitNamed<platform::Button>("按钮_查找"); }
platform::AdvancedTable& 高级表格1() { return MainWindow().UnitNamed<platform::AdvancedTable>("高级表格1"); }
platform::TreeBox& 树型框1() { return MainWindow().UnitNamed<platform::TreeBox>("树型框1"); }
platform::Menu& 菜单属性() { return MainWindow().MenuNamed("菜单属性"); }
platform::Menu& 菜单窗口数() { return MainWindow().MenuNamed("菜单窗口数"); }
platform::Menu& 其他() { return MainWindow().MenuNamed("其他"); }
platform::MenuItem& MenuItemCaptioned(const char* caption) { return MainWindow().MenuItemCaptioned(caption); }

// Looks the window up through a pointer that may be null, so it also works before the window
// exists or after it has gone. At 192 DPI a value of 10 becomes 20.
int Scaled(int value) {
  const platform::Window* window = platform::FindWindowNamed(kMainWindowName);
  return platform::ScaleForDpi(value, window && window->Exists() ? window->Dpi() : platform::WindowDpi(nullptr));
}

// Handlers can run inside this call, so callers must read shared state such as finderDragging
// again afterwards.
void PumpPendingInput() {
  if (GetInputState()) platform::ProcessPendingEvents();
}

void InputPoll::Poll() {
  if (std::chrono::steady_clock::now() < next_) return;
  PumpPendingInput();
  next_ = std::chrono::steady_clock::now() + kInterval;
}
