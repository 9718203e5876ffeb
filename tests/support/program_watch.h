#pragma once
// Watching the programs a test starts: the fixture marker_program's record, and processes by name.
#include <windows.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

// The full path of marker_program.exe beside the test.
std::string MarkerProgramPath();
// What a copy of marker_program at this path recorded ("show N\n" and its command line); "" when
// it has not run since the record was cleared.
std::string MarkerRecord(const std::string& programPath);
void ClearMarkerRecord(const std::string& programPath);

// Ids of the running processes whose file name equals the name (case-insensitive).
std::vector<DWORD> ProcessIdsNamed(const std::string& exeName);
// Terminates the processes of these ids that still run.
void EndProcesses(const std::vector<DWORD>& ids);

// A thread that looks for a new process of the given name, one not running when the watcher was
// made, and notes when it first saw one. Ends the processes it saw when it goes.
class NewProcessWatcher {
 public:
  using Clock = std::chrono::steady_clock;
  explicit NewProcessWatcher(std::string exeName);
  ~NewProcessWatcher();
  NewProcessWatcher(const NewProcessWatcher&) = delete;
  NewProcessWatcher& operator=(const NewProcessWatcher&) = delete;
  bool Seen() const { return seen_; }
  // When the new process was first seen; valid once Seen().
  Clock::time_point FirstSeen() const { return firstSeen_; }

 private:
  void Watch();
  std::string name_;
  std::vector<DWORD> before_;
  std::vector<DWORD> found_;
  std::atomic<bool> seen_{false};
  std::atomic<bool> stop_{false};
  Clock::time_point firstSeen_{};
  std::thread thread_;
};

}  // namespace testing_support
