#include "app/main_window/toolbar_menus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "platform/dpi.h"
#include "platform/text.h"
#include "platform/window_class.h"
#include "tests/support/called_from.h"
#include "tests/support/clipboard_reading.h"
#include "tests/support/operation_targets.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_watch.h"
#include "tests/support/toolbar_driver.h"
#include "tests/support/win_test.h"

using testing_support::ClickToolbarButton;
using testing_support::IsAbove;
using testing_support::kMark;
using testing_support::kOther;
using testing_support::kProperties;
using testing_support::kWindows;
using testing_support::OpenedMenu;
using testing_support::RaiseMainWindow;
using testing_support::SetHandleRow;
using testing_support::SetTarget;
using testing_support::PumpUntil;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

// A frame of this thread that notes, when it is hidden or disabled, whether a pop-up menu was
// still on screen at that moment.
class ObservedWindow {
 public:
  ObservedWindow() {
    platform::RegisterWindowClass(
        {kClass, platform::OwnedWindowProc<ObservedWindow>::Proc, 0, nullptr, nullptr, nullptr});
    hwnd_ = CreateWindowExA(0, kClass, "observed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 250, 150, nullptr,
                            nullptr, GetModuleHandleA(nullptr), this);
    EXPECT_NE(hwnd_, nullptr);
  }
  ~ObservedWindow() { DestroyWindow(hwnd_); }
  HWND get() const { return hwnd_; }
  bool Acted() const { return acted_; }
  bool MenuShownWhenActed() const { return menuShown_; }

 private:
  static constexpr const char* kClass = "ToolbarTestObserved";
  friend struct platform::OwnedWindowProc<ObservedWindow>;
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if ((message == WM_SHOWWINDOW && !wParam) || (message == WM_ENABLE && !wParam)) {
      acted_ = true;
      menuShown_ = testing_support::FindTopLevel("#32768") != nullptr;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HWND hwnd_ = nullptr;
  bool acted_ = false, menuShown_ = false;
};

class Toolbar : public testing_support::ProgramFixture {
 protected:
  // Where a menu must open: below the toolbar by the window's and the toolbar's places as they are,
  // the sum taken as a screen point. At 96 DPI that is the window's left + 113, + 193 or + 273 and
  // its top + 56; at another DPI the toolbar's place and the menu's offsets are scaled alike.
  static POINT ExpectedMenuAt(int index) {
    RECT w{};
    GetWindowRect(MainWindow().Handle(), &w);
    auto s = [](int value) { return platform::ScaleForDpi(value, MainWindow().Dpi()); };
    const int offsets[] = {0, 66, 146, 226};
    return POINT{w.left + s(47) + s(offsets[index]), w.top + s(9) + s(24) + s(23)};
  }
};

TEST_F(Toolbar, MenusOpenAtTheirPlacesBelowTheToolbarFromButtonAndArrowAlike) {
  const char* firstItem[] = {nullptr, "窗口置顶", "刷新窗口数(&R)", "截图并保存"};
  const struct {
    const char* name;
    std::function<void()> arrange;
  } placements[] = {
      {"", [] {}},
      {"moved window, ", [] { SetWindowPos(MainWindow().Handle(), nullptr, 150, 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER); }},
      {"moved window at 144 DPI, ", [] { testing_support::ChangeMainWindowDpi(144); }},
  };
  for (const auto& placement : placements) {
    placement.arrange();
    for (int index : {kProperties, kWindows, kOther}) {
      for (bool arrow : {false, true}) {
        SCOPED_TRACE(std::string(placement.name) + "button " + std::to_string(index) + (arrow ? " arrow" : ""));
        OpenedMenu opened = ClickToolbarButton(index, arrow);
        ASSERT_TRUE(opened.shown);
        ASSERT_FALSE(opened.view.items.empty());
        EXPECT_EQ(Utf8(opened.view.items[0].caption), Utf8(firstItem[index]));
        const POINT expected = ExpectedMenuAt(index);
        EXPECT_EQ(opened.view.rect.left, expected.x);
        EXPECT_EQ(opened.view.rect.top, expected.y);
      }
    }
  }
}

TEST_F(Toolbar, PropertiesMenuMarksTheTargetsStateWhenItOpens) {
  TestWindow plain(nullptr, "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120);
  TestWindow hidden(nullptr, "hidden", WS_OVERLAPPEDWINDOW | WS_DISABLED, 20, 40, 200, 120, nullptr, 0, WS_EX_TOPMOST);
  testing_support::ForeignTarget foreignTarget("ToolbarTarget");
  const HWND foreign = foreignTarget.frame();
  ASSERT_NE(foreign, nullptr);
  HWND gone;
  {
    TestWindow closed(nullptr, "closed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    gone = closed.get();
  }
  auto layered = [](HWND window, BYTE alpha) {
    SetWindowLongA(window, GWL_EXSTYLE, GetWindowLongA(window, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(window, 0, alpha, LWA_ALPHA);
  };
  TestWindow opaque(nullptr, "layered, opaque", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120);
  layered(opaque, 255);
  TestWindow keyed(nullptr, "colour key only", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120, nullptr, 0, WS_EX_LAYERED);
  SetLayeredWindowAttributes(keyed, RGB(1, 2, 3), 0, LWA_COLORKEY);
  struct Case {
    const char* name;
    std::function<void()> target;
    bool visible, topmost, disabled, translucent;
  };
  const Case cases[] = {
      {"own, visible and enabled", [&] { SetTarget(plain); }, true, false, false, false},
      {"own, hidden, topmost and disabled", [&] { SetTarget(hidden); }, false, true, true, false},
      {"own, layered at 255", [&] { SetTarget(opaque); }, true, false, false, false},
      {"own, layered by a colour key alone", [&] { SetTarget(keyed); }, true, false, false, false},
      {"own, made translucent", [&] { layered(plain, 125); SetTarget(plain); }, true, false, false, true},
      {"foreign", [&] { SetTarget(foreign); }, true, false, false, false},
      {"foreign made topmost, disabled and translucent",
       [&] {
         SetWindowPos(foreign, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
         EnableWindow(foreign, FALSE);
         layered(foreign, 40);
         SetTarget(foreign);
       },
       true, true, true, true},
      {"empty handle row", [] { SetHandleRow(""); }, false, false, true, false},
      {"closed window", [&] { SetTarget(gone); }, false, false, true, false},
  };
  bool arrow = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (arrow ? ", by the arrow" : ""));
    // Marks left by the case before must not show through.
    for (const char* caption : {"窗口置顶", "窗口可视", "窗口禁止", "窗口透明"}) MenuItemCaptioned(caption).SetChecked(!c.visible);
    c.target();
    OpenedMenu opened = ClickToolbarButton(kProperties, arrow);
    arrow = !arrow;
    ASSERT_EQ(opened.view.items.size(), 4u);
    EXPECT_EQ(opened.view.items[0].checked, c.topmost) << "窗口置顶";
    EXPECT_EQ(opened.view.items[1].checked, c.visible) << "窗口可视";
    EXPECT_EQ(opened.view.items[2].checked, c.disabled) << "窗口禁止";
    EXPECT_EQ(opened.view.items[3].checked, c.translucent) << "窗口透明";
    for (const auto& item : opened.view.items) EXPECT_FALSE(item.greyed) << Utf8(item.caption);
    EXPECT_EQ(MenuItemCaptioned("窗口置顶").Checked(), c.topmost);
    EXPECT_EQ(MenuItemCaptioned("窗口可视").Checked(), c.visible);
    EXPECT_EQ(MenuItemCaptioned("窗口禁止").Checked(), c.disabled);
    EXPECT_EQ(MenuItemCaptioned("窗口透明").Checked(), c.translucent);
  }
}

TEST_F(Toolbar, OtherMenuGreysShowAllControlsWhileTheDesktopIsSelected) {
  TestWindow plain(nullptr, "plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120);
  struct Case {
    const char* name;
    int selected;
    bool handleRowPlain;  // the handle row then names another window than the selection
    bool greyed;
  };
  const Case cases[] = {
      {"desktop selected", 0, false, true},
      {"another item selected", 1, false, false},
      {"nothing selected", -1, false, false},
      {"desktop selected, another window in the handle row", 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    树型框1().SetSelectedIndex(c.selected);
    ASSERT_EQ(树型框1().SelectedIndex(), c.selected);
    if (c.handleRowPlain) SetTarget(plain);
    OpenedMenu opened = ClickToolbarButton(kOther, c.selected == 1);
    ASSERT_EQ(opened.view.items.size(), 5u);
    EXPECT_EQ(opened.view.items[4].greyed, c.greyed) << "显示所有控件";
    EXPECT_FALSE(opened.view.items[3].greyed) << "解禁所有按钮 is never greyed";
    EXPECT_FALSE(opened.view.items[0].greyed);
    EXPECT_FALSE(opened.view.items[1].greyed);
    EXPECT_EQ(MenuItemCaptioned("显示所有控件").Disabled(), c.greyed);
  }
}

TEST_F(Toolbar, PropertiesItemsActOnTheTargetAfterTheMenuHasClosed) {
  {
    SCOPED_TRACE("窗口可视 on a visible window hides it");
    ObservedWindow target;
    SetTarget(target.get());
    ClickToolbarButton(kProperties, false, 1);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(target.get()); }));
    EXPECT_TRUE(target.Acted());
    EXPECT_FALSE(target.MenuShownWhenActed()) << "the item's handler ran while the menu was open";
  }
  {
    SCOPED_TRACE("窗口禁止 on an enabled window disables it");
    ObservedWindow target;
    SetTarget(target.get());
    ClickToolbarButton(kProperties, true, 2);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowEnabled(target.get()); }));
    EXPECT_TRUE(target.Acted());
    EXPECT_FALSE(target.MenuShownWhenActed()) << "the item's handler ran while the menu was open";
  }
  {
    SCOPED_TRACE("窗口可视 and 窗口禁止 on a hidden, disabled window show and enable it");
    TestWindow target(nullptr, "hidden", WS_OVERLAPPEDWINDOW | WS_DISABLED, 20, 40, 200, 120);
    SetTarget(target);
    ClickToolbarButton(kProperties, false, 1);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(target) != FALSE; }));
    ClickToolbarButton(kProperties, false, 2);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(target) != FALSE; }));
  }
  {
    SCOPED_TRACE("窗口置顶 raises the window");
    TestWindow target(nullptr, "lower", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120);
    TestWindow upper(nullptr, "upper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 60, 200, 120);
    ASSERT_TRUE(IsAbove(upper, target));
    SetTarget(target);
    ClickToolbarButton(kProperties, false, 0);
    EXPECT_TRUE(PumpUntil([&] { return IsAbove(target, upper); }));
    EXPECT_TRUE(MenuItemCaptioned("窗口置顶").Checked());
  }
  {
    SCOPED_TRACE("窗口透明 makes the window translucent");
    TestWindow target(nullptr, "translucent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120);
    SetTarget(target);
    ClickToolbarButton(kProperties, false, 3);
    BYTE alpha = 0;
    DWORD flags = 0;
    EXPECT_TRUE(PumpUntil([&] { return GetLayeredWindowAttributes(target, nullptr, &alpha, &flags) && alpha == 125; }));
    EXPECT_TRUE(MenuItemCaptioned("窗口透明").Checked());
  }
}

TEST_F(Toolbar, WindowAndOtherItemsActOnTheTarget) {
  {
    SCOPED_TRACE("切换至窗口(&Q) restores and activates a maximised window");
    TestWindow target(nullptr, "maximised", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_MAXIMIZE, 20, 40, 200, 120);
    ShowWindow(target, SW_MAXIMIZE);
    SetTarget(target);
    ClickToolbarButton(kWindows, false, 3);
    EXPECT_TRUE(PumpUntil([&] { return !IsZoomed(target) && GetForegroundWindow() == target.get(); }));
  }
  {
    SCOPED_TRACE("刷新窗口数(&R) keeps the selected position");
    树型框1().SetSelectedIndex(5);
    TestWindow fresh(nullptr, "fresh", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120);
    ClickToolbarButton(kWindows, true, 0);
    EXPECT_TRUE(PumpUntil([&] {
      return 树型框1().SelectedIndex() == 5 &&
             platform::TreeItemText(树型框1(), 1).rfind(platform::ToText(AsHandle(fresh)) + "|", 0) == 0;
    })) << "selected " << 树型框1().SelectedIndex();
  }
  {
    SCOPED_TRACE("解禁所有按钮 and 显示所有控件 reach every child");
    TestWindow frame(nullptr, "family", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 250, 150);
    TestWindow panel(nullptr, "panel", WS_CHILD | WS_DISABLED, 5, 5, 200, 100, frame, 1);
    TestWindow button("Button", "b", WS_CHILD | WS_DISABLED, 5, 5, 60, 20, panel, 2);
    // The selection fills the table, so the target comes after it.
    树型框1().SetSelectedIndex(1);
    SetTarget(frame);
    ClickToolbarButton(kOther, false, 3);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowEnabled(panel) && IsWindowEnabled(button); }));
    ClickToolbarButton(kOther, false, 4);
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(panel) && IsWindowVisible(button); }));
  }
  {
    SCOPED_TRACE("截图并复制 puts the window's bitmap on the clipboard");
    TestWindow target(nullptr, "copied", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 210, 130);
    SetTarget(target);
    ClickToolbarButton(kOther, true, 1);
    RECT r{};
    GetWindowRect(target, &r);
    testing_support::ReaderResult read = testing_support::ReadClipboardElsewhere("bitmap");
    EXPECT_EQ(read.exitCode, 0u);
    EXPECT_EQ(read.output, std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + "\n");
  }
  {
    SCOPED_TRACE("标记窗口位置(&B) marks even without a handle");
    SetHandleRow("");
    testing_support::NewProcessWatcher watcher("rundll32.exe");
    ClickToolbarButton(kWindows, false, 1);
    EXPECT_TRUE(PumpUntil([&] { return watcher.Seen(); })) << "RunDll32.exe was not started";
  }
}

TEST_F(Toolbar, MarkButtonMarksTheTargetAndNothingWithoutOne) {
  TestWindow target(nullptr, "marked", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 40, 200, 120);
  HWND gone;
  {
    TestWindow closed(nullptr, "closed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    gone = closed.get();
  }
  const struct {
    const char* name;
    std::string row;
    bool marks;
  } cases[] = {
      {"empty handle row", "", false},
      {"non-numeric handle row", "abc", false},
      {"a window", platform::ToText(AsHandle(target)), true},
      {"a closed window", platform::ToText(AsHandle(gone)), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetHandleRow(c.row);
    testing_support::NewProcessWatcher watcher("rundll32.exe");
    RaiseMainWindow();
    POINT at = testing_support::ToolbarButtonPoint(kMark, false);
    testing_support::MouseClick(at.x, at.y);
    if (c.marks) {
      EXPECT_TRUE(PumpUntil([&] { return watcher.Seen(); })) << "RunDll32.exe was not started";
    } else {
      // The input is handled in order: once the next click's menu is open, the mark click is done.
      ClickToolbarButton(kProperties, false);
      EXPECT_FALSE(watcher.Seen()) << "a mark ran";
    }
  }
}

// A command for a URL protocol in the registry for the test's length. Windows takes it from the
// user's classes; Wine reads only the machine's, where it goes too when the user's are not seen.
class UrlProtocolHandler {
 public:
  UrlProtocolHandler(const std::string& protocol, const std::string& command) {
    const std::string path = "Software\\Classes\\" + protocol + "\\shell\\open\\command";
    overrides_.push_back(Override(HKEY_CURRENT_USER, path, command));
    if (ReadDefault(HKEY_CLASSES_ROOT, protocol + "\\shell\\open\\command") != command) {
      overrides_.push_back(Override(HKEY_LOCAL_MACHINE, path, command));
    }
  }
  ~UrlProtocolHandler() {
    for (auto it = overrides_.rbegin(); it != overrides_.rend(); ++it) Restore(*it);
  }
  bool Active(const std::string& protocol, const std::string& command) const {
    return ReadDefault(HKEY_CLASSES_ROOT, protocol + "\\shell\\open\\command") == command;
  }

 private:
  struct Saved {
    HKEY root;
    std::string path;
    std::string created;  // the first key of the path that did not exist, "" when all did
    std::optional<std::string> value;
  };

  static std::optional<std::string> ReadDefault(HKEY root, const std::string& path) {
    char buffer[1024] = {};
    DWORD size = sizeof(buffer) - 1;
    if (RegGetValueA(root, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
      return std::nullopt;
    }
    return std::string(buffer);
  }

  static Saved Override(HKEY root, const std::string& path, const std::string& command) {
    Saved saved{root, path, "", ReadDefault(root, path)};
    for (std::size_t at = path.find('\\'); ; at = path.find('\\', at + 1)) {
      const std::string prefix = path.substr(0, at);
      HKEY key = nullptr;
      if (RegOpenKeyExA(root, prefix.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        saved.created = prefix;
        break;
      }
      RegCloseKey(key);
      if (at == std::string::npos) break;
    }
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    if (key) {
      RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                     static_cast<DWORD>(command.size() + 1));
      RegCloseKey(key);
    }
    return saved;
  }

  static void Restore(const Saved& saved) {
    if (!saved.created.empty()) {
      RegDeleteTreeA(saved.root, saved.created.c_str());
      return;
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(saved.root, saved.path.c_str(), 0, KEY_WRITE, &key) != ERROR_SUCCESS) return;
    if (saved.value) {
      RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(saved.value->c_str()),
                     static_cast<DWORD>(saved.value->size() + 1));
    } else {
      RegDeleteValueA(key, nullptr);
    }
    RegCloseKey(key);
  }

  std::vector<Saved> overrides_;
};

TEST_F(Toolbar, SiteItemsHandTheMakersHomePageToTheShell) {
  const std::string recorder = testing_support::MarkerProgramPath();
  const std::string command = "\"" + recorder + "\" \"%1\"";
  UrlProtocolHandler https("https", command), http("http", command);
  ASSERT_TRUE(https.Active("https", command) && http.Active("http", command)) << "the handlers could not be registered";
  const struct {
    const char* item;
    int position;
    std::string url;
  } cases[] = {
      {"Kalvuro", 7, std::string("https://") + PROBE_MAKER_HOST + "/"},
      {"更多应用", 8, std::string("http://") + PROBE_MAKER_HOST + "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf8(c.item));
    testing_support::ClearMarkerRecord(recorder);
    OpenedMenu opened = ClickToolbarButton(kWindows, false, c.position);
    ASSERT_EQ(Utf8(opened.view.items[static_cast<std::size_t>(c.position)].caption), Utf8(c.item));
    const std::string expected = "show 1\n\"" + c.url + "\"";
    EXPECT_TRUE(PumpUntil([&] { return testing_support::MarkerRecord(recorder) == expected; }, 15000))
        << "recorded \"" << testing_support::MarkerRecord(recorder) << "\", expected \"" << expected << "\"";
  }
  testing_support::ClearMarkerRecord(recorder);
}

}  // namespace
