#include "platform/dll_call.h"

#include <windows.h>

#include <deque>
#include <map>
#include <utility>

#include "platform/application.h"
#include "platform/handles.h"
#include "platform/text.h"

namespace platform {
namespace {

constexpr std::size_t kMaxKeptLibraries = 20;

struct KeptLibrary {
  GbkText key;  // the path as it compares
  Library library;
};

struct DllRuntime {
  std::map<GbkText, Library> declaredLibraries;  // by folded name; they hold the code of bound functions
  std::map<std::pair<GbkText, GbkText>, FARPROC> bound;  // (folded library, function)
  std::deque<KeptLibrary> kept;                           // the oldest first
  FARPROC redirection = nullptr;
  GbkText redirectionName;
};

// Never destroyed: bound functions, and windows that a plug-in made, run their libraries' code until
// the process ends.
DllRuntime& State() {
  static DllRuntime* runtime = new DllRuntime();
  return *runtime;
}

HMODULE DeclaredLibrary(const GbkText& name) {
  auto& libraries = State().declaredLibraries;
  const GbkText key = ToLowerCase(name);
  if (auto it = libraries.find(key); it != libraries.end()) return it->second.get();
  Library library(LoadLibraryA(name.c_str()));
  if (!library) return nullptr;
  return libraries.emplace(key, std::move(library)).first->second.get();
}

FARPROC Bind(const DllCommand& command) {
  const GbkText library = command.library ? command.library : "";
  const auto key = std::make_pair(ToLowerCase(library), GbkText(command.function));
  auto& bound = State().bound;
  if (auto it = bound.find(key); it != bound.end()) return it->second;
  HMODULE module = library.empty() ? nullptr : DeclaredLibrary(library);
  FARPROC function = module ? GetProcAddress(module, command.function) : nullptr;
  if (!function) {
    RuntimeError("找不到DLL命令所调用的函数: " + key.second + (library.empty() ? GbkText() : " (" + library + ")"));
  }
  bound.emplace(key, function);
  return function;
}

HMODULE KeepLibrary(const GbkText& path) {
  auto& kept = State().kept;
  const GbkText key = ToLowerCase(path);
  for (const KeptLibrary& entry : kept) {
    if (entry.key == key) return entry.library.get();
  }
  Library library(LoadLibraryA(path.c_str()));
  if (!library) return nullptr;
  if (kept.size() == kMaxKeptLibraries) kept.pop_front();
  kept.push_back({key, std::move(library)});
  return kept.back().library.get();
}

// Pushes the arguments, calls, and answers EAX; stackShift is ESP after the call less ESP before
// the pushes (0 when the callee removed exactly its arguments). ESP is put back either way, so the
// caller never runs on a stack the callee left unbalanced.
#if defined(__GNUC__) && defined(__i386__)
std::int32_t CallStdcall(FARPROC target, const std::uint32_t* arguments, int count, std::int32_t& stackShift) {
  std::int32_t result;
  std::int32_t shift;
  // ESI is callee-saved, so it still holds the entry ESP when the callee returns.
  __asm__ volatile(
      "movl %%esp, %%esi\n\t"
      "movl %[count], %%ecx\n\t"
      "testl %%ecx, %%ecx\n\t"
      "jz 2f\n"
      "1:\n\t"
      "pushl -4(%[arguments],%%ecx,4)\n\t"
      "decl %%ecx\n\t"
      "jnz 1b\n"
      "2:\n\t"
      "call *%[target]\n\t"
      "movl %%esp, %%ecx\n\t"
      "subl %%esi, %%ecx\n\t"
      "movl %%esi, %%esp"
      : "=a"(result), "=&c"(shift)
      : [target] "r"(target), [arguments] "r"(arguments), [count] "r"(count)
      : "edx", "esi", "memory", "cc");
  stackShift = shift;
  return result;
}
#elif defined(_MSC_VER) && defined(_M_IX86)
std::int32_t CallStdcall(FARPROC target, const std::uint32_t* arguments, int count, std::int32_t& stackShift) {
  std::int32_t result;
  std::int32_t shift;
  // The compiler saves ESI around a block that uses it; locals are reached through EBP.
  __asm {
    mov esi, esp
    mov ecx, count
    mov edx, arguments
    test ecx, ecx
    jz call_target
  push_argument:
    push dword ptr [edx + ecx * 4 - 4]
    dec ecx
    jnz push_argument
  call_target:
    call target
    mov ecx, esp
    sub ecx, esi
    mov esp, esi
    mov result, eax
    mov shift, ecx
  }
  stackShift = shift;
  return result;
}
#else
#error "DLL commands are called through a 32-bit x86 thunk"
#endif

}  // namespace

std::int32_t CallDllCommand(const DllCommand& command, const std::uint32_t* arguments, int count) {
  DllRuntime& state = State();
  FARPROC target = std::exchange(state.redirection, nullptr);
  const GbkText name = target ? state.redirectionName : GbkText(command.function);
  if (!target) target = Bind(command);
  std::int32_t stackShift = 0;
  const std::int32_t result = CallStdcall(target, arguments, count, stackShift);
  if (stackShift != 0) {
    RuntimeError("调用DLL命令后堆栈不平衡,请检查调用约定和参数个数: " + name);
  }
  return result;
}

bool RedirectNextDllCall(const GbkText& path, const GbkText& exportName) {
  DllRuntime& state = State();
  // A new request replaces an armed one even when it fails: loading may free the armed one's library.
  state.redirection = nullptr;
  HMODULE module = KeepLibrary(path);
  FARPROC function = module ? GetProcAddress(module, exportName.c_str()) : nullptr;
  if (!function) return false;
  state.redirection = function;
  state.redirectionName = exportName;
  return true;
}

void ReleaseKeptDllLibraries() {
  DllRuntime& state = State();
  state.redirection = nullptr;
  state.kept.clear();
}

}  // namespace platform
