#include "app/main_window/toolbar_menus.h"

#include <windows.h>
#include <shellapi.h>

#include "app/main_window/main_window.h"
#include "app/operations/operations.h"
#include "app/probe/delay_flash.h"
#include "app/win32_routines/window_queries.h"

namespace {

constexpr const char* kMakerHost = PROBE_MAKER_HOST;
constexpr int kMenuOffsetY = 23;  // offsets at 96 DPI
constexpr int kDesktopItem = 0;
constexpr int kMarkButton = 0;

// Sets the menu's item states from the target just before the menu opens.
using MenuPreparation = void (*)(int target);

void MarkTargetState(int target) {
  MenuItemCaptioned("窗口可视").SetChecked(IsTargetVisible(target));
  MenuItemCaptioned("窗口置顶").SetChecked(IsTargetTopmost(target));
  MenuItemCaptioned("窗口禁止").SetChecked(IsTargetDisabled(target));
  MenuItemCaptioned("窗口透明").SetChecked(IsTargetTranslucent(target));
}

void GreyShowAllOnDesktop(int) {
  // Decided by the tree's selection, not by the handle row.
  MenuItemCaptioned("显示所有控件").SetDisabled(树型框1().SelectedIndex() == kDesktopItem);
}

struct ToolbarMenu {
  int button;
  platform::Menu& (*menu)();
  int offsetX;
  MenuPreparation prepare;
};

constexpr ToolbarMenu kToolbarMenus[] = {
    {1, 菜单属性, 66, MarkTargetState},
    {2, 菜单窗口数, 146, nullptr},
    {3, 其他, 226, GreyShowAllOnDesktop},
};

}  // namespace

void OnToolbarButtonClick(const platform::EventArgs& args) { RunToolbarButton(args.index); }

// The point below the button that the event carries is not used: every menu opens at its own place.
void OnToolbarDropDown(const platform::EventArgs& args) { RunToolbarButton(args.index); }

int RunToolbarButton(int index) {
  const int target = ReadTargetHandle();
  // Read afresh for each pop-up, so the menus follow the window. The window's position is on the
  // screen and the toolbar's in the client area; their sum is taken as a screen point as it is.
  platform::Window& window = MainWindow();
  platform::ToolBar& toolbar = 工具条1();
  const int baseX = window.Left() + toolbar.Left();
  const int y = window.Top() + toolbar.Top() + toolbar.Height() + Scaled(kMenuOffsetY);
  if (index == kMarkButton) {
    if (target != 0) MarkWindowPosition(target);
    return 0;
  }
  for (const ToolbarMenu& entry : kToolbarMenus) {
    if (entry.button != index) continue;
    if (entry.prepare) entry.prepare(target);
    platform::ShowPopupMenu(window, entry.menu(), baseX + Scaled(entry.offsetX), y);
  }
  return 0;
}

bool IsTargetVisible(int window) { return IsWindowVisible(AsHwnd(window)) != FALSE; }

bool IsTargetTopmost(int window) { return (GetWindowLongA(AsHwnd(window), GWL_EXSTYLE) & WS_EX_TOPMOST) == WS_EX_TOPMOST; }

bool IsTargetDisabled(int window) { return (IsWindowEnabled(AsHwnd(window)) & 1) == 0; }

void OpenUrl(const platform::GbkText& url) { ShellExecuteA(nullptr, "open", url.c_str(), "", "", SW_SHOWNORMAL); }

platform::GbkText MakerHomePage(const platform::GbkText& scheme) { return scheme + "://" + kMakerHost + "/"; }

void OnMenuMakerSite(const platform::EventArgs&) { OpenUrl(MakerHomePage("https")); }
void OnMenuMoreApps(const platform::EventArgs&) { OpenUrl(MakerHomePage("http")); }
