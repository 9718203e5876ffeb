/*
 * Runs both flash routines through the same tests, comparing screen captures taken before, during
 * and after a flash. The routine does not return until its wait is over, so the capture in the
 * middle comes from a message posted beforehand to a helper window, whose handler runs inside that
 * wait. Not-XOR drawing is its own inverse, which is why a second drawing erases the frame and why
 * nested flashes can restore the screen. Each comparison needs a picture of the screen taken just
 * before its flash.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "app/probe/delay_flash.h"
#include "app/shared/controls.h"
#include "app/win32_routines/window_queries.h"
#include "tests/app/probe/probe_helpers.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using probe_test::AroundOnScreen;
using probe_test::AtMostFrameChanged;
using probe_test::CaptureScreen;
using probe_test::Clock;
using probe_test::CountingWindow;
using probe_test::FramedTarget;
using probe_test::Describe;
using probe_test::FrameShown;
using probe_test::MillisecondsBetween;
using probe_test::SameScreen;
using probe_test::ScreenImage;
using probe_test::StableScreen;
using testing_support::PumpUntil;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);

struct FlashRoutine {
  const char* name;
  // An empty width or colour stands for an argument left out, which differs from passing 0: a
  // colour of 0 is black, while a missing one gives red.
  void (*flash)(int window, std::optional<int> width, std::optional<int> colour, bool erase);
};

void PrintTo(const FlashRoutine& routine, std::ostream* out) { *out << routine.name; }

class Flash : public testing::TestWithParam<FlashRoutine> {
 protected:
  // Flashes with erase and reads the screen area from inside the flash's wait, and after it.
  struct Reading {
    ScreenImage during, after;
    double milliseconds = 0;
  };
  Reading FlashAndRead(int window, const RECT& area, std::optional<int> width = std::nullopt,
                       std::optional<int> colour = std::nullopt) {
    Reading reading;
    CountingWindow sampler;
    // The handler stores its picture through references to this function's locals, so it must run
    // before the function returns; the count checked below shows that it did.
    sampler.onPosted = [&] { reading.during = CaptureScreen(area); };
    // Posted, not sent: the message stays in the queue until the flash's wait dispatches it, after
    // the frame has been drawn.
    PostMessageA(sampler.get(), WM_APP, 0, 0);
    Clock::time_point start = Clock::now();
    GetParam().flash(window, width, colour, true);
    // The time includes taking the picture inside the wait, so it can only be checked against a
    // lower limit.
    reading.milliseconds = MillisecondsBetween(start, Clock::now());
    reading.after = CaptureScreen(area);
    EXPECT_EQ(sampler.Count(WM_APP), 1) << "the screen was not read inside the flash's wait";
    return reading;
  }
};

// Width and colour are what the caller passes, and the drawn values are what the screen must then
// show; a passed width of 0, for example, is drawn as 3.
struct PenCase {
  const char* name;
  std::optional<int> width, colour;
  int drawnWidth;
  COLORREF drawnColour;
};

TEST_P(Flash, ShowsTheNotXorFrameForAWhileThenGivesEveryPixelBack) {
  FramedTarget target;
  ASSERT_TRUE(target.painted);
  const RECT frame = target.frame, area = target.area;
  const PenCase cases[] = {
      {"width and colour omitted", std::nullopt, std::nullopt, 3, kRed},
      {"width 0 reads as 3", 0, std::nullopt, 3, kRed},
      {"width 5 in green", 5, RGB(0, 255, 0), 5, RGB(0, 255, 0)},
      {"colour 0 is black", std::nullopt, 0, 3, RGB(0, 0, 0)},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each case, so that a change on the screen between cases is not blamed on the
    // next flash.
    ScreenImage before = StableScreen(area);
    Reading reading = FlashAndRead(AsHandle(target.get()), area, c.width, c.colour);
    EXPECT_TRUE(FrameShown(before, reading.during, frame, c.drawnWidth, c.drawnColour));
    EXPECT_TRUE(SameScreen(before, reading.after));
    EXPECT_GE(reading.milliseconds, 100.0);
  }
}

TEST_P(Flash, WithoutEraseLeavesTheFrameUntilItIsDrawnAgain) {
  FramedTarget target;
  ASSERT_TRUE(target.painted);
  const RECT frame = target.frame, area = target.area;
  ScreenImage before = StableScreen(area);
  GetParam().flash(AsHandle(target.get()), std::nullopt, std::nullopt, false);
  EXPECT_TRUE(FrameShown(before, CaptureScreen(area), frame, 3, kRed));
  // The same drawing again gives the old pixels back. With a red pen the red part of a pixel stays
  // and the other two are inverted: white (255, 255, 255) becomes (255, 0, 0), and drawn again it
  // is white.
  GetParam().flash(AsHandle(target.get()), std::nullopt, std::nullopt, false);
  EXPECT_TRUE(SameScreen(before, CaptureScreen(area)));
}

// The default width is the program's: 3 pixels at 96 DPI, 5 with the main window at 144 DPI. A
// width the caller gives stays as it is.
TEST_P(Flash, OmittedWidthGrowsWithTheMainWindowsScale) {
  ASSERT_TRUE(testing_support::StartProgramWindow());
  testing_support::ChangeMainWindowDpi(144);
  // Out of the way: the flash reads the window's scale, not its place.
  ShowWindow(MainWindow().Handle(), SW_MINIMIZE);
  {
    // The block ends the target window's life before the program's window is taken down below.
    FramedTarget target;
    ASSERT_TRUE(target.painted);
    // At 144 DPI the default of 3 becomes 3 * 144 / 96 = 4.5, which is drawn as 5. The second case
    // would also show 5 if a given width were scaled.
    const PenCase cases[] = {
        {"width omitted", std::nullopt, std::nullopt, 5, kRed},
        {"width 3 given", 3, std::nullopt, 3, kRed},
    };
    for (const PenCase& c : cases) {
      SCOPED_TRACE(c.name);
      ScreenImage before = StableScreen(target.area);
      Reading reading = FlashAndRead(AsHandle(target.get()), target.area, c.width, c.colour);
      EXPECT_TRUE(FrameShown(before, reading.during, target.frame, c.drawnWidth, c.drawnColour));
      EXPECT_TRUE(SameScreen(before, reading.after));
    }
  }
  testing_support::EndProgramWindow();
}

// What another program reads off the screen at a point.
COLORREF PixelSeenByAnotherProgram(POINT p) {
  testing_support::ChildProcess reader("screen_pixel.exe " + std::to_string(p.x) + " " + std::to_string(p.y));
  // The reading program hands the colour back as its exit code.
  return static_cast<COLORREF>(reader.WaitForExit(10000));
}

// The frame must reach the screen itself while it is shown, not only this program's view of it,
// around another program's window while this program paints nothing.
TEST_P(Flash, IsOnTheScreenForOtherProgramsDuringTheWait) {
  testing_support::ChildProcess program("target_windows.exe FlashedTarget");
  HWND target = program.WaitForWindow();
  ASSERT_NE(target, nullptr);
  RECT outer{};
  GetWindowRect(target, &outer);
  RECT area = AroundOnScreen(outer, 6);
  StableScreen(area);
  // The outermost column of the frame runs down the window's left edge, so a point halfway down
  // lies on it, away from the corners.
  POINT edge{outer.left, (outer.top + outer.bottom) / 2};
  // CLR_INVALID is no colour, so the comparison below fails if the handler did not run inside the
  // wait.
  COLORREF before = PixelSeenByAnotherProgram(edge), during = CLR_INVALID;
  CountingWindow sampler;
  // The handler starts the other program and waits for it to end. It holds this thread all that
  // time, so the flash cannot erase its frame before the pixel has been read.
  sampler.onPosted = [&] { during = PixelSeenByAnotherProgram(edge); };
  PostMessageA(sampler.get(), WM_APP, 0, 0);
  GetParam().flash(AsHandle(target), std::nullopt, std::nullopt, true);
  EXPECT_EQ(during, probe_test::NotXor(kRed, before)) << "before 0x" << std::hex << before;
  EXPECT_EQ(PixelSeenByAnotherProgram(edge), before);
}

struct NegativeOrigin {
  const char* name;
  RECT rect;
  DWORD style;
  int show;
};

TEST_P(Flash, FramesAWindowThatBeginsLeftOfOrAboveTheScreenFromTheOrigin) {
  const NegativeOrigin cases[] = {
      {"placed at (-8, -8)", RECT{-8, -8, 312, 232}, WS_POPUP, SW_SHOWNOACTIVATE},
      {"maximised", RECT{100, 100, 400, 300}, WS_OVERLAPPEDWINDOW, SW_MAXIMIZE},
  };
  for (const NegativeOrigin& c : cases) {
    SCOPED_TRACE(c.name);
    CountingWindow target(c.rect, c.style);
    ShowWindow(target.get(), c.show);
    ASSERT_TRUE(PumpUntil([&] { return target.Painted(); }));
    RECT outer{};
    GetWindowRect(target.get(), &outer);
    // Both edges must be negative for the case to mean anything. The failure is recorded and the
    // loop goes on, so the other case is still tested.
    if (outer.left >= 0 || outer.top >= 0) {
      ADD_FAILURE() << "the window lies at " << Describe(outer) << ", not above and left of the screen";
      continue;
    }
    // Only the near edges are moved to 0; the far ones stay. The window from (-8, -8) to (312,
    // 232) is framed from (0, 0) to (312, 232), not shifted by 8.
    RECT frame{0, 0, outer.right, outer.bottom};
    RECT drawn = FrameRectangle(AsHandle(target.get()));
    EXPECT_TRUE(EqualRect(&drawn, &frame)) << Describe(drawn) << ", expected " << Describe(frame);
    RECT area = AroundOnScreen(frame, 6);
    ScreenImage before = StableScreen(area);
    Reading reading = FlashAndRead(AsHandle(target.get()), area);
    EXPECT_TRUE(FrameShown(before, reading.during, frame, 3, kRed));
    EXPECT_TRUE(SameScreen(before, reading.after));
  }
}

TEST_P(Flash, OfAHandleThatIsNoWindowUsesTheZeroRectangleHarmlessly) {
  HWND gone = nullptr;
  {
    // The window is destroyed at the end of the block, which leaves a handle that once was valid.
    CountingWindow closed(RECT{100, 100, 200, 200});
    gone = closed.get();
  }
  for (HWND window : {static_cast<HWND>(nullptr), gone}) {
    SCOPED_TRACE(window ? "a closed window" : "handle 0");
    RECT drawn = FrameRectangle(AsHandle(window));
    EXPECT_TRUE(drawn.left == 0 && drawn.top == 0 && drawn.right == 0 && drawn.bottom == 0) << Describe(drawn);
    // A frame around the zero rectangle could only touch the corner of the screen, and 24 pixels
    // each way hold it with room to spare.
    RECT area{0, 0, 24, 24};
    ScreenImage before = StableScreen(area);
    Reading reading = FlashAndRead(AsHandle(window), area);
    // Whether an empty rectangle leaves a mark at all is left open; what must hold is that nothing
    // beyond a 3-pixel frame changes.
    EXPECT_TRUE(AtMostFrameChanged(before, reading.during, RECT{0, 0, 0, 0}, 3, kRed));
    EXPECT_TRUE(SameScreen(before, reading.after));
    // The wait is kept even without a window, so callers see the same timing for any handle.
    EXPECT_GE(reading.milliseconds, 100.0);
  }
}

// A probe tick that comes in during another flash's wait flashes too; once both erased, all is back.
TEST_P(Flash, NestedInsideAnotherFlashLeavesTheScreenAsItWas) {
  // The windows overlap from 380 to 420 across and 300 to 360 down, so the two frames cross and
  // some pixels are inverted twice before being restored.
  CountingWindow outer(RECT{200, 200, 420, 360}), inner(RECT{380, 300, 640, 480});
  ASSERT_TRUE(PumpUntil([&] { return outer.Painted() && inner.Painted(); }));
  RECT area = AroundOnScreen(RECT{200, 200, 640, 480}, 6);
  ScreenImage before = StableScreen(area);
  CountingWindow tick;
  // The inner flash is the probe's in both runs, while the outer one is the routine under test. It
  // draws second and erases first, since the outer wait cannot end before this handler returns.
  tick.onPosted = [&] { FlashProbeFrame(AsHandle(inner.get()), std::nullopt, std::nullopt, true); };
  PostMessageA(tick.get(), WM_APP, 0, 0);
  GetParam().flash(AsHandle(outer.get()), std::nullopt, std::nullopt, true);
  EXPECT_EQ(tick.Count(WM_APP), 1) << "the second flash did not run inside the first one's wait";
  EXPECT_TRUE(SameScreen(before, CaptureScreen(area)));
}

// The last argument names each test after its routine; GoogleTest accepts only letters, digits and
// underscores in such names.
INSTANTIATE_TEST_SUITE_P(Routines, Flash,
                         testing::Values(FlashRoutine{"FlashWindowFrame", FlashWindowFrame},
                                         FlashRoutine{"FlashProbeFrame", FlashProbeFrame}),
                         [](const testing::TestParamInfo<FlashRoutine>& info) { return std::string(info.param.name); });

}  // namespace
