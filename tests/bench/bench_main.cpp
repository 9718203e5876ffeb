// The benchmarks: each figure against the physical limit of the same work, timed side by side in
// one run (the two alternate, round after round) and given as the ratio of their medians.
// Every round also checks that the program's result is the one the limit's bare work saw.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/property_table/property_table.h"
#include "app/shared/controls.h"
#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "bitmap/bitmap_operator.h"
#include "platform/application.h"
#include "platform/handles.h"
#include "platform/text.h"
#include "platform/tree_box.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

namespace {

int Rounds() {
  const char* given = std::getenv("PROBE_BENCH_RUNS");
  const int rounds = given ? std::atoi(given) : 7;
  return std::max(5, rounds);
}

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

// Milliseconds the work took.
double Time(const std::function<void()>& work) {
  const double start = Now();
  work();
  return Now() - start;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int failures = 0;

void Fail(const std::string& what) {
  std::printf("CHECK FAILED: %s\n", what.c_str());
  std::fflush(stdout);
  ++failures;
}

struct Figure {
  const char* name;
  double goal;
};

// NAME ratio=R figure=... reference=... and whether the goal holds.
void Report(const Figure& figure, const char* figureLabel, const std::vector<double>& figureTimes,
            const char* referenceLabel, const std::vector<double>& referenceTimes) {
  const double a = Median(figureTimes), b = Median(referenceTimes);
  const double ratio = a / b;
  std::printf("%s ratio=%.2f %s=%.2fms %s=%.2fms (medians of %zu; goal <= %.1f: %s)\n", figure.name, ratio, figureLabel, a,
              referenceLabel, b, figureTimes.size(), figure.goal, ratio <= figure.goal ? "held" : "NOT HELD");
  std::fflush(stdout);
}

// Lets every message the program has waiting (paints, the tree's own) go, outside the timings.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    platform::ProcessPendingEvents();
    Sleep(0);
  }
}

// --- The tree --------------------------------------------------------------------------------

struct Item {
  std::string text;
  int depth;
};

// The bare walk: GetWindow's order, IsWindowVisible, GetClassNameA and GetWindowTextA per window.
struct BareWindow {
  HWND window;
  int depth;
  char className[257];
  char text[512];
};

void BareWalk(HWND window, int depth, std::vector<BareWindow>& out) {
  out.emplace_back();
  BareWindow& listed = out.back();
  listed.window = window;
  listed.depth = depth;
  GetClassNameA(window, listed.className, sizeof(listed.className));
  GetWindowTextA(window, listed.text, sizeof(listed.text));
  for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (IsWindowVisible(child)) BareWalk(child, depth + 1, out);
  }
}

std::vector<Item> BareItems(const std::vector<BareWindow>& walked) {
  std::vector<Item> items;
  for (const BareWindow& w : walked) {
    items.push_back({platform::ToText(AsHandle(w.window)) + "|" + w.className + "|" + w.text, w.depth});
  }
  return items;
}

std::vector<Item> TreeItems() {
  std::vector<Item> items;
  platform::TreeBox& tree = 树型框1();
  for (int i = 0; i < platform::TreeItemCount(tree); ++i) {
    const platform::TreeItemInfo* item = tree.Item(i);
    items.push_back({item->text, item->depth});
  }
  return items;
}

// The number of items right below the window's item.
int ChildItemCount(const std::vector<Item>& items, HWND window) {
  const std::string prefix = platform::ToText(AsHandle(window)) + "|";
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (items[i].text.compare(0, prefix.size(), prefix) != 0) continue;
    int count = 0;
    for (std::size_t j = i + 1; j < items.size() && items[j].depth > items[i].depth; ++j) {
      if (items[j].depth == items[i].depth + 1) ++count;
    }
    return count;
  }
  return -1;
}

void CheckSameItems(const char* figure, const std::vector<Item>& tree, const std::vector<Item>& bare, HWND frame,
                    int children) {
  if (tree.size() != bare.size()) {
    Fail(std::string(figure) + ": the refresh listed " + std::to_string(tree.size()) + " items, the bare walk " +
         std::to_string(bare.size()));
  } else {
    for (std::size_t i = 0; i < tree.size(); ++i) {
      if (tree[i].text != bare[i].text || tree[i].depth != bare[i].depth) {
        Fail(std::string(figure) + ": item " + std::to_string(i) + " is \"" + testing_support::Utf8(tree[i].text) +
             "\" at depth " + std::to_string(tree[i].depth) + ", the bare walk saw \"" +
             testing_support::Utf8(bare[i].text) + "\" at depth " + std::to_string(bare[i].depth));
        break;
      }
    }
  }
  const int listed = ChildItemCount(tree, frame);
  if (listed != children) {
    Fail(std::string(figure) + ": the tree holds " + std::to_string(listed) + " of the helper's " +
         std::to_string(children) + " windows");
  }
}

// A frame full of visible children, really on the desktop, that can be shown and hidden.
class Windows {
 public:
  virtual ~Windows() = default;
  HWND frame() const { return frame_; }
  int count() const { return count_; }
  // Shown or hidden, and painted, before it returns.
  void Show(bool shown) {
    ShowWindow(frame_, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
    Flush();
    Settle();
  }

 protected:
  explicit Windows(int count) : count_(count) {}
  virtual void Flush() = 0;
  int count_;
  HWND frame_ = nullptr;
};

// many_windows.exe: Static controls of another process.
class ForeignWindows : public Windows {
 public:
  explicit ForeignWindows(int count)
      : Windows(count), process_("many_windows.exe " + std::to_string(count)), caption_("many " + std::to_string(count)) {
    testing_support::PumpUntil([&] { return (frame_ = FindWindowA("ProbeManyFrame", caption_.c_str())) != nullptr; },
                               60000);
    if (!frame_) Fail("many_windows.exe showed no frame for " + caption_);
  }

 private:
  void Flush() override {
    DWORD_PTR answer = 0;
    SendMessageTimeoutA(frame_, WM_APP, 0, 0, SMTO_NORMAL, 10000, &answer);
  }
  testing_support::ChildProcess process_;
  std::string caption_;
};

// Windows of this process that answer WM_GETICON with an icon of their own. They are this
// process's because Wine hands WM_GETICON to no window of another process: it answers 0 for it
// without calling the window's procedure (the "call" lines show it).
class IconWindows : public Windows {
 public:
  explicit IconWindows(int count) : Windows(count) {
    static const bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
      wc.lpszClassName = "ProbeIconFrame";
      RegisterClassA(&wc);
      wc.lpfnWndProc = ChildProc;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
      wc.lpszClassName = "ProbeIconChild";
      return RegisterClassA(&wc) != 0;
    }();
    if (!registered) Fail("the icon windows' class");
    frame_ = CreateWindowExA(0, "ProbeIconFrame", ("icons " + std::to_string(count)).c_str(),
                             WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 820, 500, 420, 300, nullptr, nullptr, nullptr, nullptr);
    for (int i = 0; i < count; ++i) {
      CreateWindowExA(0, "ProbeIconChild", ("icon " + std::to_string(i + 1)).c_str(), WS_CHILD | WS_VISIBLE,
                      (i % 20) * 20, (i / 20) * 20, 18, 18, frame_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(i + 1)),
                      nullptr, nullptr);
    }
    ShowWindow(frame_, SW_SHOWNOACTIVATE);
  }
  ~IconWindows() override { DestroyWindow(frame_); }

 private:
  static HICON Icon() {
    static const HICON icon = [] {
      BITMAPINFO info{};
      info.bmiHeader = {sizeof(BITMAPINFOHEADER), 16, 16, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
      void* bits = nullptr;
      HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
      for (int i = 0; i < 256; ++i) static_cast<std::uint32_t*>(bits)[i] = 0xFF000000u | (i * 0x010305u);
      HBITMAP mask = CreateBitmap(16, 16, 1, 1, nullptr);
      ICONINFO iconInfo{TRUE, 0, 0, mask, colour};
      return CreateIconIndirect(&iconInfo);
    }();
    return icon;
  }
  static LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETICON) return reinterpret_cast<LRESULT>(Icon());
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  void Flush() override { RedrawWindow(frame_, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); }
};

// One refresh and one bare walk, in alternating order round by round.
struct RefreshTimes {
  std::vector<double> refresh, walk;
};

void MeasureRefresh(const char* figure, Windows& helper, int round, RefreshTimes& times) {
  std::vector<BareWindow> walked;
  walked.reserve(20000);
  auto refresh = [&] {
    Settle();
    times.refresh.push_back(Time(RefreshWindowTree));
  };
  auto walk = [&] {
    Settle();
    walked.clear();
    times.walk.push_back(Time([&] { BareWalk(GetDesktopWindow(), 0, walked); }));
  };
  if (round % 2) {
    walk();
    refresh();
  } else {
    refresh();
    walk();
  }
  CheckSameItems(figure, TreeItems(), BareItems(walked), helper.frame(), helper.count());
}

void TreeBenchmarks(int rounds) {
  ForeignWindows small(2000), large(10000);
  RefreshTimes atSmall, atLarge;
  for (int round = 0; round < rounds; ++round) {
    large.Show(false);
    small.Show(true);
    MeasureRefresh("tree_refresh_2000", small, round, atSmall);
    small.Show(false);
    large.Show(true);
    MeasureRefresh("tree_refresh_10000", large, round, atLarge);
  }
  large.Show(false);
  Report({"tree_refresh_2000", 1.0}, "refresh", atSmall.refresh, "bare_walk", atSmall.walk);
  Report({"tree_refresh_10000", 1.0}, "refresh", atLarge.refresh, "bare_walk", atLarge.walk);
  Report({"tree_refresh_growth", 5.5}, "refresh_10000", atLarge.refresh, "refresh_2000", atSmall.refresh);
}

void IconBenchmark(int rounds) {
  IconWindows few(500), many(2000);
  std::vector<double> atFew, atMany;
  for (int round = 0; round < rounds; ++round) {
    for (IconWindows* helper : {&few, &many}) {
      IconWindows& other = helper == &few ? many : few;
      other.Show(false);
      helper->Show(true);
      Settle();
      (helper == &few ? atFew : atMany).push_back(Time(RefreshWindowTree));
      const int listed = ChildItemCount(TreeItems(), helper->frame());
      if (listed != helper->count()) {
        Fail("tree_icons_growth: the tree holds " + std::to_string(listed) + " of " + std::to_string(helper->count()) +
             " windows with icons");
      }
      // Each of them took a picture of its own.
      int appended = 0;
      platform::TreeBox& tree = 树型框1();
      for (int i = 0; i < platform::TreeItemCount(tree); ++i) appended += tree.Item(i)->image >= 21 ? 1 : 0;
      if (appended < helper->count()) {
        Fail("tree_icons_growth: " + std::to_string(appended) + " pictures appended for " +
             std::to_string(helper->count()) + " windows with icons");
      }
    }
  }
  many.Show(false);
  Report({"tree_icons_growth", 4.8}, "refresh_2000_icons", atMany, "refresh_500_icons", atFew);
}

// --- BMP bytes ---------------------------------------------------------------------------------

platform::ByteArray PatternBmp(int width, int height) {
  const std::size_t pixels = static_cast<std::size_t>(width) * height * 4;
  platform::ByteArray bmp(14 + 40 + pixels);
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bmp[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  auto put16 = [&](std::size_t at, std::uint16_t v) {
    bmp[at] = static_cast<unsigned char>(v);
    bmp[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<std::uint32_t>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  put16(26, 1);
  put16(28, 32);
  put32(34, static_cast<std::uint32_t>(pixels));
  for (std::size_t i = 0; i < pixels; ++i) bmp[54 + i] = static_cast<unsigned char>(i * 2654435761u >> 24);
  return bmp;
}

// The limit for making the bytes of a picture: its pixel bytes copied once into new memory.
double TimeCopy(const unsigned char* pixels, std::size_t size) {
  double took = 0;
  {
    std::unique_ptr<unsigned char[]> copy;
    took = Time([&] {
      copy.reset(new unsigned char[size]);
      std::memcpy(copy.get(), pixels, size);
    });
    if (std::memcmp(copy.get(), pixels, 64) != 0) Fail("memcpy");
  }
  return took;
}

void BmpBenchmarks(int rounds) {
  const platform::ByteArray bmp = PatternBmp(3840, 2160);
  const unsigned char* pixels = bmp.data() + 54;
  const std::size_t pixelSize = bmp.size() - 54;
  std::vector<double> parse, parseCopy, bytes, bytesCopy, twoCopies;
  for (int round = 0; round < rounds; ++round) {
    BitmapOperator picture;
    parseCopy.push_back(TimeCopy(pixels, pixelSize));
    bool parsed = false;
    parse.push_back(Time([&] { parsed = picture.ParseBmpBytes(bmp); }));
    if (!parsed || picture.GetWidth() != 3840 || picture.GetHeight() != 2160 ||
        std::memcmp(picture.GetPixelAddress(), pixels, pixelSize) != 0) {
      Fail("bmp_parse_4k: the parsed picture is not the one given");
    }
    platform::ByteArray written;
    bytes.push_back(Time([&] { written = picture.ToBmpBytes(); }));
    bytesCopy.push_back(TimeCopy(pixels, pixelSize));
    twoCopies.push_back(TimeCopy(pixels, pixelSize) + TimeCopy(pixels, pixelSize));
    if (written.size() != bmp.size() || std::memcmp(written.data() + 54, pixels, pixelSize) != 0 ||
        std::memcmp(written.data(), bmp.data(), 34) != 0) {
      std::size_t at = 0;
      while (at < std::min(written.size(), bmp.size()) && written[at] == bmp[at]) ++at;
      Fail("bmp_bytes_4k: the BMP bytes are not those parsed, from byte " + std::to_string(at) + " of " +
           std::to_string(written.size()) + " / " + std::to_string(bmp.size()));
    }
  }
  Report({"bmp_bytes_4k", 2.0}, "ToBmpBytes", bytes, "memcpy", bytesCopy);
  Report({"bmp_parse_4k", 2.0}, "ParseBmpBytes", parse, "memcpy", parseCopy);
  // The object holds the picture twice, as a packed DIB and as a DIB section: two copies are its floor.
  std::printf("bmp_parse_4k floor: two copies into new memory ratio=%.2f two_memcpy=%.2fms\n",
              Median(twoCopies) / Median(parseCopy), Median(twoCopies));
}

// --- The probe ---------------------------------------------------------------------------------

// The fifteen facts read once each, with nothing around them.
struct BareFacts {
  HWND parent, rootOwner;
  char text[512], className[257];
  LONG style;
  int id;
  RECT rect, rootRect;
  DWORD thread, process;
  char path[MAX_PATH];
  POINT cursor;
};

void ReadBareFacts(HWND window, BareFacts& f) {
  f.parent = GetParent(window);
  f.rootOwner = GetAncestor(window, GA_ROOTOWNER);
  GetWindowTextA(window, f.text, sizeof(f.text));
  GetClassNameA(window, f.className, sizeof(f.className));
  f.style = GetWindowLongA(window, GWL_STYLE);
  f.id = GetDlgCtrlID(window);
  GetWindowRect(window, &f.rect);
  f.thread = GetWindowThreadProcessId(window, &f.process);
  f.path[0] = 0;
  if (HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, f.process)) {
    HMODULE first = nullptr;
    DWORD needed = 0;
    if (EnumProcessModulesEx(process, &first, sizeof(first), &needed, LIST_MODULES_ALL)) {
      GetModuleFileNameExA(process, first, f.path, sizeof(f.path));
    }
    CloseHandle(process);
  }
  GetCursorPos(&f.cursor);
  GetWindowRect(f.rootOwner, &f.rootRect);
}

void ProbeBenchmark(int rounds) {
  testing_support::ChildProcess target("target_windows.exe ProbeBenchTarget");
  const HWND frame = target.WaitForWindow(10000, "ProbeTargetFrame");
  if (!frame) {
    Fail("target_windows.exe showed no window");
    return;
  }
  // Two windows in turn, as a drag goes from one to the next: every fill changes the table.
  const HWND windows[] = {GetDlgItem(frame, 101), GetDlgItem(frame, 102)};
  std::vector<double> fill, bare, unpainted;
  BareFacts facts;
  const HWND table = 高级表格1().Handle();
  for (int round = 0; round < rounds; ++round) {
    for (HWND window : windows) {
      Settle();
      fill.push_back(Time([&] { FillPropertyTable(AsHandle(window)); }));
      Settle();
      bare.push_back(Time([&] { ReadBareFacts(window, facts); }));
      // The same fill with the table off the screen, where it paints nothing.
      ShowWindow(table, SW_HIDE);
      FillPropertyTable(0);
      Settle();
      unpainted.push_back(Time([&] { FillPropertyTable(AsHandle(window)); }));
      ShowWindow(table, SW_SHOWNA);
      Settle();
      using testing_support::TableValue;
      if (TableValue(1) != platform::ToText(AsHandle(window)) || TableValue(4) != facts.text ||
          TableValue(5) != facts.className || TableValue(13) != facts.path ||
          TableValue(8) != platform::ToText(facts.id)) {
        Fail("probe_fill: the table does not show the facts read (" + testing_support::Utf8(TableValue(13)) + " / " +
             facts.path + ")");
      }
    }
  }
  Report({"probe_fill", 1.5}, "FillPropertyTable", fill, "bare_reads", bare);
  std::printf("probe_fill without the repaint inside it (table hidden): ratio=%.2f fill=%.2fms\n",
              Median(unpainted) / Median(bare), Median(unpainted));
}

// --- Single calls, timed alone -----------------------------------------------------------------

void TimeCall(const char* name, HWND window, const std::function<void(HWND)>& call) {
  constexpr int kCalls = 2000;
  std::vector<double> batches;
  for (int batch = 0; batch < 5; ++batch) {
    batches.push_back(Time([&] {
      for (int i = 0; i < kCalls; ++i) call(window);
    }));
  }
  std::printf("call %s us=%.1f\n", name, Median(batches) * 1000.0 / kCalls);
}

void CallTimes() {
  ForeignWindows foreign(4);
  const HWND child = GetWindow(foreign.frame(), GW_CHILD);
  char buffer[512];
  {
    IconWindows own(1);
    std::printf("call WM_GETICON answers: a window of this process %s, another process's frame with an icon %s\n",
                SendMessageA(GetWindow(own.frame(), GW_CHILD), WM_GETICON, ICON_SMALL, 0) ? "an icon" : "0",
                SendMessageA(foreign.frame(), WM_GETICON, ICON_SMALL, 0) ? "an icon" : "0");
  }
  TimeCall("GetWindow(next)", child, [](HWND w) { GetWindow(w, GW_HWNDNEXT); });
  TimeCall("IsWindowVisible(child)", child, [](HWND w) { IsWindowVisible(w); });
  TimeCall("GetWindowLongA(style)", child, [](HWND w) { GetWindowLongA(w, GWL_STYLE); });
  TimeCall("GetClassNameA", child, [&](HWND w) { GetClassNameA(w, buffer, 257); });
  TimeCall("GetWindowTextLengthA", child, [](HWND w) { GetWindowTextLengthA(w); });
  TimeCall("GetWindowTextA", child, [&](HWND w) { GetWindowTextA(w, buffer, 512); });
  TimeCall("GetInputState", child, [](HWND) { GetInputState(); });
  const HWND table = 高级表格1().Handle();
  const RECT cell = 高级表格1().CellRect(3, 1);
  TimeCall("InvalidateRect(one table cell)", table, [&](HWND w) { InvalidateRect(w, &cell, FALSE); });
  TimeCall("repaint of one table cell", table, [&](HWND w) { RedrawWindow(w, &cell, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); });
  {
    platform::WindowDc screen(nullptr);
    platform::MemoryDc dc(CreateCompatibleDC(screen.get()));
    platform::GdiObject bitmap(CreateCompatibleBitmap(screen.get(), 300, 40));
    platform::SelectedObject selected(dc.get(), bitmap.get());
    platform::SelectedObject font(dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageA(table, WM_GETFONT, 0, 0)));
    RECT area{4, 0, 300, 20};
    TimeCall("DrawTextA(a table cell's text)", table, [&](HWND) {
      DrawTextA(dc.get(), "左:940 顶:40", -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    });
  }
  TimeCall("GetFocus", child, [](HWND) { GetFocus(); });
  TimeCall("GetCursorPos", child, [](HWND) {
    POINT p;
    GetCursorPos(&p);
  });
  {
    DWORD pid = 0;
    GetWindowThreadProcessId(child, &pid);
    platform::KernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid));
    HMODULE modules[64] = {};
    DWORD needed = 0;
    TimeCall("EnumProcessModulesEx(room for 64)", child, [&](HWND) {
      EnumProcessModulesEx(process.get(), modules, sizeof(modules), &needed, LIST_MODULES_ALL);
    });
    TimeCall("EnumProcessModulesEx(room for 1)", child, [&](HWND) {
      EnumProcessModulesEx(process.get(), modules, sizeof(HMODULE), &needed, LIST_MODULES_ALL);
    });
    std::printf("call the other process has %lu modules\n", static_cast<unsigned long>(needed / sizeof(HMODULE)));
  }
  TimeCall("SendMessageTimeout(WM_GETICON, another process)", foreign.frame(), [](HWND w) {
    DWORD_PTR icon = 0;
    SendMessageTimeoutA(w, WM_GETICON, ICON_SMALL, 0, SMTO_ABORTIFHUNG, 100, &icon);
  });
}

}  // namespace

int main(int argc, char** argv) {
  OleInitialize(nullptr);
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TREEVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  const std::string only = argc > 1 ? argv[1] : "";
  const int rounds = Rounds();
  if (!testing_support::StartProgramWindow()) {
    std::printf("CHECK FAILED: the program's window did not open\n");
    return 1;
  }
  auto wanted = [&](const char* group) { return only.empty() || only == group; };
  if (wanted("tree")) TreeBenchmarks(rounds);
  if (wanted("icons")) IconBenchmark(rounds);
  if (wanted("bmp")) BmpBenchmarks(rounds);
  if (wanted("probe")) ProbeBenchmark(rounds);
  if (wanted("calls")) CallTimes();
  testing_support::EndProgramWindow();
  if (failures) std::printf("%d checks FAILED\n", failures);
  // Leave as the suites do, without the libraries' teardown.
  std::fflush(nullptr);
  TerminateProcess(GetCurrentProcess(), failures ? 1u : 0u);
  return failures ? 1 : 0;
}
