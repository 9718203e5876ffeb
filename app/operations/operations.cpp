#include "app/operations/operations.h"

#include "app/operations/png_writer.h"
#include "app/plugin/plugin.h"
#include "app/probe/delay_flash.h"
#include "app/shared/controls.h"
#include "app/win32_routines/capture_clipboard.h"
#include "app/win32_routines/child_windows.h"
#include "app/win32_routines/folders_dialog.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "platform/files.h"
#include "platform/text.h"

namespace {

constexpr int kDesktopFolder = 3;
constexpr std::uint8_t kTranslucentAlpha = 125;
constexpr std::uint8_t kOpaqueAlpha = 255;

platform::MenuItem& OnTopMark() { return MenuItemCaptioned("窗口置顶"); }
platform::MenuItem& VisibleMark() { return MenuItemCaptioned("窗口可视"); }
platform::MenuItem& DisabledMark() { return MenuItemCaptioned("窗口禁止"); }
platform::MenuItem& TranslucentMark() { return MenuItemCaptioned("窗口透明"); }

void ToggleTranslucency(int window) {
  platform::MenuItem& mark = TranslucentMark();
  const bool translucent = mark.Checked();
  SetWindowTranslucency(window, translucent ? kOpaqueAlpha : kTranslucentAlpha);
  mark.SetChecked(!translucent);
}

template <typename Operation>
void ForEachChildWindow(int window, Operation operation) {
  // EnumChildWindows lists every top-level window for a parent of 0, as EnumWindows does.
  if (window == 0) return;
  platform::IntArray children;
  const int count = EnumerateChildWindows(window, children);
  for (int i = 1; i <= count; ++i) operation(children[static_cast<std::size_t>(i - 1)]);
}

}  // namespace

int ReadTargetHandle() { return platform::ToInt(platform::GridGetData(高级表格1(), 1, 1)); }

bool RunWindowCommand(int code) {
  const int h = ReadTargetHandle();
  switch (code) {
    case CmdBringToTop:
      OnTopMark().SetChecked(BringTargetToTop(h) != 0);
      break;
    case CmdToggleVisible:
      ShowTargetAsync(h, VisibleMark().Checked() ? SW_HIDE : SW_SHOWNORMAL);
      break;
    case CmdToggleDisabled:
      EnableTarget(h, DisabledMark().Checked());
      break;
    case CmdToggleTranslucent:
      ToggleTranslucency(h);
      break;
    case CmdRefreshTree:
      RefreshWindowTree();
      break;
    case CmdMarkPosition:
      MarkWindowPosition(h);
      break;
    case CmdSwitchTo:
      SwitchToWindow(h, false);
      break;
    case CmdScreenshotToFile:
      SaveWindowScreenshot(h);
      break;
    case CmdScreenshotToClipboard:
      CopyWindowScreenshot(h);
      break;
    case CmdEnableAllChildren:
      ForEachChildWindow(h, [](int child) { EnableTarget(child, true); });
      break;
    case CmdShowAllChildren:
      ForEachChildWindow(h, [](int child) { ShowTargetAsync(child, SW_SHOWNORMAL); });
      break;
    case CmdPluginTest:
      return RunMessagePluginTest();
    default:
      break;
  }
  return true;
}

int BringTargetToTop(int window) { return BringWindowToTop(AsHwnd(window)); }
int ShowTargetAsync(int window, int showCommand) { return ShowWindowAsync(AsHwnd(window), showCommand); }
int EnableTarget(int window, bool enable) { return EnableWindow(AsHwnd(window), enable ? TRUE : FALSE); }
bool IsWindowMinimized(int window) { return IsIconic(AsHwnd(window)) != FALSE; }

LONG TranslucentExStyle(LONG current, bool clickThrough) {
  // Added to the window's own extended styles: replacing them would also drop its topmost state,
  // its tool-window look and the rest.
  return current | WS_EX_LAYERED | (clickThrough ? WS_EX_TRANSPARENT : 0);
}

DWORD LayeredWindowFlags(std::uint8_t alpha, int colourKey) {
  if (colourKey == 0) return LWA_ALPHA;
  return alpha == 0 ? LWA_COLORKEY : LWA_COLORKEY | LWA_ALPHA;
}

void SetWindowTranslucency(int window, std::uint8_t alpha, int colourKey, bool clickThrough) {
  HWND hwnd = AsHwnd(window);
  SetWindowLongA(hwnd, GWL_EXSTYLE, TranslucentExStyle(GetWindowLongA(hwnd, GWL_EXSTYLE), clickThrough));
  SetLayeredWindowAttributes(hwnd, static_cast<COLORREF>(colourKey), alpha, LayeredWindowFlags(alpha, colourKey));
}

void SwitchToWindow(int window, bool topmost) {
  HWND hwnd = AsHwnd(window);
  ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  SetWindowPos(hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

bool IsPngFileName(const platform::GbkText& path) {
  // A dot is never the trail byte of a two-byte character, so the last four bytes are the suffix.
  return path.size() >= 4 && platform::ToLowerCase(path.substr(path.size() - 4)) == ".png";
}

void SaveWindowScreenshot(int window) {
  if (IsWindowMinimized(window)) SwitchToWindow(window, false);
  const platform::GbkText path = ShowSaveFileDialog(AsHandle(platform::GetWindowHandle(MainWindow())),
                                                    GetSpecialFolderPath(kDesktopFolder), "请选择保存的位置",
                                                    "png图片格式|*.png");
  if (path.empty()) return;
  const platform::ByteArray bmp = CaptureWindowBmp(window);
  // Nothing to save: the file the user picked keeps what it holds.
  if (bmp.empty()) return;
  const platform::ByteArray bytes = IsPngFileName(path) ? PngFromBmpBytes(bmp) : bmp;
  if (!bytes.empty()) platform::WriteBytesToFile(path, bytes);
}

void CopyWindowScreenshot(int window) {
  if (IsWindowMinimized(window)) SwitchToWindow(window, false);
  CopyImageToClipboard(CaptureWindowBmp(window));
}

void OnMenuWindowOnTop(const platform::EventArgs&) { RunWindowCommand(CmdBringToTop); }
void OnMenuWindowVisible(const platform::EventArgs&) { RunWindowCommand(CmdToggleVisible); }
void OnMenuWindowDisabled(const platform::EventArgs&) { RunWindowCommand(CmdToggleDisabled); }
void OnMenuWindowTranslucent(const platform::EventArgs&) { RunWindowCommand(CmdToggleTranslucent); }
void OnMenuMarkPosition(const platform::EventArgs&) { RunWindowCommand(CmdMarkPosition); }
void OnMenuSwitchToWindow(const platform::EventArgs&) { RunWindowCommand(CmdSwitchTo); }
void OnMenuScreenshotSave(const platform::EventArgs&) { RunWindowCommand(CmdScreenshotToFile); }
void OnMenuScreenshotCopy(const platform::EventArgs&) { RunWindowCommand(CmdScreenshotToClipboard); }
void OnMenuEnableAllButtons(const platform::EventArgs&) { RunWindowCommand(CmdEnableAllChildren); }
void OnMenuShowAllControls(const platform::EventArgs&) { RunWindowCommand(CmdShowAllChildren); }
void OnMenuSendMessageTest(const platform::EventArgs&) { RunWindowCommand(CmdPluginTest); }

void OnMenuRefreshTree(const platform::EventArgs&) {
  // The position is kept, not the window: the item now at that place is selected again.
  const int index = 树型框1().SelectedIndex();
  RunWindowCommand(CmdRefreshTree);
  树型框1().SetSelectedIndex(index);
}
