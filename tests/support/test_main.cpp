// Test entry: the GUI thread is set up as the runtime sets it up for the program.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <cstdio>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  const int rc = RUN_ALL_TESTS();
  OleUninitialize();
  // Every result is out by now. Leave without the libraries' own teardown: under Wine it has,
  // rarely, killed a suite whose tests had all passed.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(rc));
  return rc;
}
