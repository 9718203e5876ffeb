/*
 * Keeps the window templates, loaded windows and exit routines in one static record and runs the
 * program around them. InitProgramEntry must come before LoadStartupWindow, which finds a template
 * by name and pairs it with the handlers resolved at the same index. The message loop then
 * dispatches until NotifyWindowGone sees no window left and posts the quit message. RuntimeError
 * ends the process from any of these steps.
 */
#include "platform/application.h"

#include <commctrl.h>
#include <ole2.h>

#include <memory>

#include "platform/text.h"

namespace platform {
namespace {

struct Runtime {
  std::vector<const WindowData*> templates;
  std::vector<WindowBindings> bindings;  // parallel to templates
  // Every window ever loaded; a replaced or closed one stays, so code holding it never dangles.
  std::vector<std::unique_ptr<Window>> windows;
  std::vector<ExitRoutine> exitRoutines;
  GbkText runDirectory;
  bool loopRunning = false;
};

Runtime& State() {
  static Runtime runtime;
  return runtime;
}

// A null name means no handler. An unknown name does not return, since RuntimeError ends the
// process.
EventHandler Resolve(const WindowData& data, const char* name) {
  if (!name) return nullptr;
  for (const HandlerEntry& entry : data.handlers) {
    if (GbkText(entry.name) == name) return entry.handler;
  }
  RuntimeError(GbkText("窗口数据引用了不存在的事件子程序: ") + name);
}

HandlerSlots ResolveSlots(const WindowData& data, const std::vector<EventBinding>& events) {
  HandlerSlots slots{};
  for (const EventBinding& binding : events) slots[static_cast<std::size_t>(binding.event)] = Resolve(data, binding.handler);
  return slots;
}

// Keeps the order of controls, menus and items, so that a position here matches the same position
// in the window data.
WindowBindings ResolveBindings(const WindowData& data) {
  WindowBindings bindings;
  bindings.window = ResolveSlots(data, data.events);
  for (const ControlData& control : data.controls) bindings.controls.push_back(ResolveSlots(data, control.events));
  for (const MenuData& menu : data.menus) {
    std::vector<EventHandler> items;
    for (const MenuItemData& item : menu.items) items.push_back(Resolve(data, item.handler));
    bindings.menus.push_back(std::move(items));
  }
  return bindings;
}

bool IsProgramWindow(HWND hwnd) {
  for (const auto& window : State().windows) {
    // The null test keeps a null argument from matching a window that has no handle.
    if (window->Handle() == hwnd && hwnd) return true;
  }
  return false;
}

}  // namespace

bool AnyProgramWindowLeft() {
  for (const auto& window : State().windows) {
    if (window->Exists()) return true;
  }
  return false;
}

// Called by a window as it goes: the loop ends when the last one has gone.
void NotifyWindowGone() {
  // Without a running loop, the quit message would stay queued and end the next loop at once.
  if (State().loopRunning && !AnyProgramWindowLeft()) PostQuitMessage(0);
}

int RunApplication(ProgramEntryFunction entry) {
  GetRunDirectory();
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  int result = entry();
  // Exit routines run before OLE is shut down, so they can still use it.
  RunExitRoutines();
  OleUninitialize();
  return result;
}

void InitProgramEntry(const std::vector<const WindowData*>& templates) {
  Runtime& state = State();
  // Only pointers are kept, so the window data must outlive the runtime.
  state.templates = templates;
  state.bindings.clear();
  for (const WindowData* data : templates) state.bindings.push_back(ResolveBindings(*data));
  GetRunDirectory();
}

void RegisterExitRoutine(ExitRoutine routine) { State().exitRoutines.push_back(routine); }

void RunExitRoutines() {
  std::vector<ExitRoutine> routines;
  // The list is emptied before anything runs, so a second call repeats nothing, and a routine
  // registered meanwhile waits for another call.
  routines.swap(State().exitRoutines);
  for (auto it = routines.rbegin(); it != routines.rend(); ++it) (*it)();
}

Window& LoadStartupWindow(const GbkText& name) {
  Runtime& state = State();
  for (std::size_t i = 0; i < state.templates.size(); ++i) {
    if (state.templates[i]->name != name) continue;
    if (Window* old = FindWindowNamed(name)) old->Destroy();
    // Stored before Create, so that handlers raised during creation can already find the window by
    // name. The returned reference survives growth of the list, which holds pointers.
    state.windows.push_back(std::make_unique<Window>(*state.templates[i], state.bindings[i]));
    Window& window = *state.windows.back();
    if (!window.Create()) RuntimeError("无法创建窗口: " + name);
    return window;
  }
  RuntimeError("窗口数据中没有这个窗口: " + name);
}

Window* FindWindowNamed(const GbkText& name) {
  auto& windows = State().windows;
  // Newest first, because replaced windows of the same name stay in the list.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if ((*it)->Name() == name) return it->get();
  }
  return nullptr;
}

Window& WindowNamed(const GbkText& name) {
  if (Window* window = FindWindowNamed(name)) return *window;
  RuntimeError("窗口尚未载入: " + name);
}

void DispatchOneMessage(MSG& message) {
  // Tab moves between the window's tab stops, as in a dialog.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  // A message that IsDialogMessageA has handled must not be dispatched again.
  if (root && IsProgramWindow(root) && IsDialogMessageA(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageA(&message);
}

void RunMessageLoop() {
  Runtime& state = State();
  if (!AnyProgramWindowLeft()) return;
  // The earlier value is put back at the end, so a nested loop does not clear the outer loop's
  // flag.
  bool outer = state.loopRunning;
  state.loopRunning = true;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchOneMessage(message);
  state.loopRunning = outer;
}

void ProcessPendingEvents() {
  MSG message;
  // Peeks without removing, so that a quit message stays queued for the loop.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (message.message == WM_QUIT) return;
    if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return;
    if (message.message == WM_QUIT) {
      // Sent ahead of us by another peek: put it back for the loop.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchOneMessage(message);
  }
}

GbkText GetRunDirectory() {
  if (State().runDirectory.empty()) {
    char path[MAX_PATH * 2] = {};
    // The zeroed buffer and the byte held back keep the path terminated even when it is cut short.
    // C:\App\tool.exe has its last backslash at index 6, which leaves C:\App.
    GetModuleFileNameA(nullptr, path, sizeof(path) - 1);
    GbkText full = path;
    State().runDirectory = full.substr(0, full.find_last_of('\\'));
  }
  return State().runDirectory;
}

void RuntimeError(const GbkText& message) {
  MessageBoxA(nullptr, message.c_str(), "运行时错误", MB_ICONERROR | MB_OK | MB_TASKMODAL);
  // Nothing returns to RunApplication from here, so the registered exit routines do not run.
  ExitProcess(3);
}

}  // namespace platform
