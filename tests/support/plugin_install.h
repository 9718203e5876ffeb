#pragma once
// The test plug-in libraries where the program looks for its message plug-in, and what the
// installed plug-in recorded.
#include <windows.h>

#include <string>

#include "tests/fixtures/plugin_fixture.h"
#include "tests/support/called_from.h"

namespace testing_support {

// GetRunDirectory() + "\Kalvuro" and the plug-in file in it.
std::string PluginFolder();
std::string PluginPath();

// Copies one of the fixture libraries (a file name beside the test) to the plug-in's place; fails
// the test when it cannot.
void InstallPlugin(const char* fixture, CalledFrom = {});
// Removes the plug-in file and its folder.
void RemovePlugin();

// An export of the loaded plug-in, or null while it is not loaded.
template <typename Function>
Function PluginExport(const char* name) {
  HMODULE plugin = GetModuleHandleA(PluginPath().c_str());
  // Through void*: the export's real type is known here, not to GetProcAddress.
  return plugin ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(plugin, name))) : nullptr;
}

// The last call of the plug-in's entry; a failure when the plug-in is not loaded.
plugin_fixture::EntryCall LastEntryCall(CalledFrom = {});
// The texts that one of the plug-in's windows has been sent, joined by "\n".
std::string ReceivedTexts(int window);
// Destroys the windows the loaded plug-in made, if it is loaded.
void DestroyPluginWindows();

}  // namespace testing_support
