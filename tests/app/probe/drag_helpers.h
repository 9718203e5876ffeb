#pragma once
// Helpers for the finder tests: a count of the probe timer's ticks, and a thread that watches
// screen pixels for the not-XOR frame.
#include <windows.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "tests/support/called_from.h"

namespace probe_test {

// Counts the WM_TIMER messages this thread takes out of its queue for one window.
class TickCounter {
 public:
  explicit TickCounter(HWND window, testing_support::CalledFrom = {});
  ~TickCounter();
  TickCounter(const TickCounter&) = delete;
  TickCounter& operator=(const TickCounter&) = delete;
  int Count() const { return count_; }

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam);
  HWND window_;
  HHOOK hook_ = nullptr;
  int count_ = 0;
};

// A screen point and the colour it has while no frame covers it.
struct WatchedPixel {
  POINT at;
  COLORREF before;
};

// Samples the pixels from a second thread until stopped. A frame is shown while any of them holds
// the not-XOR mix of red and its colour before; each time a frame appears, the action (if any)
// runs on the watching thread.
class FrameWatcher {
 public:
  FrameWatcher(std::vector<WatchedPixel> pixels, std::function<void()> onAppear = {});
  ~FrameWatcher();
  FrameWatcher(const FrameWatcher&) = delete;
  FrameWatcher& operator=(const FrameWatcher&) = delete;
  // How often a frame appeared, and how often it went away again.
  int Appeared() const { return appeared_; }
  int Vanished() const { return vanished_; }
  void Stop();

 private:
  std::vector<WatchedPixel> pixels_;
  std::function<void()> onAppear_;
  std::atomic<bool> stop_{false};
  std::atomic<int> appeared_{0}, vanished_{0};
  std::thread thread_;
};

// A pixel on the left edge of the 3-pixel frame around a window's outer rectangle, at the given
// height below its top, with its current colour.
WatchedPixel LeftEdgePixel(HWND window, int below);

}  // namespace probe_test
