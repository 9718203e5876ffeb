/*
 * Observes a drag from two sides: a message hook counts timer messages as the thread takes them
 * from its queue, and a second thread compares screen pixels with the colour a red not-XOR frame
 * would give them. The hook finds its counter through one static pointer, so only one counter may
 * exist at a time. The colours to compare with must be read before a frame is drawn.
 */
#include "tests/app/probe/drag_helpers.h"

#include "tests/app/probe/probe_helpers.h"
#include "tests/support/win_test.h"

namespace probe_test {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

// A hook procedure gets no pointer of its own, so the counter is kept here. A second counter would
// take the place of the first, and the end of either one empties it.
TickCounter*& ActiveCounter() {
  static TickCounter* counter = nullptr;
  return counter;
}

}  // namespace

TickCounter::TickCounter(HWND window, testing_support::CalledFrom) : window_(window) {
  ActiveCounter() = this;
  hook_ = SetWindowsHookExA(WH_GETMESSAGE, Hook, nullptr, GetCurrentThreadId());
  EXPECT_NE(hook_, nullptr) << "no message hook, error " << GetLastError();
}

TickCounter::~TickCounter() {
  if (hook_) UnhookWindowsHookEx(hook_);
  ActiveCounter() = nullptr;
}

LRESULT CALLBACK TickCounter::Hook(int code, WPARAM wParam, LPARAM lParam) {
  TickCounter* self = ActiveCounter();
  // A message that is only looked at stays in the queue and passes the hook again later; counting
  // removals alone counts each tick once.
  if (code == HC_ACTION && wParam == PM_REMOVE && self) {
    const MSG* msg = reinterpret_cast<const MSG*>(lParam);
    if (msg->message == WM_TIMER && msg->hwnd == self->window_) ++self->count_;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The thread starts while the object is still being built. It is the last member declared, so the
// pixels, the action, the stop flag and the counts are ready before it reads them.
FrameWatcher::FrameWatcher(std::vector<WatchedPixel> pixels, std::function<void()> onAppear)
    : pixels_(std::move(pixels)), onAppear_(std::move(onAppear)), thread_([this] {
        auto framed = [this] {
          for (const WatchedPixel& p : pixels_) {
            if (testing_support::ScreenPixel(p.at.x, p.at.y) == NotXor(kRed, p.before)) return true;
          }
          return false;
        };
        // A frame already shown when the watch begins is not counted: it may be about to go.
        bool shown = framed();
        while (!stop_) {
          bool now = framed();
          if (now && !shown) {
            ++appeared_;
            if (onAppear_) onAppear_();
          } else if (!now && shown && vanished_ < appeared_) {
            // The going of a frame that was up from the start is not counted, so this count cannot
            // overtake the appearances.
            ++vanished_;
          }
          shown = now;
        }
      }) {}

FrameWatcher::~FrameWatcher() { Stop(); }

void FrameWatcher::Stop() {
  stop_ = true;
  // Once joined, the thread is no longer joinable, so the destructor can call this again after a
  // test has stopped the watch itself.
  if (thread_.joinable()) thread_.join();
}

WatchedPixel LeftEdgePixel(HWND window, int below) {
  RECT r{};
  GetWindowRect(window, &r);
  // A window that begins left of the screen is framed from column 0, so the watched column is held
  // there too.
  POINT at{r.left < 0 ? 0 : r.left, r.top + below};
  return WatchedPixel{at, testing_support::ScreenPixel(at.x, at.y)};
}

}  // namespace probe_test
