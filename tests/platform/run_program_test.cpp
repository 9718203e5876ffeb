#include "platform/system.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/program_watch.h"
#include "tests/support/win_test.h"

using testing_support::ClearMarkerRecord;
using testing_support::MarkerProgramPath;
using testing_support::MarkerRecord;
using testing_support::ProcessIdsNamed;
using testing_support::PumpUntil;

namespace {

using Clock = std::chrono::steady_clock;
double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The quotes keep a path with spaces together as one program name, apart from the arguments that
// follow it.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The processes of this name that were not running when the object was made; ended when it goes.
class NewProcesses {
 public:
  // name_ is declared before before_ and so is set first; the snapshot reads name_, so swapping
  // the two members would break this.
  explicit NewProcesses(std::string exeName) : name_(std::move(exeName)), before_(ProcessIdsNamed(name_)) {}
  // Also runs when an ASSERT leaves the test early, so a failed test does not leave its program
  // running.
  ~NewProcesses() { testing_support::EndProcesses(Now()); }
  std::vector<DWORD> Now() const {
    std::vector<DWORD> fresh;
    for (DWORD id : ProcessIdsNamed(name_)) {
      if (std::find(before_.begin(), before_.end(), id) == before_.end()) fresh.push_back(id);
    }
    return fresh;
  }

 private:
  std::string name_;
  std::vector<DWORD> before_;
};

TEST(RunProgram, StartsWithTheGivenShowModeAndANormalWindowWhenOmitted) {
  struct Case {
    const char* name;
    std::optional<int> showMode;
    int started;
  };
  const Case cases[] = {
      {"omitted", std::nullopt, SW_SHOWNORMAL},
      {"0 hides", SW_HIDE, SW_HIDE},
      {"minimised", SW_SHOWMINNOACTIVE, SW_SHOWMINNOACTIVE},
  };
  std::string program = MarkerProgramPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this, the record of the previous case would end the wait below at once and be
    // compared with the wrong mode.
    ClearMarkerRecord(program);
    ASSERT_TRUE(platform::RunProgram(Quoted(program) + " quick", false, c.showMode));
    ASSERT_TRUE(PumpUntil([&] { return !MarkerRecord(program).empty(); })) << "the program did not run";
    std::string record = MarkerRecord(program);
    // Only the first line counts; SW_HIDE, for example, gives "show 0". Without a line break, find
    // returns npos and the whole record is compared.
    EXPECT_EQ(record.substr(0, record.find('\n')), "show " + std::to_string(c.started));
  }
  ClearMarkerRecord(program);
}

TEST(RunProgram, ReturnsOnceTheProgramIsIdleWithItsWindowShownNormally) {
  NewProcesses started("target_windows.exe");
  ASSERT_TRUE(platform::RunProgram(Quoted(testing_support::TestDirectory() + "\\target_windows.exe") + " RunProgramTarget"));
  // Idle for input means it made its window and waits for messages.
  HWND window = FindWindowA("ProbeTargetFrame", "RunProgramTarget");
  // The window is looked up once, without polling, so the test fails if RunProgram returns before
  // the window exists.
  ASSERT_NE(window, nullptr) << "the call returned before the program was idle";
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement needs the structure's length filled in beforehand.
  placement.length = sizeof(placement);
  ASSERT_TRUE(GetWindowPlacement(window, &placement));
  EXPECT_EQ(placement.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_FALSE(IsIconic(window));
  EXPECT_FALSE(IsZoomed(window));
  EXPECT_EQ(started.Now().size(), 1u) << "the program should still run";
}

TEST(RunProgram, StopsWaitingAfterOneSecondForAProgramThatIsNeverIdle) {
  NewProcesses started("marker_program.exe");
  Clock::time_point start = Clock::now();
  ASSERT_TRUE(platform::RunProgram(Quoted(MarkerProgramPath()) + " 5000"));
  double waited = MillisecondsSince(start);
  EXPECT_GE(waited, 1000.0);
  // Serves as the upper bound: a program still running proves the call did not wait for its end,
  // without a time limit that a slow machine could exceed.
  EXPECT_EQ(started.Now().size(), 1u) << "the call waited for the program to end (" << waited << " ms)";
  ClearMarkerRecord(MarkerProgramPath());
}

TEST(RunProgram, WaitsForTheEndWhenAsked) {
  NewProcesses started("marker_program.exe");
  Clock::time_point start = Clock::now();
  ASSERT_TRUE(platform::RunProgram(Quoted(MarkerProgramPath()) + " 1500", true));
  EXPECT_GE(MillisecondsSince(start), 1500.0);
  // Now() lists only processes started since the snapshot, so copies that ran earlier do not
  // disturb this check.
  EXPECT_TRUE(started.Now().empty()) << "the program still runs";
  ClearMarkerRecord(MarkerProgramPath());
}

TEST(RunProgram, AnswersFalseForAProgramThatDoesNotExist) {
  // Three ways to fail: a full path in a missing folder, a bare name that has to be searched for,
  // and an empty command line.
  for (const char* commandLine : {"C:\\no\\such\\folder\\program.exe arg", "no_such_program_7f3a.exe", ""}) {
    SCOPED_TRACE(commandLine);
    EXPECT_FALSE(platform::RunProgram(commandLine));
  }
}

// An ended process lives on as an object while any handle to it (or to its thread) is open.
TEST(RunProgram, ClosesTheProcessAndThreadHandles) {
  NewProcesses started("marker_program.exe");
  ASSERT_TRUE(platform::RunProgram(Quoted(MarkerProgramPath()) + " 1500"));
  std::vector<DWORD> ids = started.Now();
  ASSERT_EQ(ids.size(), 1u) << "the busy program should still run";
  HANDLE watch = OpenProcess(SYNCHRONIZE, FALSE, ids[0]);
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(WaitForSingleObject(watch, 10000), WAIT_OBJECT_0);
  CloseHandle(watch);

  auto heldOpen = [&] {
    HANDLE left = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, ids[0]);
    DWORD exitCode = STILL_ACTIVE;
    if (left) {
      GetExitCodeProcess(left, &exitCode);
      CloseHandle(left);
    }
    return left && exitCode != STILL_ACTIVE;
  };
  EXPECT_TRUE(PumpUntil([&] { return !heldOpen(); }, 10000)) << "the ended process is still held open";
  ClearMarkerRecord(MarkerProgramPath());
}

}  // namespace
