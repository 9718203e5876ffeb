/*
 * Works the property table with real mouse and keyboard input and checks the effects outside it:
 * the clipboard after Ctrl+C, and the shell's folder window after a double click on the path row.
 * The fixture brings the main window to the front first, since keys go to the foreground window.
 * The input helpers wait until the table has handled the messages before a test looks at results.
 * Unwanted effects are found by comparing before and after: the clipboard's sequence number, the
 * child processes and the visible windows.
 */
#include "app/property_table/table_actions.h"

#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/property_table/property_table.h"
#include "app/win32_routines/window_queries.h"
#include "platform/handles.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/support/called_from.h"
#include "tests/support/clipboard_reading.h"
#include "tests/support/dialog_watcher.h"
#include "tests/support/handled_input.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using platform::GbkText;
using testing_support::HandledMessages;
using testing_support::ReadClipboardElsewhere;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

// Put on the clipboard before a key press; if it is still there afterwards, nothing was copied.
const GbkText kSentinel = "哨兵 sentinel";

GbkText ThisProgramPath() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  return path;
}

// A path that named a file a moment ago.
GbkText VanishedPath(testing_support::CalledFrom = {}) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The process id keeps two test runs at the same time from using the same file.
  const GbkText path = GbkText(temp) + "probe-vanished-" + std::to_string(GetCurrentProcessId()) + ".exe";
  // Creates an empty file and closes it at once, because an open handle without sharing would make
  // the deletion fail. The temp folder stays, so the file alone is missing.
  CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  EXPECT_TRUE(DeleteFileA(path.c_str()));
  return path;
}

// The running processes this process started.
std::set<DWORD> ChildProcessIds() {
  std::set<DWORD> ids;
  platform::KernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  PROCESSENTRY32 entry{};
  // Process32First fails unless the size is set beforehand, and the set would then come back
  // empty.
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32First(snapshot.get(), &entry); more; more = Process32Next(snapshot.get(), &entry)) {
    // Takes direct children; a process started by a child has that child as its parent and is left
    // out.
    if (entry.th32ParentProcessID == GetCurrentProcessId()) ids.insert(entry.th32ProcessID);
  }
  return ids;
}

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lParam) {
  if (IsWindowVisible(hwnd)) reinterpret_cast<std::set<HWND>*>(lParam)->insert(hwnd);
  // TRUE keeps the enumeration going; FALSE would end it at this window.
  return TRUE;
}
std::set<HWND> VisibleTopLevelWindows() {
  std::set<HWND> windows;
  EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Returns what is in the second set but not in the first; things that disappeared in between are
// ignored.
template <typename T>
std::vector<T> Added(const std::set<T>& before, const std::set<T>& after) {
  std::vector<T> added;
  for (const T& item : after) {
    if (!before.count(item)) added.push_back(item);
  }
  return added;
}

BOOL CALLBACK FindListView(HWND hwnd, LPARAM lParam) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof(name));
  // EnumChildWindows also visits the children of children, so a list deep inside the browser is
  // found. The first match ends the search, and without one the caller's handle stays as it was.
  if (lstrcmpA(name, "SysListView32") != 0) return TRUE;
  *reinterpret_cast<HWND*>(lParam) = hwnd;
  return FALSE;
}

std::vector<HWND> WindowsOfProcess(DWORD processId) {
  std::vector<HWND> windows;
  for (HWND hwnd : VisibleTopLevelWindows()) {
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == processId) windows.push_back(hwnd);
  }
  return windows;
}

// A shell browser that the program opened: its process, closed with the object. A browser left
// open would swallow the next request for the same folder.
class ShellBrowser {
 public:
  // The rights follow the later uses: waiting for the end, ending the process by force, memory for
  // the list request, and the pointer size query. While the handle is open, Windows does not give
  // the process id to another process.
  explicit ShellBrowser(DWORD processId)
      : id_(processId),
        process_(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_VM_OPERATION | PROCESS_VM_READ |
                                 PROCESS_VM_WRITE | PROCESS_QUERY_LIMITED_INFORMATION,
                             FALSE, processId)) {}
  ~ShellBrowser() {
    if (!process_) return;
    for (HWND window : WindowsOfProcess(id_)) PostMessageA(window, WM_CLOSE, 0, 0);
    // Waits for the process itself, not just its window, and keeps dispatching this thread's
    // messages meanwhile. After 10 seconds the failure is reported and the process ended, so it
    // cannot disturb the next request.
    if (!testing_support::PumpUntil([&] { return WaitForSingleObject(process_.get(), 0) == WAIT_OBJECT_0; }, 10000)) {
      ADD_FAILURE() << "the browser did not close with its window";
      TerminateProcess(process_.get(), 0);
      WaitForSingleObject(process_.get(), 5000);
    }
  }
  ShellBrowser(const ShellBrowser&) = delete;
  ShellBrowser& operator=(const ShellBrowser&) = delete;

  // Its first visible top-level window, waiting for it.
  HWND WaitForWindow() {
    testing_support::PumpUntil([&] {
      const std::vector<HWND> windows = WindowsOfProcess(id_);
      // The windows come from a set ordered by handle value, so with several of them this is the
      // lowest handle, not the one in front.
      if (!windows.empty()) window_ = windows.front();
      return window_ != nullptr;
    }, 15000);
    return window_;
  }

  // The text of the one selected item of the folder's list, once it shows one; "" otherwise.
  GbkText WaitForSelectedItem() {
    HWND list = nullptr;
    testing_support::PumpUntil([&] {
      // The search is repeated in each round, since the list may appear later than the window. It
      // needs window_ from WaitForWindow(): with a null parent, EnumChildWindows would go through
      // the top-level windows instead.
      EnumChildWindows(window_, FindListView, reinterpret_cast<LPARAM>(&list));
      return list && SendMessageA(list, LVM_GETSELECTEDCOUNT, 0, 0) == 1;
    }, 10000);
    if (!list) return GbkText();
    // Starting from -1 includes item 0 in the search; a result of -1 means that the selection has
    // gone since the wait.
    const int selected = static_cast<int>(SendMessageA(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (selected < 0) return GbkText();
    // The list answers in its own memory: the request and the text go through a block there.
    constexpr std::size_t kTextAt = 512, kTextSize = 512;
    void* remote = VirtualAllocEx(process_.get(), nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!remote) return GbkText();
    LVITEMA request{};
    // An address in the browser's memory, not in this process, because the list writes the text
    // there. The request occupies the start of the block and the text bytes 512 to 1023, well
    // inside the 4096 allocated.
    request.pszText = static_cast<char*>(remote) + kTextAt;
    request.cchTextMax = kTextSize;
    WriteProcessMemory(process_.get(), remote, &request, sizeof(request), nullptr);
    // The row goes in wParam. The column comes from the request, whose zeroed iSubItem means the
    // first one, the item's own name.
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(remote));
    // One byte longer than what is read and filled with zeros, so the text is terminated even if
    // all 512 bytes come back in use.
    char text[kTextSize + 1] = {};
    ReadProcessMemory(process_.get(), static_cast<char*>(remote) + kTextAt, text, kTextSize, nullptr);
    VirtualFreeEx(process_.get(), remote, 0, MEM_RELEASE);
    return text;
  }

  // Whether it runs with the pointer size of this process, so that list requests fit it.
  bool SameBitness() const {
    // The list request contains a pointer, so its layout changes with the pointer size; a process
    // of the other size would misread it.
    BOOL theirs = FALSE, ours = FALSE;
    IsWow64Process(process_.get(), &theirs);
    IsWow64Process(GetCurrentProcess(), &ours);
    return theirs == ours;
  }

 private:
  DWORD id_;
  platform::KernelHandle process_;
  HWND window_ = nullptr;
};

class TableActionsTest : public testing_support::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    SetForegroundWindow(MainWindow().Handle());
    ASSERT_TRUE(testing_support::PumpUntil([] { return GetForegroundWindow() == MainWindow().Handle(); }));
  }

  static GbkText Value(int row) { return testing_support::TableValue(row); }

  static POINT CellCentre(int row, int column) {
    // The cell's rectangle is in the table's client coordinates, while the mouse input needs a
    // point on the screen.
    const RECT cell = 高级表格1().CellRect(row, column);
    return testing_support::ClientToScreenPoint(高级表格1().Handle(), (cell.left + cell.right) / 2,
                                                (cell.top + cell.bottom) / 2);
  }

  // A real click that makes the cell current.
  static void ClickCell(int row, int column, testing_support::CalledFrom = {}) {
    // Set up before the click, so that the button release cannot slip by unseen. Its handling is
    // also the point from which the current cell can be relied on.
    HandledMessages ups(高级表格1().Handle(), {WM_LBUTTONUP});
    const POINT at = CellCentre(row, column);
    testing_support::MouseClick(at.x, at.y);
    ASSERT_TRUE(ups.WaitFor(1));
    ASSERT_EQ(高级表格1().CurrentRow(), row);
    ASSERT_EQ(高级表格1().CurrentColumn(), column);
  }

  static void DoubleClickCell(int row, int column, testing_support::CalledFrom = {}) {
    HandledMessages doubles(高级表格1().Handle(), {WM_LBUTTONDBLCLK});
    const POINT at = CellCentre(row, column);
    testing_support::MouseDoubleClick(at.x, at.y);
    // Once the double click has been handled, whatever the table does in direct response has been
    // done, so callers can compare processes and windows right away.
    ASSERT_TRUE(doubles.WaitFor(1)) << "no double click reached the table";
    ASSERT_EQ(高级表格1().CurrentRow(), row);
  }

  // Presses the keys on the table, which has the focus, and waits until it has handled each release.
  static void PressOnTable(std::initializer_list<WORD> keys, testing_support::CalledFrom = {}) {
    ASSERT_EQ(GetFocus(), 高级表格1().Handle());
    // One release is expected for each key, two for Ctrl+C. Releases while Alt is down can arrive
    // as WM_SYSKEYUP, so both kinds count.
    HandledMessages releases(高级表格1().Handle(), {WM_KEYUP, WM_SYSKEYUP});
    testing_support::KeyChord(keys);
    ASSERT_TRUE(releases.WaitFor(static_cast<int>(keys.size())));
  }

  static void ExpectClipboardText(const GbkText& expected, testing_support::CalledFrom = {}) {
    const testing_support::ReaderResult read = ReadClipboardElsewhere("text");
    ASSERT_EQ(read.exitCode, 0u) << "no text on the clipboard";
    EXPECT_EQ(read.output, expected) << Utf8(read.output) << " is not " << Utf8(expected);
  }
};

TEST_F(TableActionsTest, CtrlCCopiesTheValueOfTheCurrentRowFromEitherColumn) {
  const GbkText caption = "复制 测试窗口";
  TestWindow target(nullptr, caption.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0, WS_EX_TOOLWINDOW);
  FillPropertyTable(AsHandle(target));
  // Creating the visible target may have taken the foreground, and the clicks and keys below are
  // meant for the main window.
  SetForegroundWindow(MainWindow().Handle());
  struct Case {
    int row, column;
    GbkText expected;
  };
  const Case cases[] = {
      {1, 1, platform::ToText(AsHandle(target))}, {1, 0, platform::ToText(AsHandle(target))},
      {4, 0, caption},                            {4, 1, caption},
      {5, 1, testing_support::kTestWindowClass},  {13, 0, ThisProgramPath()},
      {13, 1, ThisProgramPath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(c.column));
    // Reset for each case, because neighbouring cases expect the same text: without it, the value
    // copied for row 1, column 1 would also satisfy row 1, column 0.
    ASSERT_TRUE(platform::SetClipboardText(kSentinel));
    ClickCell(c.row, c.column);
    PressOnTable({VK_CONTROL, 'C'});
    ExpectClipboardText(c.expected);
  }
}

TEST_F(TableActionsTest, CWithOtherModifiersOrNoneLeavesTheClipboardAlone) {
  const GbkText caption = "修饰键 测试窗口";
  TestWindow target(nullptr, caption.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0, WS_EX_TOOLWINDOW);
  FillPropertyTable(AsHandle(target));
  SetForegroundWindow(MainWindow().Handle());
  ClickCell(4, 1);
  ASSERT_TRUE(platform::SetClipboardText(kSentinel));
  // The number changes with each write to the clipboard, so it also reveals a copy that happens to
  // leave the same text.
  const DWORD sequence = GetClipboardSequenceNumber();
  const std::vector<std::vector<WORD>> chords = {
      {VK_CONTROL, VK_SHIFT, 'C'}, {VK_CONTROL, VK_MENU, 'C'}, {'C'}, {VK_SHIFT, 'C'}};
  for (const std::vector<WORD>& chord : chords) {
    SCOPED_TRACE("keys: " + std::to_string(chord.size()));
    HandledMessages releases(高级表格1().Handle(), {WM_KEYUP, WM_SYSKEYUP});
    for (WORD key : chord) testing_support::KeyDown(key);
    // Releases in reverse order, so the modifiers are still down when C goes up.
    for (auto key = chord.rbegin(); key != chord.rend(); ++key) testing_support::KeyUp(*key);
    ASSERT_TRUE(releases.WaitFor(static_cast<int>(chord.size())));
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
  }
  ExpectClipboardText(kSentinel);

  // The counter-check: the same table, row and clipboard do react to the plain chord, so the
  // silence above was due to the modifiers.
  PressOnTable({VK_CONTROL, 'C'});
  EXPECT_NE(GetClipboardSequenceNumber(), sequence) << "Ctrl alone with C, the same way, does copy";
  ExpectClipboardText(caption);
}

TEST_F(TableActionsTest, WithNoCurrentRowCtrlCCopiesNothing) {
  FillPropertyTable(AsHandle(MainWindow().Handle()));
  ASSERT_EQ(platform::GridCurrentRow(高级表格1()), -1);
  // The focus is set by a call because a click would make a row current, and this test needs the
  // state without one.
  platform::SetUnitFocus(高级表格1());
  ASSERT_TRUE(platform::SetClipboardText(kSentinel));
  const DWORD sequence = GetClipboardSequenceNumber();

  PressOnTable({VK_CONTROL, 'C'});

  EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
  ExpectClipboardText(kSentinel);
}

TEST_F(TableActionsTest, DoubleClickOnThePathRowOpensTheFolderWithTheFileSelected) {
  FillPropertyTable(AsHandle(MainWindow().Handle()));
  const GbkText path = ThisProgramPath();
  ASSERT_EQ(Value(13), path);
  // For a path C:\a\b.exe this gives the file name b.exe, the folder C:\a and the folder name a,
  // which is the title expected of the window.
  const std::size_t slash = path.find_last_of('\\');
  const GbkText fileName = path.substr(slash + 1);
  const GbkText folder = path.substr(0, slash);
  const GbkText folderName = folder.substr(folder.find_last_of('\\') + 1);
  for (int column : {1, 0}) {
    SCOPED_TRACE("column " + std::to_string(column));
    // The folder window of the round before may have had the foreground, so the main window takes
    // it back before the next double click.
    SetForegroundWindow(MainWindow().Handle());
    const std::set<DWORD> childrenBefore = ChildProcessIds();

    DoubleClickCell(13, column);

    // Wine's shell starts its browser from the caller, before the call returns.
    const std::vector<DWORD> started = Added(childrenBefore, ChildProcessIds());
    // Must hold before started.front() is used, and exactly one shows that a double click makes a
    // single request.
    ASSERT_EQ(started.size(), 1u) << "the shell started no browser";
    ShellBrowser browser(started.front());
    const HWND window = browser.WaitForWindow();
    ASSERT_NE(window, nullptr) << "no folder window opened";
    // Compared before the pointer size check, as reading a title works between processes of either
    // size.
    EXPECT_EQ(testing_support::WindowTextOf(window), folderName);
    if (!browser.SameBitness()) GTEST_SKIP() << "the browser's list lives in a process of another pointer size";
    EXPECT_EQ(browser.WaitForSelectedItem(), fileName);
  }
}

TEST_F(TableActionsTest, DoubleClickElsewhereOrOnAPathThatIsNotThereOpensNothing) {
  struct Case {
    const char* name;
    int row, column;
    GbkText path;  // row 13's value
  };
  const Case cases[] = {
      {"another row", 12, 1, ThisProgramPath()},
      {"the name column of another row", 1, 0, ThisProgramPath()},
      {"an empty path", 13, 1, ""},
      {"a vanished path", 13, 1, VanishedPath()},
  };
  FillPropertyTable(AsHandle(MainWindow().Handle()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Writes row 13 directly, so one filled table serves the four cases. In the first two the path
    // is valid, so a double click that wrongly acted on another row would open a folder and be
    // noticed.
    platform::GridSetData(高级表格1(), 13, 1, 1, c.path);
    const std::set<DWORD> childrenBefore = ChildProcessIds();
    // Windows are compared as well as processes, so a message box shown by the program itself also
    // counts as something opened.
    const std::set<HWND> windowsBefore = VisibleTopLevelWindows();

    DoubleClickCell(c.row, c.column);

    EXPECT_TRUE(Added(windowsBefore, VisibleTopLevelWindows()).empty()) << "a window opened";
    const std::vector<DWORD> started = Added(childrenBefore, ChildProcessIds());
    EXPECT_TRUE(started.empty()) << "a browser was started";
    for (DWORD id : started) ShellBrowser{id};  // closes what opened by mistake
  }
}

TEST(OpenFolderAndSelect, RefusesAPathThatIsNotThere) {
  const std::set<DWORD> childrenBefore = ChildProcessIds();
  // The three refusals differ: no path at all, a missing file in a folder that exists, and a
  // folder that does not exist either.
  EXPECT_FALSE(OpenFolderAndSelect(""));
  EXPECT_FALSE(OpenFolderAndSelect(VanishedPath()));
  EXPECT_FALSE(OpenFolderAndSelect("Z:\\no such folder\\no such file.exe"));
  const std::vector<DWORD> started = Added(childrenBefore, ChildProcessIds());
  EXPECT_TRUE(started.empty()) << "a browser was started";
  for (DWORD id : started) ShellBrowser{id};  // closes what opened by mistake
}

TEST(PathExists, TrueOnlyForWhatIsThere) {
  const GbkText path = ThisProgramPath();
  EXPECT_TRUE(PathExists(path));
  // Cuts the path before its last backslash, leaving the program's folder without a trailing
  // separator; a folder counts as present just like a file.
  EXPECT_TRUE(PathExists(path.substr(0, path.find_last_of('\\')))) << "a folder";
  EXPECT_FALSE(PathExists(""));
  EXPECT_FALSE(PathExists(VanishedPath()));
}

}  // namespace
