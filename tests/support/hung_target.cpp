/*
 * Starts a program whose window stops answering and follows it through three named events. The
 * constructor makes the events before the process, passes their common name on the command line,
 * then waits for the window and for the signal that it has stopped.
 */
#include "tests/support/hung_target.h"

#include <gtest/gtest.h>

namespace testing_support {

HungTarget::HungTarget(bool minimised, CalledFrom) {
  static int made = 0;
  // The process id and a running number give each target events of its own.
  const std::string name = "ProbeHungTarget-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++made);
  // Manual-reset, so Hung can test an event repeatedly without clearing it.
  hung_.reset(CreateEventA(nullptr, TRUE, FALSE, (name + ".hung").c_str()));
  wake_.reset(CreateEventA(nullptr, TRUE, FALSE, (name + ".wake").c_str()));
  awake_.reset(CreateEventA(nullptr, TRUE, FALSE, (name + ".awake").c_str()));
  process_ = std::make_unique<ChildProcess>("hung_target.exe " + name + (minimised ? " minimised" : ""));
  window_ = process_->WaitForWindow(10000, "ProbeHungFrame");
  EXPECT_EQ(WaitForSingleObject(hung_.get(), 10000), WAIT_OBJECT_0) << "hung_target.exe did not stop";
}

bool HungTarget::Hung() const {
  return WaitForSingleObject(hung_.get(), 0) == WAIT_OBJECT_0 && WaitForSingleObject(awake_.get(), 0) == WAIT_TIMEOUT;
}

void HungTarget::Wake() { SetEvent(wake_.get()); }

}  // namespace testing_support
