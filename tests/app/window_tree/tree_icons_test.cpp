#include "app/window_tree/tree_icons.h"

#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window/main_window.h"
#include "app/shared/globals.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/tree_images.h"
#include "app/window_tree/window_tree.h"
#include "platform/bmp_pixels.h"
#include "platform/handles.h"
#include "platform/image_list.h"
#include "platform/window_class.h"
#include "tests/platform/drawn_images.h"
#include "tests/support/called_from.h"
#include "tests/support/gui_handles.h"
#include "tests/support/hung_target.h"
#include "tests/support/pattern_window.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using platform::ByteArray;
using test_bmp::Pixels;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

constexpr int kSize = kTreeImageSize;
// Picture numbers count from 0, so the default pictures take the numbers below their count and the
// first appended icon gets the count itself.
constexpr int kFirstIconPicture = kDefaultTreeImageCount;
constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF, kYellow = 0xFFFF00,
                        kBlack = 0x000000;

// An icon of size x size pixels (0x00RRGGBB, top row first); where `uncovered` holds, the mask
// leaves the pixel out. The colour image has no alpha, so the mask decides what is drawn.
platform::OwnedIcon MakeIcon(int size, const Pixels& colours, const std::function<bool(int, int)>& uncovered = {},
                             testing_support::CalledFrom = {}) {
  BITMAPINFO info = platform::TopDownDibInfo(size, size);
  void* bits = nullptr;
  platform::GdiObject colour(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  // One mask bit per pixel, with rows padded to whole 16-bit words as CreateBitmap expects: 16
  // pixels take (16 + 15) / 16 * 2 = 2 bytes, 32 take 4. All zero means every pixel is drawn.
  std::vector<unsigned char> maskBits(static_cast<std::size_t>((size + 15) / 16 * 2) * size, 0);
  const int maskStride = (size + 15) / 16 * 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const bool out = uncovered && uncovered(x, y);
      // A pixel left out must be black as well: where the mask bit is set, the colour is combined
      // with the background by XOR, and any value but 0 would alter it.
      static_cast<std::uint32_t*>(bits)[y * size + x] = out ? 0 : colours[static_cast<std::size_t>(y) * size + x];
      // The leftmost pixel is the highest bit of its byte. For x = 10 this sets 0x80 >> 2 = 0x20
      // in the row's second byte.
      if (out) maskBits[static_cast<std::size_t>(y) * maskStride + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  }
  platform::GdiObject mask(CreateBitmap(size, size, 1, 1, maskBits.data()));
  ICONINFO icon{};
  icon.fIcon = TRUE;
  icon.hbmColor = static_cast<HBITMAP>(colour.get());
  icon.hbmMask = static_cast<HBITMAP>(mask.get());
  // CreateIconIndirect copies both bitmaps, so they can be freed on return while the icon lives
  // on.
  platform::OwnedIcon made(CreateIconIndirect(&icon));
  EXPECT_TRUE(made) << "no icon made";
  return made;
}

// A picture with one colour at the top-left pixel and along the diagonal, another elsewhere.
Pixels Diagonal(std::uint32_t corner, std::uint32_t rest, int size = kSize) {
  // Pixel 0 lies on the diagonal, so the corner colour is the one the tree makes transparent, and
  // its other occurrences test that the rule reaches beyond the corner.
  Pixels p(static_cast<std::size_t>(size) * size, rest);
  for (int i = 0; i < size; ++i) p[static_cast<std::size_t>(i) * size + i] = corner;
  return p;
}

// What the tree draws of a picture of these pixels whose top-left colour is transparent, on green.
Pixels OnGreen(Pixels drawn) {
  // Copied before the loop, since the first pixel is itself replaced in the first step.
  const std::uint32_t transparent = drawn[0];
  for (auto& p : drawn) {
    if (p == transparent) p = kGreen;
  }
  return drawn;
}

// The icon drawn as the tree draws it: at the picture size, on white.
Pixels DrawnOnWhite(HICON icon) {
  BITMAPINFO info = platform::TopDownDibInfo(kSize, kSize);
  void* bits = nullptr;
  platform::GdiObject target(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  platform::MemoryDc dc(CreateCompatibleDC(nullptr));
  platform::SelectedObject selected(dc.get(), target.get());
  platform::GdiObject white(CreateSolidBrush(RGB(255, 255, 255)));
  RECT all{0, 0, kSize, kSize};
  FillRect(dc.get(), &all, static_cast<HBRUSH>(white.get()));
  DrawIconEx(dc.get(), 0, 0, icon, kSize, kSize, 0, nullptr, DI_NORMAL);
  // GDI may batch its drawing; the flush makes sure it has reached the bitmap before the memory is
  // read directly.
  GdiFlush();
  Pixels p(static_cast<const std::uint32_t*>(bits), static_cast<const std::uint32_t*>(bits) + kSize * kSize);
  // Drops the unused top byte, which drawing may leave at any value, so that pixels compare by
  // colour alone.
  for (auto& pixel : p) pixel &= 0xFFFFFF;
  return p;
}

// The window keeps just the handle: the caller still owns the icon and must keep it alive as long
// as the window may be asked for it.
void SetSmallIcon(HWND window, HICON icon) { SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)); }

// A top-level window of its own class that answers the icon query with its icon and counts the
// queries.
class AskedWindow {
 public:
  AskedWindow(const char* className, HICON icon, int x, testing_support::CalledFrom = {}) : icon_(icon) {
    platform::RegisterWindowClass({className, platform::OwnedWindowProc<AskedWindow>::Proc});
    // The object passes itself as the creation parameter, the means by which a window procedure
    // can learn which object a new window belongs to.
    hwnd_ = CreateWindowExA(0, className, className, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 700, 150, 100, nullptr,
                            nullptr, GetModuleHandleA(nullptr), this);
    EXPECT_NE(hwnd_, nullptr) << className;
  }
  ~AskedWindow() { DestroyWindow(hwnd_); }
  HWND get() const { return hwnd_; }
  int Asked() const { return asked_; }
  // The pictures of the tree's list and of treeImageList when last asked.
  int ShownWhenAsked() const { return shownWhenAsked_; }
  int HeldWhenAsked() const { return heldWhenAsked_; }

 private:
  friend struct platform::OwnedWindowProc<AskedWindow>;
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Counts queries for every icon size alike, since wParam is not examined.
    if (message != WM_GETICON) return DefWindowProcA(hwnd, message, wParam, lParam);
    ++asked_;
    // Taken while the refresh is waiting for this answer, so the two counts show how far the lists
    // have grown at that moment.
    shownWhenAsked_ = platform::ImageListCount(树型框1().ImageList());
    heldWhenAsked_ = platform::ImageListCount(treeImageList);
    return reinterpret_cast<LRESULT>(icon_);
  }
  HICON icon_;
  HWND hwnd_ = nullptr;
  // The -1 means "never asked", which a count of 0 pictures could not express.
  int asked_ = 0, shownWhenAsked_ = -1, heldWhenAsked_ = -1;
};

class TreeIcons : public testing_support::ProgramFixture {
 protected:
  static platform::TreeBox& Tree() { return 树型框1(); }
  // The picture of the window's item, or -100 when the tree does not list it.
  static int PictureOf(HWND window) {
    const int index = testing_support::TreeIndexOf(window);
    // A window the tree does not list has no item to read, so the index is tested first. The -100
    // is below every picture number these tests expect.
    return index < 0 ? -100 : Tree().Item(index)->image;
  }
  // The pictures of the tree's native list as it draws them on green.
  static std::vector<Pixels> ShownPictures(testing_support::CalledFrom = {}) {
    // Asks the control itself for its list, so the pixels compared are those of the list it really
    // uses, not of the one the program believes it has set.
    auto native = reinterpret_cast<HIMAGELIST>(SendMessageA(Tree().Handle(), TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
    EXPECT_NE(native, nullptr);
    return native ? test_bmp::DrawnOnGreen(native) : std::vector<Pixels>{};
  }
  static Pixels ShownPicture(HWND window, testing_support::CalledFrom = {}) {
    const int picture = PictureOf(window);
    std::vector<Pixels> shown = ShownPictures();
    EXPECT_GE(picture, 0);
    EXPECT_LT(picture, static_cast<int>(shown.size()));
    // A number out of range gives an empty picture instead of a read past the end. Two of them
    // would compare equal, but the expectations above have already failed the test by then.
    return picture >= 0 && picture < static_cast<int>(shown.size()) ? shown[static_cast<std::size_t>(picture)] : Pixels{};
  }
};

// The appended pictures of one build are numbered 21, 22, ... in the order of the items.
testing::AssertionResult NumberedInWalkOrder() {
  std::vector<int> appended;
  for (int i = 0; i < platform::TreeItemCount(树型框1()); ++i) {
    const int picture = 树型框1().Item(i)->image;
    if (picture >= kFirstIconPicture) appended.push_back(picture);
  }
  const int count = platform::ImageListCount(treeImageList);
  // Catches a picture appended for no item as well as two items sharing one, either of which would
  // make the counts differ.
  if (static_cast<int>(appended.size()) != count - kFirstIconPicture) {
    return testing::AssertionFailure() << appended.size() << " items with icon pictures, " << count - kFirstIconPicture
                                       << " pictures appended";
  }
  for (std::size_t i = 0; i < appended.size(); ++i) {
    if (appended[i] != kFirstIconPicture + static_cast<int>(i)) {
      return testing::AssertionFailure() << "item picture " << i << " of the walk is " << appended[i] << ", expected "
                                         << kFirstIconPicture + static_cast<int>(i);
    }
  }
  if (树型框1().ImageList() != treeImageList) return testing::AssertionFailure() << "the tree shows another list";
  return testing::AssertionSuccess();
}

TEST_F(TreeIcons, IconToBmpBytesDrawsTheIconAtThePictureSizeOnWhite) {
  platform::OwnedIcon covering = MakeIcon(kSize, Diagonal(kRed, kBlue));
  // The 4 x 4 pixels at the top left are masked out, so the white beneath must show there.
  platform::OwnedIcon cornerLeftOut = MakeIcon(kSize, Diagonal(kRed, kBlue), [](int x, int y) { return x < 4 && y < 4; });
  // Four plain quadrants make scaling easy to judge: at the picture size each must still fill its
  // quarter with a single colour.
  Pixels quadrants(32 * 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) quadrants[y * 32 + x] = y < 16 ? (x < 16 ? kRed : kGreen) : (x < 16 ? kBlue : kYellow);
  }
  platform::OwnedIcon large = MakeIcon(32, quadrants);
  Pixels scaled(kSize * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      scaled[y * kSize + x] = y < kSize / 2 ? (x < kSize / 2 ? kRed : kGreen) : (x < kSize / 2 ? kBlue : kYellow);
    }
  }
  Pixels cornerWhite = Diagonal(kRed, kBlue);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) cornerWhite[y * kSize + x] = kWhite;
  }
  const struct {
    const char* name;
    HICON icon;
    Pixels expected;
  } cases[] = {
      {"an icon covering every pixel", covering.get(), Diagonal(kRed, kBlue)},
      {"an icon leaving the corner out", cornerLeftOut.get(), cornerWhite},
      {"a 32 x 32 icon, scaled", large.get(), scaled},
      {"no icon: a white square", nullptr, Pixels(kSize * kSize, kWhite)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ByteArray bytes = IconToBmpBytes(c.icon);
    // The 14-byte file header and the 40-byte info header make 54 bytes. The fields read below sit
    // in the second: width at 14 + 4, height at 14 + 8, bits per pixel at 14 + 14.
    ASSERT_GE(bytes.size(), 54u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(testing_support::U32(bytes, 18), static_cast<std::uint32_t>(kSize)) << "width";
    EXPECT_EQ(testing_support::U32(bytes, 22), static_cast<std::uint32_t>(kSize)) << "height, positive: bottom-up rows";
    EXPECT_EQ(testing_support::U16(bytes, 28), 32u) << "bits per pixel";
    auto decoded = platform::DecodeBmpPixels(bytes);
    ASSERT_TRUE(decoded);
    Pixels drawn = decoded->pixels;
    // The fourth byte of a 32-bit pixel carries no colour, so it is left out of the comparison.
    for (auto& p : drawn) p &= 0xFFFFFF;
    EXPECT_EQ(drawn, c.expected);
  }
}

TEST_F(TreeIcons, PicturesAreNumberedFromTwentyOneInWalkOrderAndAgainAtEveryRefresh) {
  platform::OwnedIcon red = MakeIcon(kSize, Diagonal(kBlack, kRed));
  platform::OwnedIcon blue = MakeIcon(kSize, Diagonal(kBlack, kBlue));
  platform::OwnedIcon yellow = MakeIcon(kSize, Diagonal(kBlack, kYellow));
  // The mix covers the sources of a picture: windows with an icon of their own, top-level windows
  // that fall back on their program's, and a child with neither.
  TestWindow first(nullptr, "first with an icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 250, 160);
  TestWindow second(nullptr, "second with an icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 240, 200, 120);
  TestWindow plain(nullptr, "no icon of its own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 400, 200, 120);
  TestWindow plainToo(nullptr, "no icon either", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 560, 200, 120);
  TestWindow childWithIcon(nullptr, "child with an icon", WS_CHILD | WS_VISIBLE, 5, 5, 80, 40, first, 1);
  TestWindow childWithout(nullptr, "child without", WS_CHILD | WS_VISIBLE, 100, 5, 80, 40, first, 2);
  SetSmallIcon(first, red.get());
  SetSmallIcon(second, blue.get());
  SetSmallIcon(childWithIcon, yellow.get());

  // The second round shows that a refresh starts its numbering afresh. If it appended to the old
  // pictures, the list would hold more of them than the tree has icon items.
  for (int refresh = 1; refresh <= 2; ++refresh) {
    SCOPED_TRACE("refresh " + std::to_string(refresh));
    RefreshWindowTree();
    EXPECT_TRUE(NumberedInWalkOrder());
    EXPECT_EQ(PictureOf(childWithout), 10) << "a child never gets its program's icon";
    for (HWND w : {first.get(), second.get(), plain.get(), plainToo.get(), childWithIcon.get()}) {
      EXPECT_GE(PictureOf(w), kFirstIconPicture) << Utf8(GetWindowCaption(AsHandle(w)));
    }
    EXPECT_EQ(ShownPicture(first), OnGreen(Diagonal(kBlack, kRed)));
    EXPECT_EQ(ShownPicture(second), OnGreen(Diagonal(kBlack, kBlue)));
    EXPECT_EQ(ShownPicture(childWithIcon), OnGreen(Diagonal(kBlack, kYellow)));
    // Two windows of one program: a picture each, of the same icon.
    EXPECT_NE(PictureOf(plain), PictureOf(plainToo));
    EXPECT_EQ(ShownPicture(plain), ShownPicture(plainToo));
  }
  // Icons the windows gave are theirs still.
  for (HICON own : {red.get(), blue.get(), yellow.get()}) {
    // GetIconInfo fails on a destroyed icon, which makes it a test of life. On success it hands
    // out copies of the bitmaps that the caller has to delete.
    ICONINFO info{};
    EXPECT_TRUE(GetIconInfo(own, &info)) << "a window's icon was destroyed";
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
  }
  // The tree's first window with an icon, whatever it is, starts the numbering again.
  int firstAppended = -1;
  // Stops at the first item with an icon picture, which may belong to a window of another program.
  for (int i = 0; i < platform::TreeItemCount(Tree()) && firstAppended < 0; ++i) {
    if (Tree().Item(i)->image >= kFirstIconPicture) firstAppended = Tree().Item(i)->image;
  }
  EXPECT_EQ(firstAppended, kFirstIconPicture);
}

TEST_F(TreeIcons, ListedClassesKeepTheirPictureAndAreNeverAsked) {
  platform::OwnedIcon icon = MakeIcon(kSize, Diagonal(kBlack, kRed));
  const struct {
    const char* className;
    int picture;  // -1: an icon picture
  } cases[] = {
      {"Progman", 1}, {"AfxProbeFrame", 2}, {"ProbeMDIFrame", 3}, {"ProbeToolPalette", 19}, {"ProbeIconFrame", -1},
  };
  std::vector<std::unique_ptr<AskedWindow>> windows;
  int x = 20;
  for (const auto& c : cases) {
    windows.push_back(std::make_unique<AskedWindow>(c.className, icon.get(), x));
    x += 160;
  }
  // Wine asks a new top-level window for its icons itself; only the refresh's questions count.
  testing_support::PumpFor(100);
  const HWND taskbar = testing_support::WaitForTaskbar();
  std::vector<int> before;
  for (const auto& w : windows) before.push_back(w->Asked());
  RefreshWindowTree();
  for (std::size_t i = 0; i < windows.size(); ++i) {
    SCOPED_TRACE(cases[i].className);
    const int asked = windows[i]->Asked() - before[i];
    if (cases[i].picture >= 0) {
      EXPECT_EQ(PictureOf(windows[i]->get()), cases[i].picture);
      EXPECT_EQ(asked, 0) << "a listed class was asked for its icon";
    } else {
      EXPECT_GE(PictureOf(windows[i]->get()), kFirstIconPicture);
      EXPECT_EQ(asked, 1) << "an unlisted class is asked once per refresh";
    }
  }
  if (taskbar) {
    EXPECT_EQ(PictureOf(taskbar), 1) << "the taskbar";
  }
}

// Uses two windows that record the list sizes when they are asked. Which of them the walk reaches
// first is up to the window order, so their places in the tree decide it afterwards.
TEST_F(TreeIcons, TheTreeShowsEveryPictureAsSoonAsItIsAppended) {
  platform::OwnedIcon icon = MakeIcon(kSize, Diagonal(kBlack, kRed));
  AskedWindow first("ProbeIconFrame", icon.get(), 20), second("ProbeIconFrame", icon.get(), 200);
  testing_support::PumpFor(100);
  RefreshWindowTree();
  const AskedWindow& later =
      testing_support::TreeIndexOf(first.get()) > testing_support::TreeIndexOf(second.get()) ? first : second;
  const AskedWindow& earlier = &later == &first ? second : first;
  // When the later window is asked, the earlier one's picture is in the list and in the tree.
  EXPECT_GT(later.HeldWhenAsked(), PictureOf(earlier.get()));
  // Equal counts show that the tree's own list had already received everything appended to
  // treeImageList, rather than being handed over at the end.
  EXPECT_EQ(later.ShownWhenAsked(), later.HeldWhenAsked());
}

TEST_F(TreeIcons, AnIconsTopLeftColourIsTransparentWhereverItOccurs) {
  // Red at the top-left pixel and along the diagonal, blue elsewhere: every red pixel goes.
  platform::OwnedIcon covering = MakeIcon(kSize, Diagonal(kRed, kBlue));
  // The corner left out shows the white beneath, and a white pixel of the icon goes with it.
  Pixels withWhite = Diagonal(kRed, kBlue);
  // Row 8, column 3 is off the diagonal and outside the 4 x 4 corner, so this pixel is drawn by
  // the icon and does not come from the background.
  withWhite[8 * kSize + 3] = kWhite;
  platform::OwnedIcon uncovered = MakeIcon(kSize, withWhite, [](int x, int y) { return x < 4 && y < 4; });
  TestWindow coveringWindow(nullptr, "covering icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 120);
  TestWindow uncoveredWindow(nullptr, "corner left out", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 200, 200, 120);
  SetSmallIcon(coveringWindow, covering.get());
  SetSmallIcon(uncoveredWindow, uncovered.get());
  RefreshWindowTree();

  // The transparent colour here is red, so the whole diagonal lets the green through and the blue
  // stays.
  Pixels coveringShown = Diagonal(kGreen, kBlue);
  // Here the top-left pixel shows the white background, so white is the transparent colour. The
  // red diagonal therefore stays outside the corner, while the corner and the single white pixel
  // turn green.
  Pixels uncoveredShown = Diagonal(kRed, kBlue);
  uncoveredShown[8 * kSize + 3] = kGreen;
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) uncoveredShown[y * kSize + x] = kGreen;
  }
  EXPECT_EQ(ShownPicture(coveringWindow), coveringShown);
  EXPECT_EQ(ShownPicture(uncoveredWindow), uncoveredShown);
  EXPECT_EQ(platform::ImageListTransparentColour(treeImageList, PictureOf(coveringWindow)), RGB(255, 0, 0));
  EXPECT_EQ(platform::ImageListTransparentColour(treeImageList, PictureOf(uncoveredWindow)), RGB(255, 255, 255));
}

// The executable of a process, read here with its limited query right.
std::string ProcessImagePath(HANDLE process) {
  char path[MAX_PATH] = {};
  // Goes in as the room in the buffer and comes back as the length of the path.
  DWORD size = MAX_PATH;
  return QueryFullProcessImageNameA(process, 0, path, &size) ? std::string(path) : std::string();
}

// Builds the expected picture from the executable's first small icon, through the same two steps
// as the tree: drawn on white, then its top-left colour made transparent. The window's picture
// must match it pixel by pixel.
TEST_F(TreeIcons, NotepadShowsItsExecutablesIcon) {
  testing_support::ChildProcess notepad("notepad.exe");
  HWND window = notepad.WaitForWindow(20000, "Notepad");
  ASSERT_NE(window, nullptr);
  const std::string path = ProcessImagePath(notepad.Process());
  ASSERT_FALSE(path.empty());
  HICON small = nullptr;
  ASSERT_EQ(ExtractIconExA(path.c_str(), 0, nullptr, &small, 1), 1u) << path;
  // ExtractIconExA creates the icon for the caller, who has to destroy it; the wrapper does so
  // when the test ends.
  platform::OwnedIcon notepadIcon(small);
  const Pixels expected = OnGreen(DrawnOnWhite(notepadIcon.get()));
  // These two conditions guard the comparison: a picture wholly green or without any green would
  // match too easily or leave transparency untested.
  ASSERT_GT(std::count(expected.begin(), expected.end(), kGreen), 0) << "the icon leaves some of its square out";
  ASSERT_LT(std::count(expected.begin(), expected.end(), kGreen), kSize * kSize) << "the icon draws something";

  RefreshWindowTree();
  EXPECT_GE(PictureOf(window), kFirstIconPicture);
  EXPECT_EQ(ShownPicture(window), expected) << "the small icon of " << path;
  // Not a picture every program gets: the test program, which has no icon, shows another one.
  TestWindow own(nullptr, "this program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 120);
  RefreshWindowTree();
  EXPECT_NE(ShownPicture(own), ShownPicture(window));
}

// Refreshes the tree while a watch waits: a refresh held up by a window would not end while the
// window does not answer, so after a bound that no answering refresh comes near the watch frees the
// window (`unblock`), and the test can report it. Answers whether the refresh ended on its own.
testing::AssertionResult RefreshEndsOnItsOwn(const char* what, const std::function<void()>& unblock) {
  // Written by one thread and read by the other while both run, hence atomic.
  std::atomic<bool> refreshed{false}, unblocked{false};
  std::thread watch([&] {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!refreshed && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!refreshed) {
      unblocked = true;
      unblock();
    }
  });
  const auto start = std::chrono::steady_clock::now();
  RefreshWindowTree();
  // Measured before the join, so the watch's last sleep is not counted as refresh time.
  const auto took = std::chrono::steady_clock::now() - start;
  refreshed = true;
  // The thread uses local variables by reference, so it has to end before this function returns.
  // After the join, unblocked has its final value.
  watch.join();
  std::printf("[ BENCH    ] refresh with %s: %lld ms\n", what,
              static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  if (unblocked) return testing::AssertionFailure() << "the refresh waited for " << what << " until it was freed";
  return testing::AssertionSuccess();
}

TEST_F(TreeIcons, AProgramThatStoppedAnsweringDoesNotHoldUpTheRefresh) {
  testing_support::HungTarget hung(false);
  const HWND window = hung.window();
  ASSERT_NE(window, nullptr);
  // Confirms the starting point: a target that still answered would let the refresh pass without
  // testing anything.
  ASSERT_TRUE(hung.Hung());

  EXPECT_TRUE(RefreshEndsOnItsOwn("a program that stopped answering", [&] { hung.Wake(); }));
  // Still hung after the refresh, so the tree was built without an answer from the program and not
  // because it had recovered.
  EXPECT_TRUE(hung.Hung()) << "the program was woken";
  EXPECT_NE(testing_support::TreeIndexOf(window), -1) << "the window is listed";
  EXPECT_GE(PictureOf(window), kFirstIconPicture) << "no answer counts as no icon: it shows its program's";
  EXPECT_TRUE(NumberedInWalkOrder());
}

// A top-level window of a thread of its own that, asked for its icon from another thread, keeps
// the asker waiting until it is released. Under Wine an icon query reaches no window of another
// process, so this is where a query that waits can be seen there.
class SlowToAnswerWindow {
 public:
  explicit SlowToAnswerWindow(HICON icon, testing_support::CalledFrom = {})
      : icon_(icon), release_(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {
    // Started in the body, when all members are built, because the thread uses them at once. The
    // window belongs to the thread that creates it, so that thread also has to run its message
    // loop.
    thread_ = std::thread([this] { Run(); });
    // Ends on success or on a failed creation; without the second flag a failure would be noticed
    // only when the wait runs out.
    EXPECT_TRUE(testing_support::PumpUntil([this] { return hwnd_ != nullptr || ended_; })) << "no window";
    EXPECT_NE(hwnd_, nullptr) << "no window";
  }
  ~SlowToAnswerWindow() {
    // The order matters. The window's thread may be waiting inside a query and would not get to
    // WM_CLOSE until released; closing the window ends its message loop, and only then can the
    // join return.
    Release();
    if (hwnd_) PostMessageA(hwnd_, WM_CLOSE, 0, 0);
    thread_.join();
  }
  HWND get() const { return hwnd_; }
  int Asked() const { return asked_; }
  void Release() { SetEvent(release_.get()); }

 private:
  static constexpr const char* kClass = "ProbeSlowIconWindow";
  friend struct platform::OwnedWindowProc<SlowToAnswerWindow>;
  void Run() {
    platform::RegisterWindowClass({kClass, platform::OwnedWindowProc<SlowToAnswerWindow>::Proc});
    HWND hwnd = CreateWindowExA(0, kClass, "slow to answer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 40, 200, 120,
                                nullptr, nullptr, GetModuleHandleA(nullptr), this);
    hwnd_ = hwnd;
    // Set after hwnd_, so a waiting constructor that sees this flag knows that no window will
    // come.
    ended_ = hwnd == nullptr;
    MSG msg;
    while (hwnd && GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  }
  LRESULT OnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Wine's own questions come from this thread; only another thread's question waits.
    if (message == WM_GETICON && InSendMessage()) {
      // Counted before the wait, so a query shows even if its asker gives up.
      ++asked_;
      WaitForSingleObject(release_.get(), INFINITE);
      return reinterpret_cast<LRESULT>(icon_);
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }
  HICON icon_;
  platform::KernelHandle release_;
  // The window's thread writes these three and the test thread reads them, so they are atomic.
  std::atomic<HWND> hwnd_{nullptr};
  std::atomic<bool> ended_{false};
  std::atomic<int> asked_{0};
  std::thread thread_;
};

TEST_F(TreeIcons, AWindowSlowToAnswerTheIconQueryDoesNotHoldUpTheRefresh) {
  platform::OwnedIcon icon = MakeIcon(kSize, Diagonal(kBlack, kRed));
  SlowToAnswerWindow slow(icon.get());
  ASSERT_NE(slow.get(), nullptr);

  EXPECT_TRUE(RefreshEndsOnItsOwn("a window slow to answer", [&] { slow.Release(); }));
  // A single query shows that the refresh did ask this window and, having had no answer in time,
  // did not ask again.
  EXPECT_EQ(slow.Asked(), 1);
  EXPECT_NE(testing_support::TreeIndexOf(slow.get()), -1) << "the window is listed";
  const int picture = PictureOf(slow.get());
  EXPECT_GE(picture, kFirstIconPicture) << "no answer in time counts as no icon: it shows its program's";
  // The red icon is what the window answers once released, so its absence shows that the fallback
  // picture was taken.
  EXPECT_NE(ShownPicture(slow.get()), OnGreen(Diagonal(kBlack, kRed))) << "the icon answered too late is not used";
  EXPECT_TRUE(NumberedInWalkOrder());
}

TEST_F(TreeIcons, TheProgramHoldsNoMoreHandlesAfterTwoHundredRefreshes) {
  platform::OwnedIcon icon = MakeIcon(kSize, Diagonal(kBlack, kRed));
  TestWindow withIcon(nullptr, "with an icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 200, 120);
  TestWindow withoutIcon(nullptr, "with its program's icon", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 200, 200, 120);
  SetSmallIcon(withIcon, icon.get());
  // One refresh before counting lets anything created once and then kept exist already, so that it
  // is not mistaken for growth.
  RefreshWindowTree();
  ASSERT_GE(PictureOf(withIcon), kFirstIconPicture);
  ASSERT_GE(PictureOf(withoutIcon), kFirstIconPicture);
  std::optional<testing_support::GuiHandleCount> before = testing_support::CountGuiHandles();
  if (!before) GTEST_SKIP() << "this system gives no way to count the process's GDI objects and icons";
  for (int i = 0; i < 200; ++i) RefreshWindowTree();
  std::optional<testing_support::GuiHandleCount> after = testing_support::CountGuiHandles();
  ASSERT_TRUE(after);
  std::printf("[ COUNT    ] by %s: %d GDI objects, %d icons before; %d and %d after 200 refreshes\n", before->how,
              before->gdiObjects, before->icons, after->gdiObjects, after->icons);
  // The counts must be equal, not merely close: a single object left behind by each refresh would
  // add 200.
  EXPECT_EQ(after->gdiObjects, before->gdiObjects);
  EXPECT_EQ(after->icons, before->icons);
}

}  // namespace
