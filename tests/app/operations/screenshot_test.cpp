/*
 * Runs the two screenshot commands, to a file and to the clipboard, against real windows and
 * compares the result with a fresh capture, the screen or the window's size. The save command
 * blocks the test thread in a modal dialog, so Save has a DialogWatcher callback operate that
 * dialog through a "drive" function. SaveAs, SaveAsAndReadTheBox and Cancel build these drives.
 * Files are made on the desktop under a prefix with the process id, and their names are tracked so
 * that TearDown can delete them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/operations/operations.h"
#include "app/win32_routines/capture_clipboard.h"
#include "app/win32_routines/folders_dialog.h"
#include "app/win32_routines/window_queries.h"
#include "platform/files.h"
#include "platform/handles.h"
#include "platform/system.h"
#include "tests/support/called_from.h"
#include "tests/support/clipboard_reading.h"
#include "tests/support/dialog_watcher.h"
#include "tests/support/image_reader.h"
#include "tests/support/operation_targets.h"
#include "tests/support/pattern_window.h"
#include "tests/support/program_fixture.h"
#include "tests/support/save_dialog_driver.h"
#include "tests/support/screen_image.h"
#include "tests/support/toolbar_driver.h"
#include "tests/support/win_test.h"

using namespace testing_support;
using testing_support::Hex;
using testing_support::PatternWindow;
using testing_support::Utf8;

namespace {

// Four bytes that form neither a PNG nor a BMP, so a file that still holds them was not
// overwritten by a capture.
const platform::ByteArray kKept = {'k', 'e', 'e', 'p'};

// What the helper thread saw of the save dialog before it drove it.
struct SaveRun {
  bool shown = false;
  std::string title, directory;
  std::vector<std::string> fileTypes;
  bool targetMinimised = false;
  bool driven = false;
};

class Screenshot : public testing_support::ProgramFixture {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // PathOf joins folder and name without a separator, so this path has to end in a backslash.
    desktop_ = GetSpecialFolderPath(3);
    ASSERT_FALSE(desktop_.empty()) << "no desktop folder";
    // The process id keeps test programs running at the same time apart, and OwnFiles searches by
    // this prefix.
    prefix_ = "probe-shot-" + std::to_string(GetCurrentProcessId()) + "-";
  }
  void TearDown() override {
    // A name may be tracked twice or never written. DeleteFileA then just fails, and the result is
    // ignored.
    for (const std::string& name : names_) DeleteFileA(PathOf(name).c_str());
    ProgramFixture::TearDown();
  }

  // The file a name typed into the dialog stands for: the dialog opens in the desktop folder.
  std::string PathOf(const std::string& name) const { return desktop_ + prefix_ + name; }
  void Track(const std::string& name) { names_.push_back(name); }

  // Runs 截图并保存 on the target while the helper thread reads the dialog, then drives it. A drive
  // that could not do its part leaves the dialog to be cancelled, and a box that comes after a
  // drive is closed and reported, so no case waits for a person.
  SaveRun Save(HWND target, const std::function<bool(HWND)>& drive, testing_support::CalledFrom = {}) {
    SaveRun run;
    // The current directory belongs to the whole process and the file dialog can change it, so it
    // is noted here and compared after the command.
    const std::string before = platform::QueryCurrentDirectory();
    // Both flags are shared between threads: the watcher's callback sets `driven`, this thread
    // sets `returned`, and `guard` polls both. `unexpected` needs no lock because it is read after
    // the join.
    std::atomic<bool> driven{false}, returned{false};
    std::string unexpected;
    std::thread guard([&] {
      while (!returned) {
        // The save dialog has the class #32770 as well. Until `driven` is set the guard looks for
        // nothing, so it cannot close that dialog or a box that the drive itself wants to read.
        HWND box = driven ? testing_support::FindTopLevel("#32770") : nullptr;
        if (box) {
          unexpected += testing_support::DialogStaticTexts(box);
          testing_support::PressDialogButton(box, IDOK);
          testing_support::WaitUntilGone(box);
        }
        Sleep(20);
      }
    });
    {
      // The inner block destroys the watcher before `returned` is set, so the guard keeps looking
      // for boxes for the whole time the command runs.
      testing_support::DialogWatcher watcher("#32770", [&](HWND dialog) {
        run.shown = true;
        run.title = testing_support::WindowTextOf(dialog);
        run.fileTypes = testing_support::FileTypeEntries(dialog);
        run.directory = platform::QueryCurrentDirectory();
        // Read before the drive starts, so it tells the target's state while the dialog is open,
        // not after the save.
        run.targetMinimised = IsIconic(target) != FALSE;
        run.driven = drive(dialog);
        // The command returns only when its dialog closes, so a dialog that the drive left open is
        // cancelled here.
        if (!testing_support::WaitUntilGone(dialog)) testing_support::PressDialogButton(dialog, IDCANCEL);
        driven = true;
      });
      SetTarget(target);
      // The command works on the window given to SetTarget and blocks here until the callback has
      // closed the dialog.
      EXPECT_TRUE(RunWindowCommand(CmdScreenshotToFile));
    }
    returned = true;
    guard.join();
    EXPECT_EQ(Utf8(unexpected), "") << "a box the case did not expect";
    EXPECT_TRUE(run.shown) << "no save dialog";
    EXPECT_EQ(Utf8(platform::QueryCurrentDirectory()), Utf8(before)) << "the current directory is set back";
    return run;
  }

  // Types the name and saves; a prompt to replace an existing file is answered yes.
  std::function<bool(HWND)> SaveAs(const std::string& name) {
    // Tracked when the drive is built, not when it runs, so TearDown removes the file even if the
    // drive fails halfway.
    Track(name);
    return [this, name](HWND dialog) {
      // Just the file name is typed, without a folder, so the file lands in the desktop folder
      // only if the dialog opened there.
      if (!testing_support::TypeFileName(dialog, prefix_ + name)) return false;
      testing_support::KeyChord({VK_RETURN});
      // A replace prompt is awaited only if the typed name already exists. For a new "a.png" this
      // is skipped; for an "existing.png" written beforehand the prompt must come, or the drive
      // reports failure.
      if (GetFileAttributesA(PathOf(name).c_str()) != INVALID_FILE_ATTRIBUTES) {
        HWND prompt = testing_support::WaitForOtherDialog(dialog);
        if (!prompt) return false;
        testing_support::PressDialogButton(prompt, IDYES);
      }
      return testing_support::WaitUntilGone(dialog);
    };
  }

  // What the box of a failed save showed.
  struct Box {
    bool seen = false;
    std::string title, text;
    bool errorIcon = false;
  };
  // Saves as SaveAs does, then reads the message box that follows and presses OK.
  std::function<bool(HWND)> SaveAsAndReadTheBox(const std::string& name, Box& box) {
    // The inner drive is copied into the returned function, but `box` is held by reference and
    // must outlive the call to Save. The box is read here because the guard in Save would
    // otherwise close it and report it as unexpected.
    std::function<bool(HWND)> save = SaveAs(name);
    return [save, &box](HWND dialog) {
      if (!save(dialog)) return false;
      HWND shown = testing_support::WaitForOtherDialog(dialog);
      if (!shown) return false;
      box.seen = true;
      // Title, text and icon are read before OK is pressed, since the box is gone after that.
      box.title = testing_support::WindowTextOf(shown);
      box.text = testing_support::DialogStaticTexts(shown);
      box.errorIcon = testing_support::ShowsErrorIcon(shown);
      testing_support::PressDialogButton(shown, IDOK);
      return testing_support::WaitUntilGone(shown);
    };
  }

  // The files on the desktop that this test made, tracked or not, in name order.
  std::vector<std::string> OwnFiles() const {
    std::vector<std::string> names;
    // The wildcard also finds leftovers that no test asked for, such as a partial file under the
    // prefix. Without a match the search handle is invalid and the list stays empty.
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((desktop_ + prefix_ + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileA has already delivered the first entry, hence the do loop. The prefix is cut
    // off so that the names compare with tracked ones: "probe-shot-123-a.png" becomes "a.png".
    do names.push_back(std::string(found.cFileName).substr(prefix_.size()));
    while (FindNextFileA(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
  }
  // The files the test asked for, in name order.
  std::vector<std::string> TrackedFiles() const {
    std::vector<std::string> names = names_;
    std::sort(names.begin(), names.end());
    // A test and SaveAs may both track the same name, as with "replaced.bmp", while the file
    // exists once. std::unique drops only neighbours, so the sort comes first.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
  }

  static std::function<bool(HWND)> Cancel() {
    return [](HWND dialog) {
      // Reports success without waiting, because Save itself waits for the dialog to go.
      testing_support::PressDialogButton(dialog, IDCANCEL);
      return true;
    };
  }

  std::string desktop_, prefix_;
  std::vector<std::string> names_;
};

std::string Identify(const std::string& path, const std::string& format, testing_support::CalledFrom = {}) {
  // If the tool cannot be run, the failure is recorded and an empty text returned, so a caller's
  // comparison with its expected text fails too.
  std::optional<std::string> identified = testing_support::IdentifyImage(path, format);
  EXPECT_TRUE(identified.has_value()) << "ImageMagick's identify could not be run from Wine";
  return identified.value_or("");
}

// A 0x00RRGGBB pixel as a COLORREF.
COLORREF AsColorRef(std::uint32_t pixel) { return RGB(pixel >> 16, (pixel >> 8) & 0xFF, pixel & 0xFF); }

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TEST_F(Screenshot, PngNameGivesAPngOtherNamesTheBmpBytes) {
  using namespace testing_support;
  PatternWindow window(WS_POPUP | WS_VISIBLE, 40, 60, 40, 30);
  // The colours are listed in the order in which the format below asks for them: top left, top
  // right, bottom left, bottom right. The points lie one pixel in from the corners, so for 40 by
  // 30 the far ones are at x 38 and y 28.
  const std::string pixels = " " + Hex(kTopLeft) + " " + Hex(kTopRight) + " " + Hex(kBottomLeft) + " " + Hex(kBottomRight);
  // The last extension decides the format, whatever its case: "c.pNg" gives a PNG, while
  // "f.png.txt" gets BMP bytes. The bare "d" becomes "d.png" and so is a PNG.
  const struct {
    const char* typed;
    const char* saved;  // the dialog adds the filter's extension to a bare name
    bool png;
  } cases[] = {
      {"a.png", "a.png", true}, {"B.PNG", "B.PNG", true}, {"c.pNg", "c.pNg", true}, {"d", "d.png", true},
      {"e.bmp", "e.bmp", false}, {"f.png.txt", "f.png.txt", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // SaveAs tracks the typed name. For "d" the file on disk is "d.png", which would stay behind
    // without this line.
    Track(c.saved);
    SaveRun run = Save(window, SaveAs(c.typed));
    ASSERT_TRUE(run.driven) << "the dialog could not be driven";
    EXPECT_EQ(Utf8(run.title), Utf8("请选择保存的位置"));
    ASSERT_EQ(run.fileTypes.size(), 1u);
    EXPECT_EQ(Utf8(run.fileTypes[0]), Utf8("png图片格式"));
    EXPECT_EQ(Utf8(run.directory + "\\"), Utf8(desktop_)) << "the dialog opens in the desktop folder";
    const std::string path = PathOf(c.saved);
    ASSERT_TRUE(Exists(path)) << Utf8(path);
    if (c.png) {
      EXPECT_EQ(Identify(path, "%m %w %h %[hex:p{1,1}] %[hex:p{38,1}] %[hex:p{1,28}] %[hex:p{38,28}]"), "PNG 40 30" + pixels);
    } else {
      const platform::ByteArray bytes = platform::ReadFileBytes(path);
      // The second capture is made after the save, so this relies on the window showing the same
      // pixels both times.
      EXPECT_EQ(bytes, CaptureWindowBmp(AsHandle(window))) << "the BMP bytes of the capture, unchanged";
    }
  }
}

TEST_F(Screenshot, ForeignWindowIsSavedWithItsSizeAndPixels) {
  ForeignTarget foreign;
  ASSERT_NE(foreign.frame(), nullptr);
  SaveRun run = Save(foreign.frame(), SaveAs("foreign.png"));
  ASSERT_TRUE(run.driven);
  RECT r{};
  GetWindowRect(foreign.frame(), &r);
  const int w = r.right - r.left, h = r.bottom - r.top;
  // Taken after the save, so only points whose colour does not change between the two captures can
  // be compared.
  const platform::ByteArray reference = CaptureWindowBmp(AsHandle(foreign.frame()));
  ASSERT_FALSE(reference.empty());
  // Points clear of the edit box, whose caret may blink between two captures; one on the button.
  RECT button{};
  GetWindowRect(GetDlgItem(foreign.frame(), 101), &button);
  // Points count from the frame's top left corner, as in the image. The button's rectangle is in
  // screen coordinates, so the frame's origin is subtracted: a centre at x 150 with the frame at
  // 100 gives 50.
  const POINT points[] = {{2, h - 3}, {w - 3, h - 3}, {w - 3, h / 2},
                          {(button.left + button.right) / 2 - r.left, (button.top + button.bottom) / 2 - r.top}};
  std::string format = "%m %w %h", expected = "PNG " + std::to_string(w) + " " + std::to_string(h);
  for (POINT p : points) {
    // Format and expected text grow together, so the colours line up by position. In a frame 100
    // high the first point is 2,97 and adds "%[hex:p{2,97}]".
    format += " %[hex:p{" + std::to_string(p.x) + "," + std::to_string(p.y) + "}]";
    expected += " " + Hex(testing_support::BmpPixel(reference, p.x, p.y));
  }
  EXPECT_EQ(Identify(PathOf("foreign.png"), format), expected);
}

TEST_F(Screenshot, NotepadChosenFromTheOtherMenuIsSavedAsTheScreenShowsIt) {
  testing_support::ChildProcess notepad("notepad.exe");
  HWND window = notepad.WaitForWindow(20000, "Notepad");
  ASSERT_NE(window, nullptr);
  // Clear of the main window in the middle of the screen, and so of the menu and the dialog.
  SetWindowPos(window, HWND_TOP, 20, 20, 300, 220, SWP_NOACTIVATE);
  HWND edit = FindWindowExA(window, nullptr, "Edit", nullptr);
  ASSERT_NE(edit, nullptr);
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("notepad's own text"));
  SetTarget(window);
  // Save is not used here because it runs the command directly, while this test goes through the
  // toolbar menu. The callback therefore cancels a dialog left open itself.
  bool driven = false;
  {
    auto save = SaveAs("x.png");
    testing_support::DialogWatcher watcher("#32770", [&](HWND dialog) {
      driven = save(dialog);
      if (!testing_support::WaitUntilGone(dialog)) testing_support::PressDialogButton(dialog, IDCANCEL);
    });
    testing_support::ClickToolbarButton(testing_support::kOther, false, 0);  // 截图并保存
    // The block must not end before the callback has run, as the watcher and `save` are destroyed
    // with it.
    EXPECT_TRUE(testing_support::PumpUntil([&] { return watcher.Fired(); }, 20000)) << "no save dialog";
  }
  ASSERT_TRUE(driven) << "the dialog could not be driven";
  // Identify looks at the file's content, so a BMP under a .png name would fail here.
  EXPECT_EQ(Identify(PathOf("x.png"), "%m"), "PNG");
  std::optional<testing_support::HostImage> png = testing_support::ReadImageOnHost(PathOf("x.png"));
  ASSERT_TRUE(png) << "ImageMagick could not read the file";
  RECT r{};
  GetWindowRect(window, &r);
  ASSERT_EQ(png->width, r.right - r.left);
  ASSERT_EQ(png->height, r.bottom - r.top);

  // The menu bar, the band just above the client area, as the screen shows it, its text included,
  // pixel for pixel. (Wine reads no menu bar of another process.)
  RECT client{};
  GetClientRect(window, &client);
  const POINT clientTop = testing_support::ClientToScreenPoint(window, 0, 0);
  // The band ends where the client area starts: with the client top at y 70 and a menu height of
  // 20 it covers y 50 to 69.
  const RECT menuBar{clientTop.x, clientTop.y - GetSystemMetrics(SM_CYMENU), clientTop.x + client.right, clientTop.y};
  // Also keeps the loop inside the image, as a row above the window would give a negative y below.
  ASSERT_GT(menuBar.top, r.top) << "notepad shows a menu bar";
  const testing_support::ScreenImage screen = testing_support::StableScreen(menuBar);
  std::set<COLORREF> barColours;
  int differing = 0;
  std::string first;
  for (int y = menuBar.top; y < menuBar.bottom; ++y) {
    for (int x = menuBar.left; x < menuBar.right; ++x) {
      const COLORREF shown = screen.At(x, y);
      // Screen positions become image positions by subtracting the window's origin: with the
      // window at 20,20 the screen point 30,50 is pixel 10,30.
      const std::uint32_t saved = png->At(x - r.left, y - r.top);
      barColours.insert(shown);
      if (Hex(shown) == Hex(AsColorRef(saved))) continue;
      // Every difference is counted, but the position is kept for the first one only, so the
      // message stays short.
      if (differing++ == 0) first = "at " + std::to_string(x) + "," + std::to_string(y) + " the screen shows " + Hex(shown);
    }
  }
  EXPECT_EQ(differing, 0) << "menu bar pixels differ from the screen; first " << first;
  // A band of one colour in both images would also give no differences, so at least two colours
  // are required.
  EXPECT_GE(barColours.size(), 2u) << "the menu bar shows its text on its background";
  // No flat image: frame, menu text and edit area in their colours.
  const std::set<std::uint32_t> colours(png->pixels.begin(), png->pixels.end());
  EXPECT_GE(colours.size(), 3u);
  RECT editClient{};
  GetClientRect(edit, &editClient);
  // Five pixels in from the bottom right corner, away from the short text and the caret at the top
  // left.
  const POINT inEdit = testing_support::ClientToScreenPoint(edit, editClient.right - 5, editClient.bottom - 5);
  const std::uint32_t editPixel = png->At(inEdit.x - r.left, inEdit.y - r.top);
  EXPECT_EQ(Hex(AsColorRef(editPixel)), Hex(testing_support::ScreenPixel(inEdit.x, inEdit.y)))
      << "the edit area as the screen shows it";
}

TEST_F(Screenshot, MinimisedTargetIsRestoredBeforeTheDialogOpens) {
  PatternWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 60, 200, 150);
  ShowWindow(window, SW_MINIMIZE);
  // The test has meaning only if the window really is minimised before the command runs.
  ASSERT_TRUE(testing_support::PumpUntil([&] { return IsIconic(window) != FALSE; }));
  SaveRun run = Save(window, SaveAs("restored.png"));
  ASSERT_TRUE(run.driven);
  // The field starts as false, so this check counts only after `driven` has shown that the
  // callback ran.
  EXPECT_FALSE(run.targetMinimised);
  RECT r{};
  // Read after the command, because a minimised window does not report its normal size.
  GetWindowRect(window, &r);
  EXPECT_EQ(Identify(PathOf("restored.png"), "%m %w %h"),
            "PNG " + std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top));
}

TEST_F(Screenshot, CancellingWritesNothing) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 40, 60, 40, 30);
  Track("kept.png");
  // A file with known bytes is in place first, so that a write in spite of the cancel would show.
  ASSERT_TRUE(platform::WriteBytesToFile(PathOf("kept.png"), kKept));
  SaveRun run = Save(window, Cancel());
  ASSERT_TRUE(run.driven);
  EXPECT_EQ(platform::ReadFileBytes(PathOf("kept.png")), kKept);
}

TEST_F(Screenshot, FailedCaptureLeavesTheChosenFileAsItWas) {
  HWND gone;
  {
    PatternWindow closed(WS_POPUP | WS_VISIBLE, 40, 60, 40, 30);
    // The handle outlives its window, which is destroyed at the end of this block, so a capture of
    // it yields no bytes.
    gone = closed.get();
  }
  ASSERT_TRUE(CaptureWindowBmp(AsHandle(gone)).empty());
  for (const char* name : {"existing.png", "existing.bmp"}) {
    SCOPED_TRACE(name);
    Track(name);
    ASSERT_TRUE(platform::WriteBytesToFile(PathOf(name), kKept));
    // The drive answers yes to the replace prompt, and the old bytes must survive even so. Save
    // also fails the test if a message box appears, so a failed capture is expected to end without
    // one.
    SaveRun run = Save(gone, SaveAs(name));
    ASSERT_TRUE(run.driven);
    EXPECT_EQ(platform::ReadFileBytes(PathOf(name)), kKept) << "the file was replaced";
  }
  SaveRun run = Save(gone, SaveAs("new.png"));
  ASSERT_TRUE(run.driven);
  EXPECT_FALSE(Exists(PathOf("new.png"))) << "an empty file was made";
}

TEST_F(Screenshot, GoodSaveReplacesAnExistingFileInFull) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 40, 60, 40, 30);
  Track("replaced.bmp");
  // Longer than the capture: 40 by 30 pixels take 4800 bytes even at four bytes each, plus
  // headers. Overwriting without truncating would leave a tail of x characters.
  const platform::ByteArray longer(100000, 'x');
  ASSERT_TRUE(platform::WriteBytesToFile(PathOf("replaced.bmp"), longer));
  SaveRun run = Save(window, SaveAs("replaced.bmp"));
  ASSERT_TRUE(run.driven);
  EXPECT_EQ(platform::ReadFileBytes(PathOf("replaced.bmp")), CaptureWindowBmp(AsHandle(window)))
      << "the capture's bytes and nothing of the old file";
  EXPECT_EQ(OwnFiles(), TrackedFiles()) << "a partial file was left";
}

TEST_F(Screenshot, FailedSaveLeavesTheFileAsItWasAndSaysWhy) {
  PatternWindow window(WS_POPUP | WS_VISIBLE, 40, 60, 40, 30);
  for (const char* name : {"locked.png", "locked.bmp"}) {
    SCOPED_TRACE(name);
    Track(name);
    const std::string path = PathOf(name);
    ASSERT_TRUE(platform::WriteBytesToFile(path, kKept));
    // Held open by a handle that shares nothing, the file cannot be replaced.
    platform::KernelHandle lock(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(lock) << "error " << GetLastError();
    Box box;
    SaveRun run = Save(window, SaveAsAndReadTheBox(name, box));
    // The lock shares nothing, not even with this process, so it must go before the file is read
    // back below.
    lock.reset();
    ASSERT_TRUE(run.driven) << "the dialog or the box could not be driven";
    ASSERT_TRUE(box.seen);
    EXPECT_EQ(platform::ReadFileBytes(path), kKept) << "the file was replaced";
    EXPECT_EQ(OwnFiles(), TrackedFiles()) << "a partial file was left";

    const std::string prefix = "截图保存失败:", suffix = "\r\n" + path;
    // Guards the unsigned subtraction and the substr calls below, and being strictly greater it
    // also demands a reason that is not empty.
    ASSERT_GT(box.text.size(), prefix.size() + suffix.size()) << Utf8(box.text);
    EXPECT_EQ(Utf8(box.text.substr(0, prefix.size())), Utf8(prefix));
    EXPECT_EQ(Utf8(box.text.substr(box.text.size() - suffix.size())), Utf8(suffix));
    // The reason is what remains between the fixed opening and the line break with the path.
    const std::string reason = box.text.substr(prefix.size(), box.text.size() - prefix.size() - suffix.size());
    // Which of the two errors Windows reports depends on how the replacement is attempted, so both
    // are accepted.
    EXPECT_TRUE(reason == platform::SystemErrorText(ERROR_ACCESS_DENIED) ||
                reason == platform::SystemErrorText(ERROR_SHARING_VIOLATION))
        << "the reason given: " << Utf8(reason);
    EXPECT_EQ(Utf8(box.title), Utf8("信息："));
    EXPECT_TRUE(box.errorIcon) << "the box must carry the error icon";
  }
}

TEST_F(Screenshot, CopyPutsABitmapThatAnotherProcessReads) {
  using namespace testing_support;
  PatternWindow window(WS_POPUP | WS_VISIBLE, 40, 60, 10, 10);
  SetTarget(window);
  EXPECT_TRUE(RunWindowCommand(CmdScreenshotToClipboard));
  // The numbers are x and y pairs, one pixel in from the corners of the 10 by 10 window. The
  // reader prints the size first, then one line with position and colour for each pair.
  ReaderResult read = ReadClipboardElsewhere("bitmap 1 1 8 1 1 8 8 8");
  ASSERT_EQ(read.exitCode, 0u) << read.output;
  EXPECT_EQ(read.output, "10 10\n1 1 " + Hex(kTopLeft) + "\n8 1 " + Hex(kTopRight) + "\n1 8 " + Hex(kBottomLeft) +
                             "\n8 8 " + Hex(kBottomRight) + "\n");
}

TEST_F(Screenshot, CopyRestoresAMinimisedTargetFirst) {
  PatternWindow window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 60, 200, 150);
  ShowWindow(window, SW_MINIMIZE);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return IsIconic(window) != FALSE; }));
  SetTarget(window);
  EXPECT_TRUE(RunWindowCommand(CmdScreenshotToClipboard));
  EXPECT_FALSE(IsIconic(window));
  RECT r{};
  GetWindowRect(window, &r);
  // Without points the reader prints just the size, which must be that of the restored window.
  testing_support::ReaderResult read = testing_support::ReadClipboardElsewhere("bitmap");
  ASSERT_EQ(read.exitCode, 0u) << read.output;
  EXPECT_EQ(read.output, std::to_string(r.right - r.left) + " " + std::to_string(r.bottom - r.top) + "\n");
}

}  // namespace
