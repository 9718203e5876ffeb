/*
 * Checks that marking a window blinks a frame around it and then starts the desktop settings
 * command, and that the program started is not one a search by name would reach first. The marking
 * call holds the GUI thread, so a helper thread posts WM_APP and the window's hook samples one
 * pixel whenever the call dispatches messages. Equal samples in a row become runs, whose times are
 * held against the 100 ms that a state must last. The other tests cover handle 0, the command
 * line's text and a planted RunDll32.exe.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/probe/delay_flash.h"
#include "app/win32_routines/window_queries.h"
#include "platform/system.h"
#include "tests/app/probe/probe_helpers.h"
#include "tests/support/program_watch.h"
#include "tests/support/win_test.h"

using probe_test::CaptureScreen;
using probe_test::Clock;
using probe_test::CountingWindow;
using probe_test::FramedTarget;
using probe_test::MillisecondsBetween;
using probe_test::SameScreen;
using probe_test::ScreenImage;
using probe_test::StableScreen;
using testing_support::NewProcessWatcher;
using testing_support::PumpUntil;

namespace {

constexpr const char* kRunDll32 = "rundll32.exe";

// A stretch of samples that saw the frame in one state.
struct FrameState {
  bool shown;
  // Times of the first and last sample in this state; the real change lies somewhere between one
  // run's last and the next run's first.
  Clock::time_point first, last;
};

std::string DescribeRuns(const std::vector<FrameState>& runs, Clock::time_point start) {
  std::string text;
  for (const FrameState& run : runs) {
    text += std::string(run.shown ? " on@" : " off@") + std::to_string(static_cast<int>(MillisecondsBetween(start, run.first)));
  }
  return text;
}

TEST(MarkWindowPosition, BlinksTheFrameFiveTimesThenStartsTheDesktopSettingsCommand) {
  FramedTarget target;
  ASSERT_TRUE(target.painted);
  const RECT frame = target.frame, area = target.area;
  ScreenImage before = StableScreen(area);
  POINT probe{frame.left, (frame.top + frame.bottom) / 2};
  // The probe is client point (0, 120), which the pattern paints as RGB(72, 136, 24). The red pen
  // keeps the red part and inverts the other two, so the shown colour is RGB(72, 119, 231).
  COLORREF hidden = before.At(probe.x, probe.y), shown = probe_test::NotXor(RGB(255, 0, 0), hidden);

  // Samples of one frame pixel, taken whenever the waits dispatch.
  std::vector<FrameState> runs;
  int strange = 0;
  bool recording = true;
  CountingWindow sampler;
  probe_test::SteadyPoster poster(sampler.get());
  sampler.onPosted = [&] {
    // This comes before the check of the recording flag, because the poster sends nothing more
    // until the message is marked as handled.
    poster.Handled();
    if (!recording) return;
    COLORREF pixel = testing_support::ScreenPixel(probe.x, probe.y);
    if (pixel != shown && pixel != hidden) ++strange;
    Clock::time_point now = Clock::now();
    // A new run starts when the state flips. A pixel of neither colour counts as not shown here,
    // and separately as strange.
    if (runs.empty() || runs.back().shown != (pixel == shown)) runs.push_back(FrameState{pixel == shown, now, now});
    runs.back().last = now;
  };
  NewProcessWatcher watcher(kRunDll32);

  Clock::time_point start = Clock::now();
  MarkWindowPosition(AsHandle(target.get()));
  // A WM_APP may still be queued and would be dispatched by the wait below; its sample would
  // lengthen the last run or add an eleventh.
  recording = false;
  poster.Stop();
  ASSERT_TRUE(PumpUntil([&] { return watcher.Seen(); })) << "RunDll32.exe was not started";

  EXPECT_EQ(strange, 0) << "samples that were neither the frame nor the window";
  ASSERT_EQ(runs.size(), 10u) << "expected on and off five times:" << DescribeRuns(runs, start);
  EXPECT_TRUE(runs.front().shown) << DescribeRuns(runs, start);
  // Each state lasts at least 100 ms: from the last sample before it to the first one after it,
  // and the last hidden stretch ends no earlier than the command starts.
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(DescribeRuns(runs, start));
    SCOPED_TRACE(i);
    // Measuring from the sample before the state to the sample after it gives at least the state's
    // real length, so sparse samples cannot make a correct blink look too short. Run 0 counts from
    // the call, and run 9 up to the start of the command.
    Clock::time_point from = i == 0 ? start : runs[i - 1].last;
    Clock::time_point to = i + 1 == runs.size() ? watcher.FirstSeen() : runs[i + 1].first;
    EXPECT_GE(MillisecondsBetween(from, to), 100.0);
  }
  EXPECT_TRUE(SameScreen(before, CaptureScreen(area)));
}

TEST(MarkWindowPosition, OfHandle0StillBlinksFiveTimesAndStartsTheCommand) {
  RECT area{0, 0, 24, 24};
  ScreenImage before = StableScreen(area);
  NewProcessWatcher watcher(kRunDll32);
  Clock::time_point start = Clock::now();
  MarkWindowPosition(0);
  ASSERT_TRUE(PumpUntil([&] { return watcher.Seen(); })) << "RunDll32.exe was not started";
  // Five times 100 ms shown and 100 ms hidden come first.
  EXPECT_GE(MillisecondsBetween(start, watcher.FirstSeen()), 1000.0);
  EXPECT_TRUE(SameScreen(before, CaptureScreen(area)));
}

TEST(DesktopSettingsCommandLine, RunsRunDll32OfTheSystemFolder) {
  struct Case {
    const char* folder;
    const char* commandLine;
  };
  // The quotes keep a folder with a blank in its name in one piece. An empty folder must give an
  // empty command line, not a bare program name that Windows would search for.
  const Case cases[] = {
      {"C:\\windows\\system32", "\"C:\\windows\\system32\\RunDll32.exe\" USER32.DLL,UpdatePerUserSystemParameters"},
      {"D:\\My Windows\\System32", "\"D:\\My Windows\\System32\\RunDll32.exe\" USER32.DLL,UpdatePerUserSystemParameters"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    EXPECT_EQ(DesktopSettingsCommandLine(c.folder), c.commandLine);
  }
}

// Puts the current directory and the front of the search path on a folder for the test's length.
class SearchedFolder {
 public:
  explicit SearchedFolder(const std::string& folder) {
    char current[MAX_PATH] = {};
    GetCurrentDirectoryA(MAX_PATH, current);
    oldDirectory_ = current;
    // The first call returns the size with the terminator, the second the length without it: for
    // "C:\a" 5 and then 4, so the second resize drops the extra zero.
    DWORD size = GetEnvironmentVariableA("PATH", nullptr, 0);
    oldPath_.assign(size, '\0');
    oldPath_.resize(GetEnvironmentVariableA("PATH", oldPath_.data(), size));
    SetCurrentDirectoryA(folder.c_str());
    SetEnvironmentVariableA("PATH", (folder + ";" + oldPath_).c_str());
  }
  // Runs as well when a failed ASSERT leaves the test early, so later tests get the old directory
  // and path back.
  ~SearchedFolder() {
    SetCurrentDirectoryA(oldDirectory_.c_str());
    SetEnvironmentVariableA("PATH", oldPath_.c_str());
  }

 private:
  std::string oldDirectory_, oldPath_;
};

TEST(RefreshDesktopSettings, IgnoresARunDll32PlantedInTheCurrentFolder) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  std::string folder = std::string(temp) + "planted_rundll32";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string planted = folder + "\\RunDll32.exe";
  ASSERT_TRUE(CopyFileA(testing_support::MarkerProgramPath().c_str(), planted.c_str(), FALSE))
      << "could not plant " << planted << ", error " << GetLastError();
  SearchedFolder searched(folder);

  // A search by name finds the planted program, so the test can tell which one runs.
  testing_support::ClearMarkerRecord(planted);
  ASSERT_TRUE(platform::RunProgram("RunDll32.exe USER32.DLL,UpdatePerUserSystemParameters"));
  ASSERT_TRUE(PumpUntil([&] { return !testing_support::MarkerRecord(planted).empty(); }))
      << "a search by name did not find the planted RunDll32.exe";
  // The control run above left a record; without clearing it, the check after the refresh would
  // blame the wrong run.
  testing_support::ClearMarkerRecord(planted);

  NewProcessWatcher watcher(kRunDll32);
  RefreshDesktopSettings();
  // EXPECT instead of ASSERT, so that a failure still reaches the clean-up at the end.
  EXPECT_TRUE(PumpUntil([&] { return watcher.Seen(); })) << "no RunDll32.exe was started";
  EXPECT_EQ(testing_support::MarkerRecord(planted), "") << "the planted RunDll32.exe ran";

  testing_support::ClearMarkerRecord(planted);
  DeleteFileA(planted.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
