/*
 * Holds two ways of waiting to one set of rules, passing each as a function pointer in the test
 * parameter: one calls DelayMilliseconds, the other turns the time into a due time and calls
 * DelayWithoutTimer. A wait must last at least its length, dispatch input while it runs, use
 * little processor time and leave a quit message in the queue. The conversion to a due time and
 * the call with a unit have tests of their own. Timings are checked from below, since a busy
 * machine can stretch any wait.
 */
#include <climits>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "app/probe/delay_flash.h"
#include "tests/app/probe/probe_helpers.h"
#include "tests/support/win_test.h"

using probe_test::Clock;
using probe_test::CountingWindow;
using probe_test::InputFlood;
using probe_test::MillisecondsBetween;
using testing_support::PumpFor;
using testing_support::PumpUntil;

namespace {

// The due time counts 100-nanosecond steps from now, with the sign turned round: below zero lies
// ahead, above zero has passed. So 2 s is 2 * 10,000,000 steps, written -20000000, and -5 ms is
// +50000.
struct DueCase {
  const char* name;
  int amount;
  int unit;
  std::int64_t due;
};

TEST(DelayDueTime, ConvertsAmountAndUnitTo100NanosecondsBeforeNow) {
  // The limit is the same on both sides: -kMost fits in 64 bits, and so does its negation. INT_MAX
  // hours at 36,000,000,000 steps each would be about 7.7e19, well past the limit of about 9.2e18,
  // so the product has to be cut off before it overflows.
  constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
  const DueCase cases[] = {
      {"100 ms", 100, 0, -1000000},
      {"2 s", 2, 1, -20000000},
      {"1 min", 1, 2, -600000000},
      {"1 h", 1, 3, -36000000000LL},
      {"code 7 counts milliseconds", 250, 7, -2500000},
      {"code -1 counts milliseconds", 3, -1, -30000},
      {"nothing to wait", 0, 1, 0},
      {"a negative amount lies in the past", -5, 0, 50000},
      {"too many hours saturate", INT_MAX, 3, -kMost},
      {"too many negative hours saturate", INT_MIN, 3, kMost},
  };
  for (const DueCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DelayDueTime(c.amount, c.unit), c.due);
  }
}

struct DelayPath {
  const char* name;
  void (*delay)(int milliseconds);
};
// GoogleTest finds this overload by argument lookup and prints the path's name in a failure
// instead of the bytes of the struct.
void PrintTo(const DelayPath& path, std::ostream* out) { *out << path.name; }
void DelayWithTimer(int milliseconds) { DelayMilliseconds(milliseconds); }
// Unit 0 is milliseconds, so a wait of 100 arrives as the due time -1000000.
void DelayOnTheClock(int milliseconds) { DelayWithoutTimer(DelayDueTime(milliseconds, 0)); }

class Delay : public testing::TestWithParam<DelayPath> {};

TEST_P(Delay, LastsItsTimeUnderAFloodOfInputAndHandlesTheInputMeanwhile) {
  CountingWindow window(RECT{200, 200, 420, 360});
  ASSERT_TRUE(PumpUntil([&] { return window.Painted(); }));
  // The point lies inside the window, which covers 200 to 420 across and 200 to 360 down, so mouse
  // moves there are sent to it.
  testing_support::MouseMoveTo(215, 215);
  PumpFor(50);
  // Moving the pointer into place already counts as a move, so the test works with differences
  // from here.
  int postedBefore = window.Count(WM_APP), movesBefore = window.Count(WM_MOUSEMOVE);
  Clock::time_point start{}, lastPosted{};
  window.onPosted = [&] { lastPosted = Clock::now(); };

  // The flood begins before the start time is read and stops after the end time, so input keeps
  // coming for the whole measured wait.
  InputFlood flood(window.get(), true);
  start = Clock::now();
  GetParam().delay(100);
  Clock::time_point end = Clock::now();
  flood.Stop();

  int posted = window.Count(WM_APP) - postedBefore, moves = window.Count(WM_MOUSEMOVE) - movesBefore;
  EXPECT_GE(MillisecondsBetween(start, end), 100.0);
  EXPECT_GT(posted, 0) << "no posted message was dispatched during the delay";
  EXPECT_GT(moves, 0) << "no mouse move was dispatched during the delay";
  // Dispatched throughout the wait, not only as it began: a message posted in the second half,
  // with time left to reach it, was handled. A busy machine may leave the poster no such chance.
  bool postedLate = false;
  for (Clock::time_point at : flood.PostTimes()) {
    // With an end at 105 ms, a message posted at 60 ms qualifies, having 45 ms left; one posted at
    // 95 ms has only 10 ms and proves nothing either way.
    postedLate |= MillisecondsBetween(start, at) >= 50.0 && MillisecondsBetween(at, end) >= 20.0;
  }
  if (postedLate) {
    EXPECT_GE(MillisecondsBetween(start, lastPosted), 50.0) << posted << " posted messages and " << moves
                                                            << " mouse moves were handled";
  }
}

TEST_P(Delay, RunsAPostedHandlerInsideItAndWaitsForItToReturn) {
  CountingWindow window;
  Clock::time_point nestedStart{}, nestedEnd{};
  window.onPosted = [&] {
    nestedStart = Clock::now();
    GetParam().delay(150);
    nestedEnd = Clock::now();
  };
  // The message is already queued when the outer delay begins, and nothing dispatches it before
  // then, so the handler can only run inside that delay.
  PostMessageA(window.get(), WM_APP, 0, 0);
  Clock::time_point start = Clock::now();
  GetParam().delay(100);
  Clock::time_point end = Clock::now();

  ASSERT_EQ(window.Count(WM_APP), 1) << "the posted handler did not run inside the delay";
  EXPECT_GE(MillisecondsBetween(nestedStart, nestedEnd), 150.0);
  // The outer wait asked for 100 ms, but it shares the thread with the handler and cannot return
  // before the handler's 150 ms are over.
  EXPECT_GE(MillisecondsBetween(start, end), 150.0);
}

// The thread's run time during a wait of the given length, in milliseconds.
double BusyMillisecondsDuring(const DelayPath& path, int milliseconds, double* elapsed) {
  // GetThreadTimes fills in all four times; the creation and exit times are not used here.
  FILETIME created, exited, kernelBefore, userBefore, kernelAfter, userAfter;
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelBefore, &userBefore);
  Clock::time_point start = Clock::now();
  path.delay(milliseconds);
  *elapsed = MillisecondsBetween(start, Clock::now());
  GetThreadTimes(GetCurrentThread(), &created, &exited, &kernelAfter, &userAfter);
  // A FILETIME is split into two 32-bit halves. Joined, they count 100-nanosecond steps, so 10,000
  // of them make the millisecond returned below.
  auto ticks = [](const FILETIME& t) { return (static_cast<std::int64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  return (ticks(kernelAfter) - ticks(kernelBefore) + ticks(userAfter) - ticks(userBefore)) / 10000.0;
}

TEST_P(Delay, BlocksInsteadOfPolling) {
  PumpFor(20);
  double elapsed = 0, busy = BusyMillisecondsDuring(GetParam(), 300, &elapsed);
  // A wait of 300 ms may use less than 60 ms of processor time; a loop that kept asking for the
  // time would use nearly all of it.
  EXPECT_LT(busy, elapsed / 5) << "the thread ran " << busy << " ms of a " << elapsed << " ms wait";
}

// A quit message stops the dispatching; the wait goes on without spinning and leaves it to the loop.
TEST_P(Delay, LeavesAPendingQuitMessageForTheLoop) {
  PumpFor(20);
  PostQuitMessage(5);
  double elapsed = 0, busy = BusyMillisecondsDuring(GetParam(), 300, &elapsed);
  MSG quit{};
  // Taking the message out also keeps it from ending the message loop of a test that runs later on
  // this thread.
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message is gone";
  EXPECT_EQ(quit.wParam, 5u);
  EXPECT_GE(elapsed, 300.0);
  EXPECT_LT(busy, elapsed / 5) << "the thread ran " << busy << " ms of a " << elapsed << " ms wait";
}

// A due time already passed must end the wait, not leave it waiting for a timer that never fires.
TEST_P(Delay, EndsForAnAmountOfZeroOrLess) {
  // There is no expectation to check: a wait that missed the passed due time would show as a test
  // that does not return.
  for (int amount : {0, -20}) GetParam().delay(amount);
}

INSTANTIATE_TEST_SUITE_P(Paths, Delay,
                         testing::Values(DelayPath{"WaitableTimer", DelayWithTimer},
                                         DelayPath{"WithoutTimer", DelayOnTheClock}),
                         [](const testing::TestParamInfo<DelayPath>& info) { return std::string(info.param.name); });

TEST(DelayWithUnit, WaitsSecondsForUnit1) {
  Clock::time_point start = Clock::now();
  DelayWithUnit(1, 1);
  EXPECT_GE(MillisecondsBetween(start, Clock::now()), 1000.0);
}

}  // namespace
