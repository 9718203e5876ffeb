#pragma once
// The main window's controls and menus by their designer names, for every routine that works on them.
#include <chrono>

#include "platform/advanced_table.h"
#include "platform/menu.h"
#include "platform/picture_box.h"
#include "platform/simple_controls.h"
#include "platform/timer.h"
#include "platform/toolbar.h"
#include "platform/tree_box.h"
#include "platform/window.h"

constexpr const char* kMainWindowName = "MainWindow";

platform::Window& MainWindow();
platform::PicBox& 图片框1();
platform::Timer& 时钟1();
platform::ToolBar& 工具条1();
platform::Label& 标签1();
platform::EditBox& 编辑框1();
platform::Button& 按钮_查找();
platform::AdvancedTable& 高级表格1();
platform::TreeBox& 树型框1();
platform::Menu& 菜单属性();
platform::Menu& 菜单窗口数();
platform::Menu& 其他();
// A menu item of the main window, known by its caption.
platform::MenuItem& MenuItemCaptioned(const char* caption);

// A 96-DPI layout number at the main window's DPI (at the screen's while the window is not there).
int Scaled(int value);

// Lets pending mouse-button and keyboard input through; one GetInputState call when there is none.
void PumpPendingInput();

// PumpPendingInput for long work that polls it often: at the first poll, then once a few
// milliseconds have passed since the last pump. Each GetInputState is a round trip to the system,
// as costly as a look at one more window.
class InputPoll {
 public:
  static constexpr std::chrono::milliseconds kInterval{4};
  void Poll();

 private:
  std::chrono::steady_clock::time_point next_{};
};
