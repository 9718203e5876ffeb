#pragma once
// Driving the system's file dialogs from a helper thread (see DialogWatcher): the file-name box,
// the file-type list, and the message boxes the dialog opens over itself.
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

// The edit control the file name is typed into, or null.
HWND FileNameEdit(HWND dialog);
// Types the text with real key presses once the file-name box has the focus; true when the box
// then shows exactly that text.
bool TypeFileName(HWND dialog, const std::string& text, int limitMilliseconds = 5000);
// The entries of the file-type list and the selected one (-1 when none).
std::vector<std::string> FileTypeEntries(HWND dialog);
int FileTypeSelection(HWND dialog);
// A visible dialog-class window of this process other than the given one, waiting up to the limit.
HWND WaitForOtherDialog(HWND except, int limitMilliseconds = 5000);
// Waits until the window is gone or hidden; answers whether it went.
bool WaitUntilGone(HWND window, int limitMilliseconds = 5000);

}  // namespace testing_support
