#include "app/win32_routines/window_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "tests/support/operation_targets.h"
#include "tests/support/win_test.h"

using platform::GbkText;
using testing_support::PumpUntil;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

// The text as read at the length the window gives, the way every caller read it before.
GbkText TextAtItsLength(HWND window) {
  const int length = GetWindowTextLengthA(window);
  GbkText buffer = platform::SpaceText(length + 1);
  GetWindowTextA(window, buffer.data(), length + 1);
  return platform::TextFromBuffer(buffer);
}

// Texts around the sizes a short read can hold, in single bytes and in double-byte characters that
// start on either side of its last bytes.
std::vector<GbkText> TextsOfEveryLength() {
  std::vector<GbkText> texts = {""};
  for (int length : {1, 100, 252, 253, 254, 255, 256, 257, 300, 511, 512, 513, 4000}) {
    texts.push_back(GbkText(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26)));
  }
  for (int characters : {125, 126, 127, 128, 129, 300}) {
    for (const char* lead : {"", "x"}) {
      GbkText text = lead;
      for (int i = 0; i < characters; ++i) text += "窗";
      texts.push_back(text + "|尾");
    }
  }
  return texts;
}

TEST(WindowCaption, IsTheWholeTextAtEveryLengthForWindowsOfThisProcessAndAnother) {
  TestWindow frame(nullptr, "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200);
  TestWindow edit("Edit", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 5, 5, 200, 20, frame);
  SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
  testing_support::ForeignTarget foreign("caption target");
  ASSERT_NE(foreign.frame(), nullptr);
  const struct {
    const char* name;
    HWND window;
  } windows[] = {{"a frame of this process", frame}, {"an edit box", edit}, {"a frame of another process", foreign.frame()}};
  for (const auto& w : windows) {
    for (const GbkText& text : TextsOfEveryLength()) {
      SCOPED_TRACE(std::string(w.name) + ", " + std::to_string(text.size()) + " bytes: " + Utf8(text.substr(0, 12)));
      ASSERT_TRUE(SetWindowTextA(w.window, text.c_str()));
      const GbkText read = GetWindowCaption(AsHandle(w.window));
      EXPECT_EQ(read.size(), text.size());
      EXPECT_EQ(read, text);
      EXPECT_EQ(read, TextAtItsLength(w.window));
    }
  }
}

TEST(WindowCaption, OfAClosedWindowIsEmpty) {
  HWND closed = nullptr;
  {
    TestWindow frame(nullptr, "closing", WS_OVERLAPPEDWINDOW, 40, 40, 100, 100);
    closed = frame;
  }
  EXPECT_EQ(GetWindowCaption(AsHandle(closed)), "");
}

// Below a visible parent the child's own style bit says what IsWindowVisible says; below a hidden
// one it does not, which is why a walk asks IsWindowVisible there.
TEST(VisibleStyle, AgreesWithIsWindowVisibleBelowAVisibleParentOnly) {
  testing_support::ForeignTarget foreign("visibility target");
  ASSERT_NE(foreign.frame(), nullptr);
  TestWindow own(nullptr, "own", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 300, 200);
  TestWindow ownShown(nullptr, "shown", WS_CHILD | WS_VISIBLE, 5, 5, 100, 100, own);
  TestWindow ownHidden(nullptr, "hidden", WS_CHILD, 5, 110, 50, 50, own);
  TestWindow grandchild("Button", "inner", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, ownShown);
  const HWND foreignShown = GetDlgItem(foreign.frame(), 101);
  const HWND foreignPanel = GetDlgItem(foreign.frame(), 104);
  const HWND foreignInner = GetDlgItem(foreignPanel, 201);
  ShowWindow(GetDlgItem(foreign.frame(), 103), SW_HIDE);
  const HWND foreignHidden = GetDlgItem(foreign.frame(), 103);
  ASSERT_TRUE(PumpUntil([&] { return !HasVisibleStyle(foreignHidden); }));

  const struct {
    const char* name;
    int show;
    bool shown, minimised;
  } states[] = {{"visible", SW_SHOWNOACTIVATE, true, false},
                {"minimised", SW_SHOWMINNOACTIVE, true, true},
                {"minimised and hidden", SW_HIDE, false, true},
                {"restored", SW_RESTORE, true, false}};
  for (const auto& state : states) {
    SCOPED_TRACE(state.name);
    for (HWND top : {own.get(), foreign.frame()}) ShowWindow(top, state.show);
    ASSERT_TRUE(PumpUntil([&] {
      for (HWND top : {own.get(), foreign.frame()}) {
        if (HasVisibleStyle(top) != state.shown || (IsIconic(top) != FALSE) != state.minimised) return false;
      }
      return true;
    }));
    const struct {
      HWND parent, child;
    } pairs[] = {{own, ownShown},           {own, ownHidden},          {ownShown, grandchild},
                 {foreign.frame(), foreignShown}, {foreign.frame(), foreignHidden}, {foreignPanel, foreignInner}};
    for (const auto& pair : pairs) {
      SCOPED_TRACE(Utf8(GetWindowCaption(AsHandle(pair.child))));
      if (IsWindowVisible(pair.parent)) {
        EXPECT_EQ(HasVisibleStyle(pair.child), IsWindowVisible(pair.child) != FALSE);
      } else {
        EXPECT_FALSE(IsWindowVisible(pair.child));
      }
    }
    if (!state.shown) {
      EXPECT_TRUE(HasVisibleStyle(ownShown)) << "the child of a hidden window keeps its own style";
      EXPECT_TRUE(HasVisibleStyle(foreignShown)) << "the child of a hidden window keeps its own style";
    }
  }
}

}  // namespace
