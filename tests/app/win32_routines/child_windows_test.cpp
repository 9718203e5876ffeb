/*
 * Checks the listing of a window's descendants, with and without a class name filter. Each test
 * gets a fresh frame with four children and two grandchildren, calls EnumerateChildWindows, and
 * compares the count and the list with known handles or with RawEnumeration, a direct run of
 * EnumChildWindows. The global childWindowList must be empty after the calls, since handles left
 * in it could reach a later one.
 */
#include "app/win32_routines/child_windows.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "tests/support/win_test.h"

namespace {

using testing_support::TestWindow;
using testing_support::Utf8;

// A class whose name differs from the system's "Button" only in case. Class names compare without
// case, so it is registered for an instance no other window in the process is created with.
constexpr const char* kUpperButtonClass = "BUTTON";
// Ends in a two-byte character whose trail byte is 'A': folding that byte would be a fault.
constexpr const char* kGbkClass = "ProbeKid\x81\x41";

// kernel32.dll is loaded in every Win32 process, and GetModuleHandleA adds no reference that would
// have to be given back.
HINSTANCE SeparateInstance() { return GetModuleHandleA("kernel32.dll"); }

BOOL CALLBACK CollectRaw(HWND hwnd, LPARAM lParam) {
  // lParam carries the address of RawEnumeration's local array, which is still alive because
  // EnumChildWindows returns after the last callback. Returning TRUE keeps the enumeration going.
  reinterpret_cast<platform::IntArray*>(lParam)->push_back(AsHandle(hwnd));
  return TRUE;
}

platform::IntArray RawEnumeration(HWND parent) {
  platform::IntArray order;
  EnumChildWindows(parent, CollectRaw, reinterpret_cast<LPARAM>(&order));
  return order;
}

// frame
//   Button "push"           (system class "Button")
//   panel                   (ProbeTestWindow)
//     BUTTON "upper"        (grandchild, class named in capitals)
//     Static "label"        (grandchild)
//   ProbeKid\x81\x41        (two-byte class name)
//   Edit
class ChildWindowsTest : public testing::Test {
 protected:
  // Runs once for the whole suite, because registering the same name and instance a second time
  // would fail.
  static void SetUpTestSuite() {
    for (const char* name : {kUpperButtonClass, kGbkClass}) {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = SeparateInstance();
      wc.lpszClassName = name;
      ASSERT_NE(RegisterClassA(&wc), 0) << name << ", error " << GetLastError();
    }
  }
  // UnregisterClassA fails while a window of the class exists, so this waits until the last
  // fixture is destroyed.
  static void TearDownTestSuite() {
    for (const char* name : {kUpperButtonClass, kGbkClass}) UnregisterClassA(name, SeparateInstance());
  }

  void SetUp() override {
    push = Child("Button", "push", frame, 10);
    // panel must exist before upper and label, which take it as their parent.
    panel = Child(testing_support::kTestWindowClass, "panel", frame, 40, GetModuleHandleA(nullptr));
    // With the program's own instance, this name would find the system's Button class and not the
    // one registered here.
    upper = Child(kUpperButtonClass, "upper", panel, 0, SeparateInstance());
    label = Child("Static", "label", panel, 30);
    gbk = Child(kGbkClass, "gbk", frame, 100, SeparateInstance());
    edit = Child("Edit", "", frame, 130);
  }

  HWND Child(const char* cls, const char* text, HWND parent, int y, HINSTANCE instance = nullptr) {
    HWND hwnd = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE, 5, y, 80, 20, parent, nullptr,
                                instance ? instance : GetModuleHandleA(nullptr), nullptr);
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. On
    // failure the null handle goes back to the caller.
    EXPECT_NE(hwnd, nullptr) << cls << ", error " << GetLastError();
    return hwnd;
  }

  // As a member, frame is created before SetUp runs and can serve as the parent there.
  TestWindow frame{nullptr, "children", WS_OVERLAPPEDWINDOW, 50, 50, 300, 250};
  HWND push{}, panel{}, upper{}, label{}, gbk{}, edit{};
};

TEST_F(ChildWindowsTest, ListsEveryDescendantInEnumerationOrder) {
  // The class must really be reported in capitals, or the filter cases would not cover two
  // spellings.
  ASSERT_EQ(GetWindowClassName(AsHandle(upper)), kUpperButtonClass);
  platform::IntArray list;
  int count = EnumerateChildWindows(AsHandle(frame), list);

  platform::IntArray expected = RawEnumeration(frame);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(list, expected);
  for (HWND grandchild : {upper, label}) {
    EXPECT_NE(std::find(list.begin(), list.end(), AsHandle(grandchild)), list.end()) << "grandchild missing";
  }
  EXPECT_TRUE(childWindowList.empty()) << childWindowList.size() << " handles left behind";
}

TEST_F(ChildWindowsTest, ClassFilter) {
  struct Case {
    const char* name;
    platform::GbkText filter;
    std::vector<HWND> expected;  // in enumeration order
  };
  const std::vector<HWND> all = {push, panel, upper, label, gbk, edit};
  // Blanks around a name count as part of it, while a filter of blanks alone is no filter.
  // Single-byte letters match without case, but the byte after \x81 must match exactly: 0x41 and
  // 0x61 would be 'A' and 'a' on their own, yet here they belong to different characters.
  const Case cases[] = {
      {"no filter", "", all},
      {"lower case finds both cases", "button", {push, upper}},
      {"capitals find both cases", "BUTTON", {push, upper}},
      {"leading blank finds none", " Button", {}},
      {"trailing blank finds none", "Button ", {}},
      {"blanks only are no filter", "   ", all},
      {"full-width blanks only are no filter", "　　", all},
      {"mixed blanks only are no filter", " 　 ", all},
      {"whole name only", "Butto", {}},
      {"own class", "probetestwindow", {panel}},
      {"two-byte character matched exactly", "PROBEKID\x81\x41", {gbk}},
      {"two-byte trail byte is not folded", "probekid\x81\x61", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::IntArray list;
    int count = EnumerateChildWindows(AsHandle(frame), list, c.filter);
    platform::IntArray expected;
    for (HWND h : c.expected) expected.push_back(AsHandle(h));
    // Enumeration order, as the system reports it.
    platform::IntArray raw = RawEnumeration(frame);
    // Sorts by position in raw, so the table need not rely on the system's order. A handle missing
    // from raw would go to the end.
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
      return std::find(raw.begin(), raw.end(), a) < std::find(raw.begin(), raw.end(), b);
    });
    EXPECT_EQ(count, static_cast<int>(expected.size())) << "filter \"" << Utf8(c.filter) << "\"";
    EXPECT_EQ(list, expected) << "filter \"" << Utf8(c.filter) << "\"";
    EXPECT_TRUE(childWindowList.empty());
  }
}

TEST_F(ChildWindowsTest, CallsInARowAreIndependent) {
  platform::IntArray first;
  ASSERT_EQ(EnumerateChildWindows(AsHandle(frame), first, "button"), 2);
  // Starts longer than the result, so appending as well as overwriting in place would show.
  platform::IntArray second = {111, 222, 333};
  EXPECT_EQ(EnumerateChildWindows(AsHandle(panel), second), 2);
  EXPECT_EQ(second, (platform::IntArray{AsHandle(upper), AsHandle(label)})) << "the list is replaced, not appended to";
  // Read after the second call, to show that it did not change the first list.
  EXPECT_EQ(first, (platform::IntArray{AsHandle(push), AsHandle(upper)}));
  EXPECT_TRUE(childWindowList.empty());
}

TEST_F(ChildWindowsTest, NoChildrenOrNoWindowLeavesTheList) {
  HWND gone = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  struct Case {
    const char* name;
    int parent;
  };
  const Case cases[] = {{"leaf window", AsHandle(edit)}, {"destroyed window", AsHandle(gone)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::IntArray empty;
    EXPECT_EQ(EnumerateChildWindows(c.parent, empty), 0);
    EXPECT_TRUE(empty.empty());
    // When nothing is found the list stays as it is and its size is returned: 0 for the empty
    // list, 2 for this one. The result is therefore a count of windows found only if the list was
    // empty before.
    platform::IntArray kept = {7, 8};
    EXPECT_EQ(EnumerateChildWindows(c.parent, kept, "button"), 2) << "the count is the size of the list left as it was";
    EXPECT_EQ(kept, (platform::IntArray{7, 8}));
    EXPECT_TRUE(childWindowList.empty());
  }
}

}  // namespace
