#include "app/probe/delay_flash.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "app/shared/controls.h"
#include "app/win32_routines/window_queries.h"
#include "platform/application.h"
#include "platform/handles.h"
#include "platform/system.h"

namespace {

struct DelayUnit {
  int code;
  double factor;  // milliseconds per unit
};
constexpr DelayUnit kDelayUnits[] = {{0, 1.0}, {1, 1000.0}, {2, 60000.0}, {3, 3600000.0}};

// Every queue-status bit from QS_KEY to QS_HOTKEY.
constexpr DWORD kWakeMask = 0xFF;

constexpr int kFrameWidth = 3;  // at 96 DPI
constexpr int kFrameColour = 255;  // red
constexpr int kFrameShownMilliseconds = 100;
constexpr int kMarkBlinks = 5;
constexpr int kMarkHiddenMilliseconds = 100;

using Clock = std::chrono::steady_clock;
using TimerTicks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;

double UnitFactor(int unit) {
  for (const DelayUnit& u : kDelayUnits) {
    if (u.code == unit) return u.factor;
  }
  return 1.0;
}

Clock::time_point DeadlineAfter(std::int64_t dueTime) {
  Clock::time_point now = Clock::now();
  if (dueTime >= 0) return now;
  TimerTicks wait(-dueTime);
  if (wait >= std::chrono::duration_cast<TimerTicks>(Clock::time_point::max() - now)) return Clock::time_point::max();
  return now + std::chrono::duration_cast<Clock::duration>(wait);
}

void WaitUntil(Clock::time_point deadline) {
  for (Clock::time_point now = Clock::now(); now < deadline; now = Clock::now()) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
    DWORD timeout = static_cast<DWORD>(std::min<decltype(left)>(left, INFINITE - 1));
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, timeout, kWakeMask) != WAIT_TIMEOUT) {
      platform::ProcessPendingEvents();
    }
  }
}

void DelayFor(std::int64_t dueTime) {
  Clock::time_point deadline = DeadlineAfter(dueTime);
  platform::KernelHandle timer(CreateWaitableTimerA(nullptr, FALSE, nullptr));
  LARGE_INTEGER due;
  due.QuadPart = dueTime;
  if (!timer || !SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE)) return WaitUntil(deadline);
  HANDLE handle = timer.get();
  for (;;) {
    DWORD woke = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, kWakeMask);
    if (woke == WAIT_OBJECT_0) return;
    // A wait that fails would fail again at once: finish on the clock instead of spinning.
    if (woke == WAIT_FAILED) return WaitUntil(deadline);
    platform::ProcessPendingEvents();
  }
}

// Reading a pixel back sends what was drawn to the screen now: Wine otherwise holds the drawing
// back, so that a frame would never show during its wait, or an erased one would stay.
void ShowDrawing(HDC dc, const RECT& frame) { GetPixel(dc, frame.left, frame.top); }

// The one drawing behind both flashes. The device context stays held across the wait.
void FlashFrame(int window, std::optional<int> width, std::optional<int> colour, bool erase) {
  // A width the caller gives is in pixels; the default one grows with the program's scale.
  int penWidth = width.value_or(0) == 0 ? Scaled(kFrameWidth) : *width;
  COLORREF penColour = static_cast<COLORREF>(colour.value_or(kFrameColour));
  platform::WindowDc dc(GetDesktopWindow(), platform::WindowDc::Whole);
  int oldMix = SetROP2(dc.get(), R2_NOTXORPEN);
  RECT frame = FrameRectangle(window);
  platform::GdiObject pen(CreatePen(PS_SOLID, penWidth, penColour));
  platform::SelectedObject selected(dc.get(), pen.get());
  // The default white brush leaves the interior as it is under not-XOR: only the outline shows.
  Rectangle(dc.get(), frame.left, frame.top, frame.right, frame.bottom);
  ShowDrawing(dc.get(), frame);
  if (!erase) return;
  DelayWithUnit(kFrameShownMilliseconds);
  // Not-XOR twice gives the pixels back.
  Rectangle(dc.get(), frame.left, frame.top, frame.right, frame.bottom);
  ShowDrawing(dc.get(), frame);
  SetROP2(dc.get(), oldMix);
}

platform::GbkText SystemFolder() {
  UINT size = GetSystemDirectoryA(nullptr, 0);
  if (size == 0) return {};
  platform::GbkText folder(size, '\0');
  UINT length = GetSystemDirectoryA(folder.data(), size);
  if (length == 0 || length >= size) return {};
  folder.resize(length);
  return folder;
}

}  // namespace

std::int64_t DelayDueTime(int amount, int unit) {
  constexpr double kRange = 9223372036854775808.0;  // 2^63
  double due = amount * UnitFactor(unit) * -10000.0;
  if (due <= -kRange) return -std::numeric_limits<std::int64_t>::max();
  if (due >= kRange) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(due);
}

void DelayWithUnit(int amount, int unit) { DelayFor(DelayDueTime(amount, unit)); }

void DelayMilliseconds(int milliseconds) { DelayWithUnit(milliseconds, 0); }

void DelayWithoutTimer(std::int64_t dueTime) { WaitUntil(DeadlineAfter(dueTime)); }

RECT FrameRectangle(int window) {
  RECT frame{0, 0, 0, 0};
  GetWindowRect(AsHwnd(window), &frame);
  if (frame.left < 0) frame.left = 0;
  if (frame.top < 0) frame.top = 0;
  return frame;
}

void FlashWindowFrame(int window, std::optional<int> width, std::optional<int> colour, bool erase) {
  FlashFrame(window, width, colour, erase);
}

void FlashProbeFrame(int window, std::optional<int> width, std::optional<int> colour, bool erase) {
  FlashFrame(window, width, colour, erase);
}

void MarkWindowPosition(int window) {
  for (int blink = 1; blink <= kMarkBlinks; ++blink) {
    FlashWindowFrame(window, std::nullopt, std::nullopt, true);
    DelayMilliseconds(kMarkHiddenMilliseconds);
  }
  RefreshDesktopSettings();
}

platform::GbkText DesktopSettingsCommandLine(const platform::GbkText& systemFolder) {
  if (systemFolder.empty()) return {};
  // Quoted, so that a folder with blanks cannot be split into another program's name.
  return "\"" + systemFolder + "\\RunDll32.exe\" USER32.DLL,UpdatePerUserSystemParameters";
}

void RefreshDesktopSettings() {
  platform::GbkText commandLine = DesktopSettingsCommandLine(SystemFolder());
  if (!commandLine.empty()) platform::RunProgram(commandLine);
}
