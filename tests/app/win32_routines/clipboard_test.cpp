/*
 * Checks copying a window's picture to the clipboard and finding the focused window, both against
 * a live desktop. The copy tests capture a window as BMP bytes, pass them to the copy routine and
 * read the clipboard back, partly through a separate reader process, because a bitmap readable
 * here might not be readable elsewhere. The focus tests compare the routine's answer with the
 * window known to hold the focus, in this thread or in another program. Foreground, focus and
 * clipboard are shared by the whole desktop, so the tests bring about the state they need before
 * they rely on it.
 */
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "app/win32_routines/capture_clipboard.h"
#include "app/win32_routines/window_queries.h"
#include "platform/files.h"
#include "platform/system.h"
#include "tests/support/clipboard_reading.h"
#include "tests/support/pattern_window.h"
#include "tests/support/win_test.h"

namespace {

using namespace testing_support;
using testing_support::ChildProcess;
using testing_support::TestWindow;
using testing_support::Utf8;

// A foreground frame of this thread whose edit box has the keyboard focus.
class FocusedFrame {
 public:
  FocusedFrame() {
    SetForegroundWindow(frame_);
    SetFocus(edit_);
    // Activation and focus are settled through messages, so the wait pumps them until both hold.
    // Nothing is asserted here; the tests that depend on the foreground check it themselves.
    testing_support::PumpUntil([&] { return GetForegroundWindow() == frame_.get() && GetFocus() == edit_.get(); });
  }
  HWND edit() const { return edit_; }
  HWND frame() const { return frame_; }

 private:
  // Must stay ahead of the edit box, which takes it as parent: members are built in this order and
  // destroyed in reverse.
  TestWindow frame_{nullptr, "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 400, 300, 150};
  TestWindow edit_{"Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 200, 24, frame_};
};

TEST(ImageClipboard, AnotherProcessReadsTheCopiedBitmap) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 200, 200, 10, 10);
  FocusedFrame owner;
  ASSERT_EQ(GetForegroundWindow(), owner.frame());
  platform::ByteArray bytes = CaptureWindowBmp(AsHandle(window));
  ASSERT_FALSE(bytes.empty());
  const platform::ByteArray before = bytes;

  CopyImageToClipboard(bytes);
  EXPECT_EQ(bytes, before) << "the bytes are left unchanged";
  EXPECT_EQ(GetClipboardOwner(), owner.edit()) << "the focused window owns the clipboard";

  // The numbers are x y pairs: (1,1), (8,1), (1,8) and (8,8), one near each corner of the 10 x 10
  // picture. The reader prints the size first, then one line per point.
  ReaderResult read = ReadClipboardElsewhere("bitmap 1 1 8 1 1 8 8 8");
  ASSERT_EQ(read.exitCode, 0u) << read.output;
  const std::string expected = "10 10\n1 1 " + Hex(kTopLeft) + "\n8 1 " + Hex(kTopRight) + "\n1 8 " +
                               Hex(kBottomLeft) + "\n8 8 " + Hex(kBottomRight) + "\n";
  EXPECT_EQ(read.output, expected);
}

TEST(ImageClipboard, TheBitmapOutlivesThePictureObject) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 200, 200, 10, 10);
  CopyImageToClipboard(CaptureWindowBmp(AsHandle(window)));
  ASSERT_TRUE(OpenClipboard(nullptr));
  // The clipboard owns this handle, so it is examined before CloseClipboard and never deleted
  // here.
  HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
  BITMAP record{};
  const int read = bitmap ? GetObjectA(bitmap, sizeof(record), &record) : 0;
  CloseClipboard();
  ASSERT_NE(read, 0) << "the clipboard's bitmap is gone in this process";
  EXPECT_EQ(record.bmWidth, 10);
  EXPECT_EQ(record.bmHeight, 10);
}

TEST(ImageClipboard, FailedCaptureLeavesTheClipboardAsItWas) {
  const std::string sentinel = "剪贴板 sentinel";
  ASSERT_TRUE(platform::SetClipboardText(sentinel));
  // Windows raises this number whenever the clipboard's content changes, so an equal number
  // afterwards shows that it was not even emptied.
  const DWORD sequence = GetClipboardSequenceNumber();
  HWND gone = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  platform::ByteArray failed = CaptureWindowBmp(AsHandle(gone));
  ASSERT_TRUE(failed.empty());

  CopyImageToClipboard(failed);

  EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was changed";
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  ReaderResult read = ReadClipboardElsewhere("text");
  ASSERT_EQ(read.exitCode, 0u) << "no text left on the clipboard";
  EXPECT_EQ(Utf8(read.output), Utf8(sentinel));
}

TEST(FocusedWindow, OwnThreadInTheForeground) {
  FocusedFrame owner;
  ASSERT_EQ(GetForegroundWindow(), owner.frame());
  EXPECT_EQ(GetFocusedWindow(), AsHandle(owner.edit()));
  EXPECT_EQ(GetFocus(), owner.edit());
}

TEST(FocusedWindow, AnotherProgramInTheForeground) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 200, 200, 10, 10);
  ChildProcess target("target_windows.exe ProbeFocusTarget");
  HWND frame = target.WaitForWindow(10000, "ProbeTargetFrame");
  ASSERT_NE(frame, nullptr);
  HWND edit = GetDlgItem(frame, 102);
  ASSERT_NE(edit, nullptr);
  const DWORD targetThread = GetWindowThreadProcessId(frame, nullptr);
  // A simulated click makes the system itself give the other program the foreground and its edit
  // box the focus.
  POINT click = testing_support::CentreOf(edit);
  testing_support::MouseClick(click.x, click.y);
  ASSERT_TRUE(testing_support::PumpUntil([&] {
    GUITHREADINFO info{sizeof(info)};
    return GetForegroundWindow() == frame && GetGUIThreadInfo(targetThread, &info) && info.hwndFocus == edit;
  })) << "the click did not give the target's edit box the focus";
  ASSERT_EQ(GetFocus(), nullptr) << "this thread has no focus while another program is in the foreground";

  EXPECT_EQ(GetFocusedWindow(), AsHandle(edit));
  // GetFocus sees just the calling thread's input queue, so a non-null answer here would mean the
  // two queues are still joined.
  EXPECT_EQ(GetFocus(), nullptr) << "the thread input stayed attached";
  EXPECT_EQ(GetForegroundWindow(), frame) << "parting the threads' input lost the foreground window";
  EXPECT_EQ(GetFocusedWindow(), AsHandle(edit)) << "a second call";

  CopyImageToClipboard(CaptureWindowBmp(AsHandle(window)));
  EXPECT_EQ(GetClipboardOwner(), edit) << "the foreground program's focused window owns the clipboard";
}

}  // namespace
