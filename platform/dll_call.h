#pragma once
// Declared DLL commands: a library and a function, bound by name at the first call and called with
// the standard calling convention. A function that cannot be found, and a callee that leaves the
// stack pointer elsewhere than it found it, end the program in the runtime's error box.
#include <cstdint>
#include <type_traits>

#include "platform/types.h"

namespace platform {

// A declaration. An empty library names none: such a command reaches a function only through a
// redirection.
struct DllCommand {
  const char* library;
  const char* function;
};

// Calls the command with 4-byte arguments pushed from the last to the first; answers EAX.
std::int32_t CallDllCommand(const DllCommand& command, const std::uint32_t* arguments, int count);

inline std::uint32_t DllArgument(const char* text) { return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(text)); }
template <typename T>
std::uint32_t DllArgument(T value) {
  static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "DLL commands take 4-byte arguments");
  return static_cast<std::uint32_t>(value);
}

template <typename... Args>
std::int32_t CallDll(const DllCommand& command, Args... arguments) {
  const std::uint32_t values[sizeof...(Args) + 1] = {DllArgument(arguments)..., 0};
  return CallDllCommand(command, values, static_cast<int>(sizeof...(Args)));
}

// Loads the library by its full path and keeps it loaded, checks the export, and makes the next call
// of any declared command go to that export instead of its own function, once. At most 20 libraries
// stay loaded; loading a 21st frees the one loaded first. Paths compare case-insensitively, so a
// library is loaded once. False when the library does not load or lacks the export; no redirection
// is armed then, not even one armed before.
bool RedirectNextDllCall(const GbkText& path, const GbkText& exportName);

// Frees every library that redirections keep and drops an armed redirection.
void ReleaseKeptDllLibraries();

}  // namespace platform
