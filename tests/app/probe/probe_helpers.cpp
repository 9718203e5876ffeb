/*
 * Provides windows, posting threads and screen comparisons for tests of code that waits or draws
 * on the GUI thread. A worker thread posts WM_APP, the GUI thread dispatches it to
 * CountingWindow::OnMessage, and that counts it and runs the hook; with a SteadyPoster the hook
 * must call Handled(), or no further message comes. The threads are told to end through an atomic
 * flag and joined in Stop(). The image checks share CheckPixels and differ in the rule that
 * accepts a pixel, with InFrameBand and NotXor defining what a drawn frame looks like.
 */
#include "tests/app/probe/probe_helpers.h"

#include <cstdint>
#include <cstdio>
#include <sstream>

#include "platform/handles.h"
#include "platform/image_list.h"
#include "tests/support/win_test.h"

namespace probe_test {
namespace {

constexpr const char* kCountingClass = "ProbeCountingWindow";

void PaintPattern(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  int w = client.right, h = client.bottom;
  // An empty client area has nothing to draw, but BeginPaint and EndPaint still run, since
  // otherwise WM_PAINT would keep coming back.
  if (w > 0 && h > 0) {
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        COLORREF c = PatternColour(x, y);
        // A COLORREF holds red in its low byte, a 32-bit DIB pixel holds blue there. Point (1, 0)
        // has red 29, green 3 and blue 13: COLORREF 0x0D031D becomes 0x1D030D.
        rows[static_cast<std::size_t>(y) * w + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
      }
    }
    BITMAPINFO info = platform::TopDownDibInfo(w, h);
    SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, rows.data(), &info, DIB_RGB_COLORS);
  }
  EndPaint(hwnd, &ps);
}

// The digits read blue, green, red, so pure red prints as 0x0000ff.
std::string Hex(COLORREF c) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%06lx", static_cast<unsigned long>(c));
  return text;
}

// The first function decides whether a pixel passes; the second supplies the colour named in the
// report. Every wrong pixel is counted, but the text lists the first six.
testing::AssertionResult CheckPixels(const ScreenImage& before, const ScreenImage& now,
                                     const std::function<bool(int x, int y, COLORREF was, COLORREF is)>& fine,
                                     const std::function<COLORREF(int x, int y, COLORREF was)>& expected) {
  if (!EqualRect(&before.area, &now.area) || before.pixels.size() != now.pixels.size()) {
    return testing::AssertionFailure() << "images of different areas " << Describe(before.area) << " and "
                                       << Describe(now.area);
  }
  int wrong = 0;
  std::ostringstream report;
  for (int y = before.area.top; y < before.area.bottom; ++y) {
    for (int x = before.area.left; x < before.area.right; ++x) {
      COLORREF was = before.At(x, y), is = now.At(x, y);
      if (fine(x, y, was, is)) continue;
      if (++wrong <= 6) {
        report << "\n  (" << x << ", " << y << ") is " << Hex(is) << ", expected " << Hex(expected(x, y, was))
               << " (was " << Hex(was) << ")";
      }
    }
  }
  if (wrong == 0) return testing::AssertionSuccess();
  return testing::AssertionFailure() << wrong << " pixels of " << Describe(before.area) << " are wrong:"
                                     << report.str();
}

}  // namespace

double MillisecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

CountingWindow::CountingWindow(testing_support::CalledFrom) { Create(RECT{0, 0, 0, 0}, 0, HWND_MESSAGE); }

CountingWindow::CountingWindow(const RECT& rect, DWORD style, testing_support::CalledFrom) {
  Create(rect, style | WS_VISIBLE, nullptr);
}

void CountingWindow::Create(const RECT& rect, DWORD style, HWND parent) {
  platform::RegisterWindowClass({kCountingClass, platform::OwnedWindowProc<CountingWindow>::Proc, 0});
  hwnd_ = CreateWindowExA(parent ? 0 : WS_EX_TOPMOST, kCountingClass, "counting", style, rect.left, rect.top,
                          rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, GetModuleHandleA(nullptr),
                          this);
  EXPECT_NE(hwnd_, nullptr) << "CreateWindowEx failed, error " << GetLastError();
}

CountingWindow::~CountingWindow() {
  // The window may be gone already, for instance because DefWindowProc destroyed it on WM_CLOSE.
  if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

int CountingWindow::Count(UINT message) const {
  auto it = counts_.find(message);
  return it == counts_.end() ? 0 : it->second;
}

LRESULT CountingWindow::OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ++counts_[message];
  switch (message) {
    case WM_ERASEBKGND:
      // Claims the background as erased, so no plain fill flashes up before the pattern covers the
      // client area.
      return 1;
    case WM_PAINT:
      PaintPattern(hwnd);
      painted_ = true;
      return 0;
    case WM_APP:
      if (onPosted) onPosted();
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

// One step in x changes red by 29 and one step in y by 7, modulo 256, so an image shifted by a
// pixel does not compare as equal.
COLORREF PatternColour(int x, int y) {
  return RGB((x * 29 + y * 7) & 255, (y * 31 + x * 3) & 255, ((x ^ y) * 13) & 255);
}

FramedTarget::FramedTarget(testing_support::CalledFrom) : CountingWindow(RECT{300, 200, 620, 440}) {
  // Images taken before the first paint would lack the pattern, so the constructor waits for it;
  // callers check the result in painted.
  painted = testing_support::PumpUntil([this] { return Painted(); });
  GetWindowRect(get(), &frame);
  area = AroundOnScreen(frame, 6);
}

InputFlood::InputFlood(HWND target, bool moveMouse)
    : poster_([this, target] {
        while (!stop_) {
          // Written by the poster thread without a lock, which is why the times may be read once
          // Stop() has joined it.
          if (PostMessageA(target, WM_APP, 0, 0)) postTimes_.push_back(Clock::now());
          Sleep(1);
        }
      }) {
  if (!moveMouse) return;
  mover_ = std::thread([this, target] {
    RECT r{};
    GetWindowRect(target, &r);
    for (int i = 0; !stop_; ++i) {
      // The x offset alternates between 10 and 20 and the y offset runs through 10 to 16, so no
      // two successive positions are equal.
      testing_support::MouseMoveTo(r.left + 10 + (i % 2) * 10, r.top + 10 + i % 7);
      Sleep(1);
    }
  });
}

InputFlood::~InputFlood() { Stop(); }

void InputFlood::Stop() {
  stop_ = true;
  // The joinable checks allow a second Stop(), as from the destructor, and a mover that was not
  // started.
  if (poster_.joinable()) poster_.join();
  if (mover_.joinable()) mover_.join();
}

SteadyPoster::SteadyPoster(HWND target)
    : thread_([this, target] {
        while (!stop_) {
          // exchange returns the old value, so a post happens when none was pending. A failed post
          // clears the flag again, or the loop would wait for a message that was not sent.
          if (!pending_.exchange(true) && !PostMessageA(target, WM_APP, 0, 0)) pending_ = false;
          Sleep(1);
        }
      }) {}

SteadyPoster::~SteadyPoster() { Stop(); }

void SteadyPoster::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

RECT AroundOnScreen(const RECT& area, int margin) {
  RECT grown{area.left - margin, area.top - margin, area.right + margin, area.bottom + margin};
  RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT cut{};
  IntersectRect(&cut, &grown, &screen);
  return cut;
}

// Applying the same pen twice gives the old pixel back, which is how a frame is removed. The mask
// keeps the unused top byte zero, as in colours read from the screen.
COLORREF NotXor(COLORREF pen, COLORREF pixel) { return ~(pen ^ pixel) & 0xFFFFFF; }

bool InFrameBand(const RECT& frame, int width, int x, int y) {
  // With width 3 and a frame from 300 to 620, half is 1: the outer test takes x from 299 to 620,
  // the inner one cuts out 302 to 617, and three columns remain on either side.
  int half = width / 2;
  bool outer = x >= frame.left - half && x <= frame.right - 1 + half && y >= frame.top - half &&
               y <= frame.bottom - 1 + half;
  bool inner = x > frame.left + half && x < frame.right - 1 - half && y > frame.top + half &&
               y < frame.bottom - 1 - half;
  return outer && !inner;
}

testing::AssertionResult FrameShown(const ScreenImage& before, const ScreenImage& now, const RECT& frame, int width,
                                    COLORREF colour) {
  auto expected = [&](int x, int y, COLORREF was) { return InFrameBand(frame, width, x, y) ? NotXor(colour, was) : was; };
  // Without a band pixel inside the image, an unchanged screen would pass as a shown frame.
  bool anyBand = false;
  for (int y = before.area.top; y < before.area.bottom && !anyBand; ++y) {
    for (int x = before.area.left; x < before.area.right && !anyBand; ++x) anyBand = InFrameBand(frame, width, x, y);
  }
  if (!anyBand) return testing::AssertionFailure() << "no pixel of the frame " << Describe(frame) << " is on screen";
  return CheckPixels(
      before, now, [&](int x, int y, COLORREF was, COLORREF is) { return is == expected(x, y, was); }, expected);
}

testing::AssertionResult AtMostFrameChanged(const ScreenImage& before, const ScreenImage& now, const RECT& frame,
                                            int width, COLORREF colour) {
  return CheckPixels(
      before, now,
      [&](int x, int y, COLORREF was, COLORREF is) {
        // Accepts a frame that is on, off or half drawn, for images taken while it may be
        // changing.
        return is == was || (InFrameBand(frame, width, x, y) && is == NotXor(colour, was));
      },
      [&](int, int, COLORREF was) { return was; });
}

testing::AssertionResult SameScreen(const ScreenImage& before, const ScreenImage& now) {
  return CheckPixels(
      before, now, [](int, int, COLORREF was, COLORREF is) { return was == is; },
      [](int, int, COLORREF was) { return was; });
}

std::string Describe(const RECT& r) {
  std::ostringstream text;
  text << "(" << r.left << ", " << r.top << ")-(" << r.right << ", " << r.bottom << ")";
  return text.str();
}

}  // namespace probe_test
