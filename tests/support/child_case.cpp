/*
 * Runs one test case in a second copy of this program and deals with the message box it shows. The
 * case's full name goes to the child twice, as the test filter and in an environment variable,
 * which ChildCaseRequested compares with the case now running. ReadBoxAndWaitForExit then closes
 * the box and collects the exit code.
 */
#include "tests/support/child_case.h"


#include "tests/support/dialog_watcher.h"

namespace testing_support {
namespace {

constexpr const char* kRequestVariable = "PROBE_CHILD_CASE";

std::string ProgramName() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string full = path;
  return full.substr(full.find_last_of('\\') + 1);
}

}  // namespace

ChildCase::ChildCase(const std::string& fullName) {
  SetEnvironmentVariableA(kRequestVariable, fullName.c_str());
  process_ = std::make_unique<ChildProcess>(ProgramName() + " --gtest_also_run_disabled_tests --gtest_filter=" + fullName);
  // Cleared again so that the request does not stay in the parent's environment, where later
  // children would inherit it.
  SetEnvironmentVariableA(kRequestVariable, nullptr);
}

bool ChildCaseRequested() {
  char requested[512] = {};
  if (!GetEnvironmentVariableA(kRequestVariable, requested, sizeof(requested))) return false;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return info && std::string(info->test_suite_name()) + "." + info->name() == requested;
}

DWORD ReadBoxAndWaitForExit(ChildProcess& child, ForeignBox& box, int limitMilliseconds) {
  if (!child.Started()) return STILL_ACTIVE;
  {
    // The watcher's destructor joins its thread at the closing brace, so box is final before the
    // wait for the exit begins, with a full limit of its own.
    DialogWatcher watcher(
        "#32770",
        [&box](HWND dialog) {
          box.title = WindowTextOf(dialog);
          box.text = DialogStaticTexts(dialog);
          box.seen = true;
          PressDialogButton(dialog, IDOK);
        },
        child.Id(), limitMilliseconds);
  }
  return child.WaitForExit(limitMilliseconds);
}

}  // namespace testing_support
