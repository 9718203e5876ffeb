// A program with many windows for the benchmarks: one frame (class ProbeManyFrame, captioned
// "many COUNT") holding COUNT visible Static controls captioned "item N". Most of them lie beyond the
// frame's client area, so that showing the frame repaints few of them. A WM_APP sent to the frame
// returns once the frame and everything in it has been painted; the frame's small icon is one of
// the program's own. It runs until its frame is closed.
// Usage: many_windows COUNT
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_APP:
      RedrawWindow(hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
      return 1;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  const int count = commandLine ? std::atoi(commandLine) : 0;
  if (count <= 0) return 2;
  WNDCLASSA wc{};
  wc.lpfnWndProc = FrameProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "ProbeManyFrame";
  RegisterClassA(&wc);

  const std::string caption = "many " + std::to_string(count);
  HWND frame = CreateWindowExA(0, "ProbeManyFrame", caption.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 820, 500,
                               420, 300, nullptr, nullptr, instance, nullptr);
  if (!frame) return 3;
  HBITMAP colour = CreateBitmap(16, 16, 1, 32, nullptr);
  HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  SendMessageA(frame, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(CreateIconIndirect(&info)));
  for (int i = 0; i < count; ++i) {
    const std::string text = "item " + std::to_string(i + 1);
    if (!CreateWindowExA(0, "Static", text.c_str(), WS_CHILD | WS_VISIBLE, (i % 4) * 100, (i / 4) * 18, 96, 16, frame,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)), instance, nullptr)) {
      return 4;
    }
  }
  // Shown once every child is there, so that whoever finds the frame finds all of them.
  ShowWindow(frame, SW_SHOWNOACTIVATE);

  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
