#include "tests/support/dialog_watcher.h"

#include "tests/support/win_test.h"

namespace testing_support {
namespace {

BOOL CALLBACK CollectStatic(HWND hwnd, LPARAM lParam) {
  char cls[64] = {};
  GetClassNameA(hwnd, cls, sizeof(cls));
  if (lstrcmpiA(cls, "Static") == 0) {
    std::string text = WindowTextOf(hwnd);
    if (!text.empty()) {
      auto* out = reinterpret_cast<std::string*>(lParam);
      if (!out->empty()) *out += "\n";
      *out += text;
    }
  }
  return TRUE;
}

BOOL CALLBACK FindErrorIcon(HWND child, LPARAM lParam) {
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof(cls));
  const bool isIcon = lstrcmpiA(cls, "Static") == 0 && (GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
  // LoadIcon returns the shared system icon, so comparing handles is enough and nothing has to be
  // freed.
  if (isIcon && reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)) == LoadIcon(nullptr, IDI_ERROR)) {
    *reinterpret_cast<bool*>(lParam) = true;
  }
  return TRUE;
}

}  // namespace

bool ShowsErrorIcon(HWND dialog) {
  bool found = false;
  EnumChildWindows(dialog, FindErrorIcon, reinterpret_cast<LPARAM>(&found));
  return found;
}

std::string WindowTextOf(HWND hwnd) {
  char text[4096] = {};
  // WM_GETTEXT works across processes, where GetWindowText would not ask the window.
  SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
  return text;
}

std::string DialogStaticTexts(HWND dialog) {
  std::string out;
  EnumChildWindows(dialog, CollectStatic, reinterpret_cast<LPARAM>(&out));
  return out;
}

void PressDialogButton(HWND dialog, int id) {
  // Posted rather than sent, so the caller does not wait while the dialog handles the click.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

DialogWatcher::DialogWatcher(const char* className, std::function<void(HWND)> action, DWORD processId,
                             int limitMilliseconds)
    : thread_([this, cls = std::string(className), action = std::move(action), processId, limitMilliseconds] {
        DWORD start = GetTickCount();
        while (GetTickCount() - start < static_cast<DWORD>(limitMilliseconds)) {
          if (HWND found = FindTopLevel(cls.c_str(), processId)) {
            // Once the window's thread answers a sent message, its modal loop is running.
            SendMessageTimeoutA(found, WM_NULL, 0, 0, SMTO_NORMAL, static_cast<UINT>(limitMilliseconds), nullptr);
            action(found);
            fired_ = true;
            return;
          }
          Sleep(20);
        }
      }) {}

DialogWatcher::~DialogWatcher() { Join(); }

void DialogWatcher::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace testing_support
