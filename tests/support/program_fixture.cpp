/*
 * Brings the program's main window up inside the test process, takes it down, and answers
 * questions about its tree and table. Setup registers the window data, creates the globals and
 * only then loads the window; teardown runs the other way round. The query helpers read the live
 * controls, so they need a started window.
 */
#include "tests/support/program_fixture.h"

#include "app/main_window/main_window.h"
#include "app/shared/globals.h"
#include "app/shared/tree_item.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "platform/application.h"
#include "platform/dpi.h"
#include "platform/text.h"
#include "tests/support/win_test.h"

namespace testing_support {

bool StartProgramWindow() {
  platform::InitProgramEntry({&MainWindowData()});
  InitGlobals();
  platform::LoadStartupWindow(kMainWindowName);
  PumpFor(50);
  return MainWindow().Exists();
}

// The window is destroyed and its remaining messages are pumped before the globals are freed, so
// that handlers run by the closing still find them. The three variables are zeroed because all
// tests of a suite share one process and would otherwise inherit the last values.
void EndProgramWindow() {
  if (platform::Window* window = platform::FindWindowNamed(kMainWindowName)) window->Destroy();
  PumpFor(20);
  FreeGlobals();
  finderDragging = 0;
  pluginWindow = 0;
  searchStart = 0;
}

void ProgramFixture::SetUp() { ASSERT_TRUE(StartProgramWindow()); }
void ProgramFixture::TearDown() { EndProgramWindow(); }

// The size is scaled from the window data and not from the current rectangle, so going from 96 to
// 144 DPI and back does not build up rounding errors. Both words of wParam carry the DPI, one for
// each axis. The message is sent, so its handler has finished before the pump starts.
void ChangeMainWindowDpi(int dpi) {
  HWND window = MainWindow().Handle();
  RECT now{};
  GetWindowRect(window, &now);
  const platform::WindowData& data = MainWindowData();
  RECT suggested{now.left, now.top, now.left + platform::ScaleForDpi(data.width, dpi),
                 now.top + platform::ScaleForDpi(data.height, dpi)};
  SendMessageA(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
  PumpFor(20);
}

// The handle stands as a number in front of a "|" in the item's text: "1234|..." gives 1234.
int TreeItemHandle(int index) {
  return platform::ToInt(TextBeforeSeparator(platform::TreeItemText(树型框1(), index), "|"));
}

// Compares handles as integers and returns the first match.
int TreeIndexOf(HWND window) {
  for (int i = 0; i < platform::TreeItemCount(树型框1()); ++i) {
    if (TreeItemHandle(i) == AsHandle(window)) return i;
  }
  return -1;
}

platform::GbkText TableValue(int row) { return platform::GridGetData(高级表格1(), row, 1); }

std::string ProgramPath() { return TestDirectory() + "\\..\\Ozmerith.exe"; }

}  // namespace testing_support
