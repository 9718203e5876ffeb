/*
 * Operates a system file dialog from a thread other than the one running it. Each wait therefore
 * polls and sleeps instead of pumping messages, while the dialog's own modal loop answers what is
 * sent to it. Typing goes through real key presses, so the dialog must be in front with its edit
 * box focused, and the result is checked by reading the box back.
 */
#include "tests/support/save_dialog_driver.h"

#include <dlgs.h>

#include "tests/support/dialog_watcher.h"
#include "tests/support/win_test.h"

namespace testing_support {
namespace {

// Depth first: a child is tested before its own children, and those before its next sibling. The
// recursion is needed because the edit box may sit several levels down, as in an extended combo
// box, which holds a combo box that holds the edit.
HWND FindDescendant(HWND parent, const char* className) {
  for (HWND child = FindWindowExA(parent, nullptr, nullptr, nullptr); child;
       child = FindWindowExA(parent, child, nullptr, nullptr)) {
    char cls[64] = {};
    GetClassNameA(child, cls, sizeof(cls));
    if (lstrcmpiA(cls, className) == 0) return child;
    if (HWND inner = FindDescendant(child, className)) return inner;
  }
  return nullptr;
}

// Tests the condition once more after the limit, so a change during the last sleep still counts.
// The unsigned subtraction stays right when the tick count wraps.
template <typename Condition>
bool WaitFor(Condition condition, int limitMilliseconds) {
  DWORD start = GetTickCount();
  while (!condition()) {
    if (GetTickCount() - start > static_cast<DWORD>(limitMilliseconds)) return condition();
    Sleep(20);
  }
  return true;
}

struct OtherDialogSearch {
  HWND except;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match. The process check keeps dialogs of
// other programs out.
BOOL CALLBACK FindOtherDialog(HWND hwnd, LPARAM lParam) {
  auto* search = reinterpret_cast<OtherDialogSearch*>(lParam);
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  char cls[16] = {};
  GetClassNameA(hwnd, cls, sizeof(cls));
  if (hwnd == search->except || pid != GetCurrentProcessId() || !IsWindowVisible(hwnd) || lstrcmpA(cls, "#32770") != 0) {
    return TRUE;
  }
  search->found = hwnd;
  return FALSE;
}

}  // namespace

HWND FileNameEdit(HWND dialog) {
  // The explorer-style dialog keeps its file name in a combo box (cmb13); older ones in edt1.
  if (HWND combo = GetDlgItem(dialog, cmb13)) {
    char cls[16] = {};
    GetClassNameA(combo, cls, sizeof(cls));
    return lstrcmpiA(cls, "Edit") == 0 ? combo : FindDescendant(combo, "Edit");
  }
  return GetDlgItem(dialog, edt1);
}

// The limit applies twice, once to getting the focus and once to the text appearing, so a call can
// take about double that time.
bool TypeFileName(HWND dialog, const std::string& text, int limitMilliseconds) {
  HWND edit = FileNameEdit(dialog);
  if (!edit) return false;
  const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
  bool focused = WaitFor(
      [&] {
        // GetFocus would tell only about the calling thread, so the dialog's thread is asked. The
        // foreground check matters because key input goes to the foreground window.
        GUITHREADINFO info{sizeof(info)};
        return GetGUIThreadInfo(thread, &info) && info.hwndFocus == edit && GetForegroundWindow() == dialog;
      },
      limitMilliseconds);
  if (!focused) return false;
  for (char ch : text) {
    // The low byte is the key and bit 0 of the high byte means Shift: on a US layout "a" gives
    // 0x0041 and "A" gives 0x0141, sent as Shift with key 0x41. A character the layout cannot type
    // gives -1 and ends the attempt, leaving what was typed so far.
    SHORT scan = VkKeyScanA(ch);
    if (scan == -1) return false;
    WORD key = LOBYTE(scan);
    if (HIBYTE(scan) & 1) {
      KeyChord({VK_SHIFT, key});
    } else {
      KeyChord({key});
    }
  }
  return WaitFor([&] { return WindowTextOf(edit) == text; }, limitMilliseconds);
}

// A dialog without the list gives no entries, since a message to a null window answers 0.
std::vector<std::string> FileTypeEntries(HWND dialog) {
  std::vector<std::string> entries;
  HWND combo = GetDlgItem(dialog, cmb1);
  LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[512] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

int FileTypeSelection(HWND dialog) {
  return static_cast<int>(SendMessageA(GetDlgItem(dialog, cmb1), CB_GETCURSEL, 0, 0));
}

// Each poll enumerates afresh; found stays null until a match ends the wait, so a timeout returns
// null.
HWND WaitForOtherDialog(HWND except, int limitMilliseconds) {
  OtherDialogSearch search{except, nullptr};
  WaitFor(
      [&] {
        EnumWindows(FindOtherDialog, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      limitMilliseconds);
  return search.found;
}

bool WaitUntilGone(HWND window, int limitMilliseconds) {
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, limitMilliseconds);
}

}  // namespace testing_support
