// The program at the desktop's DPI. Wine gives a process the DPI of HKCU\Control Panel\Desktop
// LogPixels as it stood when the process started, so each DPI runs in a child process started
// while the setting holds it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/main_window/main_window.h"
#include "app/shared/globals.h"
#include "platform/dpi.h"
#include "platform/handles.h"
#include "platform/bmp_pixels.h"
#include "platform/image_list_bytes.h"
#include "tests/app/main_window/layout_checks.h"
#include "tests/support/child_case.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

namespace {

constexpr const char* kDpiVariable = "PROBE_DESKTOP_DPI";
// The child's exit code when the desktop does not report the DPI that was set.
constexpr DWORD kDpiNotTaken = 77;

struct RegistryKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static bool Valid(HKEY h) { return h != nullptr; }
  static void Close(HKEY h) { RegCloseKey(h); }
};
using RegistryKey = platform::UniqueHandle<HKEY, RegistryKeyTraits>;

// The desktop's DPI for the processes started while it holds; then the setting as it was.
class DesktopDpiSetting {
 public:
  explicit DesktopDpiSetting(int dpi) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    key_.reset(key);
    DWORD type = 0, size = sizeof(old_);
    had_ = RegQueryValueExA(key_.get(), kValue, nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
    const DWORD value = static_cast<DWORD>(dpi);
    EXPECT_EQ(RegSetValueExA(key_.get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value)),
              ERROR_SUCCESS);
  }
  ~DesktopDpiSetting() { Restore(); }
  // Puts the setting back as it was; once is enough.
  void Restore() {
    if (!key_) return;
    if (had_) {
      RegSetValueExA(key_.get(), kValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof(old_));
    } else {
      RegDeleteValueA(key_.get(), kValue);
    }
    key_.reset();
  }
  DesktopDpiSetting(const DesktopDpiSetting&) = delete;
  DesktopDpiSetting& operator=(const DesktopDpiSetting&) = delete;

 private:
  static constexpr const char* kValue = "LogPixels";
  RegistryKey key_;
  bool had_ = false;
  DWORD old_ = 0;
};

class DesktopScale : public testing::TestWithParam<int> {};

TEST_P(DesktopScale, WindowControlsTextsAndPicturesFollowTheDesktopsDpi) {
  DesktopDpiSetting setting(GetParam());
  SetEnvironmentVariableA(kDpiVariable, std::to_string(GetParam()).c_str());
  testing_support::ChildCase child("DesktopScaleChild.DISABLED_LaysItselfOutAtTheDesktopsDpi");
  SetEnvironmentVariableA(kDpiVariable, nullptr);
  // Once the child has its window its DPI is fixed: the setting goes back at once, so that no other
  // process of the run can start at this DPI.
  testing_support::ChildProcess& process = child.Process();
  ASSERT_TRUE(process.Started());
  testing_support::PumpUntil(
      [&] {
        return testing_support::FindTopLevel("OzmerithWindow", process.Id()) != nullptr ||
               WaitForSingleObject(process.Process(), 0) == WAIT_OBJECT_0;
      },
      60000);
  setting.Restore();
  const DWORD exitCode = process.WaitForExit(120000);
  if (exitCode == kDpiNotTaken) GTEST_SKIP() << "this Wine gave the new process another DPI than LogPixels holds";
  EXPECT_EQ(exitCode, 0u) << "the child's failures at " << GetParam() << " DPI are in the output above";
}

INSTANTIATE_TEST_SUITE_P(LogPixels, DesktopScale, testing::Values(96, 120, 144, 192),
                         [](const testing::TestParamInfo<int>& info) { return "Dpi" + std::to_string(info.param); });

int ScreenDpi() {
  platform::WindowDc screen(nullptr);
  return GetDeviceCaps(screen.get(), LOGPIXELSY);
}

TEST(DesktopScaleChild, DISABLED_LaysItselfOutAtTheDesktopsDpi) {
  if (!testing_support::ChildCaseRequested()) GTEST_SKIP() << "runs only as the child of DesktopScale";
  char value[16] = {};
  GetEnvironmentVariableA(kDpiVariable, value, sizeof(value));
  const int dpi = std::atoi(value);
  if (ScreenDpi() != dpi) {
    std::printf("the desktop reports %d DPI, not the %d that LogPixels holds\n", ScreenDpi(), dpi);
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), kDpiNotTaken);
  }
  auto s = [dpi](int number) { return platform::ScaleForDpi(number, dpi); };
  ASSERT_TRUE(testing_support::StartProgramWindow());
  HWND window = MainWindow().Handle();
  EXPECT_EQ(platform::WindowDpi(window), dpi);
  EXPECT_EQ(MainWindow().Dpi(), dpi);

  RECT r{};
  GetWindowRect(window, &r);
  EXPECT_EQ(r.right - r.left, s(584));
  EXPECT_EQ(r.bottom - r.top, s(420));
  EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - s(584)) / 2) << "centred";
  EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - s(420)) / 2);
  layout_checks::ExpectPlacements(layout_checks::ExpectedLayout(MainWindow().ClientWidth(), MainWindow().ClientHeight(), dpi));
  EXPECT_TRUE(layout_checks::TableSizesAtScale(dpi));
  layout_checks::ExpectFontsAtScale(dpi);
  layout_checks::ExpectTextsFit(dpi);
  layout_checks::ExpectPicturesAtScale(dpi);

  // The pictures the tree holds stay the 16 x 16 ones; only their drawing is scaled.
  const platform::ByteArray& images = 树型框1().ImageList();
  EXPECT_EQ(images, treeImageList);
  ASSERT_GT(platform::ImageListCount(images), 0);
  for (int i = 0; i < platform::ImageListCount(images); ++i) {
    SCOPED_TRACE(testing::Message() << "picture " << i);
    auto picture = platform::DecodeBmpPixels(platform::ImageListPicture(images, i));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 16);
    EXPECT_EQ(picture->height, 16);
  }
  testing_support::EndProgramWindow();
}

}  // namespace
