#pragma once
// Helpers for the waiting and flashing tests: windows that count what reaches them, a thread that
// floods the GUI thread with input, and screen images to compare pixel by pixel.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/window_class.h"
#include "tests/support/called_from.h"
#include "tests/support/screen_image.h"

namespace probe_test {

using Clock = std::chrono::steady_clock;
double MillisecondsBetween(Clock::time_point from, Clock::time_point to);

// A window that counts each message dispatched to it and runs a hook for each WM_APP. Message-only
// when no rectangle is given; otherwise a visible topmost window painted with a colour pattern.
class CountingWindow {
 public:
  explicit CountingWindow(testing_support::CalledFrom = {});
  explicit CountingWindow(const RECT& rect, DWORD style = WS_POPUP, testing_support::CalledFrom = {});
  ~CountingWindow();
  CountingWindow(const CountingWindow&) = delete;
  CountingWindow& operator=(const CountingWindow&) = delete;
  HWND get() const { return hwnd_; }
  int Count(UINT message) const;
  bool Painted() const { return painted_; }
  std::function<void()> onPosted;

 private:
  friend struct platform::OwnedWindowProc<CountingWindow>;
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Create(const RECT& rect, DWORD style, HWND parent);
  HWND hwnd_ = nullptr;
  std::map<UINT, int> counts_;
  bool painted_ = false;
};

// The frame tests' target: a painted pattern window, its window rectangle and the screen area
// just around that rectangle.
class FramedTarget : public CountingWindow {
 public:
  explicit FramedTarget(testing_support::CalledFrom = {});
  bool painted = false;
  RECT frame{};
  RECT area{};
};

// The pattern a CountingWindow paints at a client point: neighbouring pixels differ.
COLORREF PatternColour(int x, int y);

// Two more threads that, until they are stopped, post WM_APP to the window and move the mouse to
// and fro inside the window's rectangle, about once a millisecond each. The poster has a thread of
// its own so that slow mouse input never thins out the posts.
class InputFlood {
 public:
  InputFlood(HWND target, bool moveMouse);
  ~InputFlood();
  void Stop();
  // When each message was posted, in order; read after Stop().
  const std::vector<Clock::time_point>& PostTimes() const { return postTimes_; }

 private:
  std::atomic<bool> stop_{false};
  std::vector<Clock::time_point> postTimes_;
  std::thread poster_, mover_;
};

// Posts WM_APP to the window whenever the previous one has been handled: the window's hook then
// runs as often as the GUI thread dispatches, and never piles up messages.
class SteadyPoster {
 public:
  explicit SteadyPoster(HWND target);
  ~SteadyPoster();
  void Handled() { pending_ = false; }
  void Stop();

 private:
  std::atomic<bool> stop_{false};
  std::atomic<bool> pending_{false};
  std::thread thread_;
};

using testing_support::CaptureScreen;
using testing_support::ScreenImage;
using testing_support::StableScreen;
// The area grown by the margin on every side and cut to the screen.
RECT AroundOnScreen(const RECT& area, int margin);

// The not-XOR pen mix: what a pen of this colour makes of a pixel.
COLORREF NotXor(COLORREF pen, COLORREF pixel);
// Whether a pen of this odd width, drawing the rectangle's outline, covers the point.
bool InFrameBand(const RECT& frame, int width, int x, int y);

// Every pixel of the frame's band is the not-XOR of the pen and the pixel before; every other one
// is as before.
testing::AssertionResult FrameShown(const ScreenImage& before, const ScreenImage& now, const RECT& frame, int width,
                                    COLORREF colour);
// No pixel outside the frame's band changed, and those inside are as before or the not-XOR mix.
testing::AssertionResult AtMostFrameChanged(const ScreenImage& before, const ScreenImage& now, const RECT& frame,
                                            int width, COLORREF colour);
testing::AssertionResult SameScreen(const ScreenImage& before, const ScreenImage& now);

std::string Describe(const RECT& r);

}  // namespace probe_test
