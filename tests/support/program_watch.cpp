/*
 * Finds, times and ends processes that a test causes to start, and reads the record a marker
 * program leaves beside itself. The watcher compares repeated process snapshots with one taken at
 * its construction. Its thread alone writes the results, and the destructor joins that thread
 * before using the list of found ids.
 */
#include "tests/support/program_watch.h"

#include <tlhelp32.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "tests/support/win_test.h"

namespace testing_support {

std::string MarkerProgramPath() { return TestDirectory() + "\\marker_program.exe"; }

// Read in binary so that line ends arrive exactly as written. An empty record and a missing one
// both give "".
std::string MarkerRecord(const std::string& programPath) {
  std::ifstream file(programPath + ".ran", std::ios::binary);
  if (!file) return "";
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void ClearMarkerRecord(const std::string& programPath) { DeleteFileA((programPath + ".ran").c_str()); }

// The snapshot holds bare file names, so the name must come without a folder. A failed snapshot
// looks the same as no match.
std::vector<DWORD> ProcessIdsNamed(const std::string& exeName) {
  std::vector<DWORD> ids;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return ids;
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is set beforehand.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, exeName.c_str()) == 0) ids.push_back(entry.th32ProcessID);
  }
  CloseHandle(snapshot);
  return ids;
}

// TerminateProcess returns before the process is gone, hence the wait of up to five seconds for
// each, which needs the SYNCHRONIZE right. An id that can no longer be opened is skipped.
void EndProcesses(const std::vector<DWORD>& ids) {
  for (DWORD id : ids) {
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id);
    if (!process) continue;
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
  }
}

// The thread is the last member, so it starts when the name, the first snapshot and the flags are
// ready. A process started after the constructor returns therefore counts as new.
NewProcessWatcher::NewProcessWatcher(std::string exeName)
    : name_(std::move(exeName)), before_(ProcessIdsNamed(name_)), thread_([this] { Watch(); }) {}

NewProcessWatcher::~NewProcessWatcher() {
  stop_ = true;
  thread_.join();
  EndProcesses(found_);
}

void NewProcessWatcher::Watch() {
  while (!stop_ && !seen_) {
    for (DWORD id : ProcessIdsNamed(name_)) {
      if (std::find(before_.begin(), before_.end(), id) != before_.end()) continue;
      // The time is stored before the flag is set, so whoever sees Seen() true can read
      // FirstSeen(). A second new process in the same pass is added to the list but keeps the
      // first time.
      if (!seen_) firstSeen_ = Clock::now();
      found_.push_back(id);
      seen_ = true;
    }
    Sleep(1);
  }
}

}  // namespace testing_support
