/*
 * Puts a fixture library where the program looks for its message plug-in, takes it away again, and
 * reads back what the loaded copy recorded. The file functions work on the disk, while the query
 * functions look up an export of the module loaded from that path, so they have something to
 * report only while the program has the library loaded.
 */
#include "tests/support/plugin_install.h"

#include <gtest/gtest.h>

#include "app/win32_routines/window_queries.h"
#include "platform/application.h"
#include "tests/support/win_test.h"

namespace testing_support {

std::string PluginFolder() { return platform::GetRunDirectory() + "\\Kalvuro"; }
std::string PluginPath() { return platform::GetRunDirectory() + "\\Kalvuro\\发送消息.dll"; }

// A folder that already exists makes CreateDirectory fail, which does no harm: the copy decides,
// and it overwrites an earlier plug-in. The assertion leaves only this function, so the calling
// test runs on unless it checks for a fatal failure.
void InstallPlugin(const char* fixture, CalledFrom) {
  CreateDirectoryA(PluginFolder().c_str(), nullptr);
  const std::string source = TestDirectory() + "\\" + fixture;
  ASSERT_TRUE(CopyFileA(source.c_str(), PluginPath().c_str(), FALSE)) << source << ", error " << GetLastError();
}

// The file goes first because RemoveDirectory takes only an empty folder. Windows does not delete
// a library that is still loaded, so the plug-in must be unloaded before this.
void RemovePlugin() {
  DeleteFileA(PluginPath().c_str());
  RemoveDirectoryA(PluginFolder().c_str());
}

// Without the plug-in the test is marked failed but goes on with an all-zero record.
plugin_fixture::EntryCall LastEntryCall(CalledFrom) {
  plugin_fixture::EntryCall call{};
  auto lastCall = PluginExport<plugin_fixture::LastCallFunction>(plugin_fixture::kLastCall);
  EXPECT_NE(lastCall, nullptr) << "the plug-in is not loaded";
  if (lastCall) lastCall(&call);
  return call;
}

// The zeroed buffer gives "" when the plug-in is not loaded.
std::string ReceivedTexts(int window) {
  char buffer[1024] = {};
  auto received = PluginExport<plugin_fixture::ReceivedTextsFunction>(plugin_fixture::kReceivedTexts);
  if (received) received(AsHwnd(window), buffer, sizeof(buffer));
  return buffer;
}

void DestroyPluginWindows() {
  if (auto destroy = PluginExport<plugin_fixture::DestroyWindowsFunction>(plugin_fixture::kDestroyWindows)) destroy();
}

}  // namespace testing_support
