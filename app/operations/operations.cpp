#include "app/operations/operations.h"

#include <vector>

#include "app/operations/detached_call.h"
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
#include "platform/system.h"
#include "platform/text.h"

namespace {

constexpr int kDesktopFolder = 3;
constexpr std::uint8_t kTranslucentAlpha = 125;
constexpr std::uint8_t kOpaqueAlpha = 255;
constexpr int kRestoreWaitMs = 1000;
constexpr int kRestoreStepMs = 20;

platform::MenuItem& OnTopMark() { return MenuItemCaptioned("窗口置顶"); }
platform::MenuItem& VisibleMark() { return MenuItemCaptioned("窗口可视"); }
platform::MenuItem& DisabledMark() { return MenuItemCaptioned("窗口禁止"); }
platform::MenuItem& TranslucentMark() { return MenuItemCaptioned("窗口透明"); }

void ToggleTranslucency(int window) {
  platform::MenuItem& mark = TranslucentMark();
  const std::uint8_t alpha = mark.Checked() ? kOpaqueAlpha : kTranslucentAlpha;
  RunWithoutWaitingFor(AsHwnd(window), [window, alpha] { SetWindowTranslucency(window, alpha); });
  // What the window says now: one of another thread tells the change once that thread has answered.
  mark.SetChecked(IsTargetTranslucent(window));
}

void ToggleDisabled(int window) {
  const bool enable = DisabledMark().Checked();
  RunWithoutWaitingFor(AsHwnd(window), [window, enable] { EnableTarget(window, enable); });
}

platform::IntArray ChildWindowList(int window) {
  // EnumChildWindows lists every top-level window for a parent of 0, as EnumWindows does.
  platform::IntArray children;
  if (window != 0) EnumerateChildWindows(window, children);
  return children;
}

void EnableAllChildren(int window) {
  const platform::IntArray children = ChildWindowList(window);
  std::vector<HWND> windows;
  for (int child : children) windows.push_back(AsHwnd(child));
  RunWithoutWaitingFor(windows, [children] {
    for (int child : children) EnableTarget(child, true);
  });
}

// A minimised target is restored before it is captured. One of another thread is restored once
// that thread answers: the capture waits a little for it, letting input through, and then takes the
// window as it is.
void RestoreBeforeCapture(int window) {
  if (!IsWindowMinimized(window)) return;
  SwitchWithoutWaiting(window);
  for (int waited = 0; IsWindowMinimized(window) && waited < kRestoreWaitMs; waited += kRestoreStepMs) {
    DelayMilliseconds(kRestoreStepMs);
  }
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
      ToggleDisabled(h);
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
      SwitchWithoutWaiting(h);
      break;
    case CmdScreenshotToFile:
      SaveWindowScreenshot(h);
      break;
    case CmdScreenshotToClipboard:
      CopyWindowScreenshot(h);
      break;
    case CmdEnableAllChildren:
      EnableAllChildren(h);
      break;
    case CmdShowAllChildren:
      for (int child : ChildWindowList(h)) ShowTargetAsync(child, SW_SHOWNORMAL);
      break;
    case CmdPluginTest:
      return RunMessagePluginTest();
    default:
      break;
  }
  return true;
}

int BringTargetToTop(int window) {
  // BringWindowToTop's own placement, handed to the window's thread instead of waited for.
  return SetWindowPos(AsHwnd(window), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
}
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

bool IsTargetTranslucent(int window) {
  BYTE alpha = 0;
  DWORD flags = 0;
  return GetLayeredWindowAttributes(AsHwnd(window), nullptr, &alpha, &flags) && (flags & LWA_ALPHA) &&
         alpha < kOpaqueAlpha;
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
  SetWindowPos(hwnd, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_ASYNCWINDOWPOS);
}

void SwitchWithoutWaiting(int window) {
  RunWithoutWaitingFor(AsHwnd(window), [window] { SwitchToWindow(window, false); });
}

bool IsPngFileName(const platform::GbkText& path) {
  // A dot is never the trail byte of a two-byte character, so the last four bytes are the suffix.
  return path.size() >= 4 && platform::ToLowerCase(path.substr(path.size() - 4)) == ".png";
}

void SaveWindowScreenshot(int window) {
  RestoreBeforeCapture(window);
  const platform::GbkText path = ShowSaveFileDialog(AsHandle(platform::GetWindowHandle(MainWindow())),
                                                    GetSpecialFolderPath(kDesktopFolder), "请选择保存的位置",
                                                    "png图片格式|*.png");
  if (path.empty()) return;
  const platform::ByteArray bmp = CaptureWindowBmp(window);
  // Nothing to save: the file the user picked keeps what it holds.
  if (bmp.empty()) return;
  const platform::ByteArray bytes = IsPngFileName(path) ? PngFromBmpBytes(bmp) : bmp;
  if (bytes.empty()) return;
  if (const std::uint32_t error = platform::SaveBytesToFile(path, bytes)) {
    platform::ShowMessageBox("截图保存失败:" + platform::SystemErrorText(error) + "\r\n" + path, MB_ICONERROR | MB_OK);
  }
}

void CopyWindowScreenshot(int window) {
  RestoreBeforeCapture(window);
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
