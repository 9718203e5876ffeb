/*
 * Drives the window tree's search through real typing and mouse clicks, and checks the selection,
 * the beeps, the focus, the table and searchStart, the index at which the next search begins. Each
 * case turns a Scene, taken once the tree is filled, into a list of steps that TreeSearchTest runs
 * in order. A step is judged against the state saved just before it and builds on what earlier
 * steps left behind, so a fatal failure ends the case. A hit in the first pass moves the start
 * just past the item; a hit in the second pass beeps and sets it back to 0.
 */
#include "app/window_tree/tree_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window/main_window.h"
#include "app/shared/globals.h"
#include "app/shared/tree_item.h"
#include "app/win32_routines/window_queries.h"
#include "app/window_tree/window_tree.h"
#include "platform/system.h"
#include "platform/text.h"
#include "tests/support/handled_input.h"
#include "tests/support/program_fixture.h"
#include "tests/support/win_test.h"

using platform::GbkText;
using testing_support::TestWindow;
using testing_support::Utf8;

namespace {

// The windows the searches look for, all children of one topmost frame: its items then come first
// after the desktop's, whatever the taskbar and the other windows do meanwhile.
struct SearchWindows {
  // Members are built in the order they are declared and destroyed in reverse, so the frame must
  // stay ahead of the children that take it as parent.
  TestWindow frame{nullptr, "查找用例", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 300, 260, nullptr, 0,
                   WS_EX_TOPMOST | WS_EX_TOOLWINDOW};
  TestWindow group{nullptr, "分组", WS_CHILD | WS_VISIBLE, 5, 5, 200, 40, frame, 1};
  // A child of the group, not of the frame, so its item starts out hidden in a collapsed parent,
  // which SetUp checks.
  TestWindow solo{"Static", "独一无二的子窗口", WS_CHILD | WS_VISIBLE, 0, 0, 150, 20, group, 2};
  TestWindow pairOne{"Static", "SearchPair one", WS_CHILD | WS_VISIBLE, 5, 50, 150, 20, frame, 3};
  TestWindow pairTwo{"Static", "SearchPair two", WS_CHILD | WS_VISIBLE, 5, 75, 150, 20, frame, 4};
  TestWindow mixed{"Static", "MixedCaseCaption", WS_CHILD | WS_VISIBLE, 5, 100, 150, 20, frame, 5};
  // 亂 is 81 79 in GBK: its trail byte reads as "y".
  TestWindow trail{"Static", "亂yzqTrail", WS_CHILD | WS_VISIBLE, 5, 125, 150, 20, frame, 6};
  TestWindow digits{"Static", "digit target", WS_CHILD | WS_VISIBLE, 5, 150, 150, 20, frame, 7};
  // Enough rows that the tree can scroll its first items out of view.
  std::vector<std::unique_ptr<TestWindow>> fillers = [this] {
    std::vector<std::unique_ptr<TestWindow>> made;
    for (int i = 0; i < 12; ++i) {
      made.push_back(std::make_unique<TestWindow>("Static", ("filler " + std::to_string(i)).c_str(),
                                                  WS_CHILD | WS_VISIBLE, 160, 5 + 15 * i, 100, 15, frame, 20 + i));
    }
    return made;
  }();
  // Its caption holds the decimal handle of `digits`.
  TestWindow digitsRef{"Static", ("refers to " + platform::ToText(AsHandle(digits))).c_str(),
                       WS_CHILD | WS_VISIBLE, 5, 175, 150, 20, frame, 8};
  // At the bottom of the Z order, so that its item is the tree's last.
  std::unique_ptr<TestWindow> doomed = [] {
    auto window = std::make_unique<TestWindow>(nullptr, "SearchDoomed", WS_POPUP | WS_VISIBLE, 0, 300, 100, 30,
                                               nullptr, 0, WS_EX_TOOLWINDOW);
    // SWP_NOACTIVATE keeps this reordering from also activating the window.
    SetWindowPos(*window, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return window;
  }();
};

int IndexOf(HWND window) { return testing_support::TreeIndexOf(window); }

bool ItemShown(int index) {
  platform::TreeBox& tree = 树型框1();
  // The text rectangle is compared with the tree's client area. A partial overlap counts as shown,
  // and an empty rectangle overlaps nothing.
  RECT item = tree.ItemTextRect(index), client{}, both{};
  GetClientRect(tree.Handle(), &client);
  return IntersectRect(&both, &item, &client) != FALSE;
}

// An item, by its window (looked up in the tree as it stands when the step runs) or by its index.
struct Target {
  HWND window = nullptr;
  int index = -1;
  // A click step with neither a window nor an index expects no hit.
  bool Any() const { return window || index >= 0; }
  // The window wins over the index. The result is -1 when the tree has no item for it.
  int Resolve() const { return window ? IndexOf(window) : index; }
};

enum class Op { Type, Clear, Click, SelectByMouse, ScrollAway, CloseDoomed, Refresh };

struct Step {
  Op op;
  GbkText text;        // Type: what is typed; '\b' is Backspace
  Target target;       // Click: the item it selects, none when it finds nothing; SelectByMouse
  bool wraps = false;  // Click: found by the second pass
  bool beyondEnd = false;  // Refresh: the kept start lies past the new tree's last item
};

Step Type(const GbkText& text) { return {Op::Type, text, {}, false}; }
Step Clear() { return {Op::Clear, "", {}, false}; }
// Hit, Wrap and Miss all make a Click and differ in what CheckClick then expects: a first-pass hit
// without a beep, a second-pass hit with one, or nothing found.
Step Hit(HWND window) { return {Op::Click, "", {window, -1}, false}; }
Step Hit(int index) { return {Op::Click, "", {nullptr, index}, false}; }
Step Wrap(HWND window) { return {Op::Click, "", {window, -1}, true}; }
Step Wrap(int index) { return {Op::Click, "", {nullptr, index}, true}; }
Step Miss() { return {Op::Click, "", {}, false}; }
Step SelectByMouse(HWND window) { return {Op::SelectByMouse, "", {window, -1}, false}; }
Step ScrollAway() { return {Op::ScrollAway, "", {}, false}; }
Step CloseDoomed() { return {Op::CloseDoomed, "", {}, false}; }
Step Refresh(bool beyondEnd = false) { return {Op::Refresh, "", {}, false, beyondEnd}; }

// What a case knows of the tree it runs in.
struct Scene {
  // A reference into the fixture, valid until TearDown destroys the windows.
  const SearchWindows& windows;
  // Counted before the first step; a Refresh step may change the real number.
  int itemCount;
  GbkText digitText;
  std::vector<int> digitHits;  // the items whose text holds digitText, in order
  HWND firstPair, secondPair;  // the pair's windows in item order
  HWND searchBox;
};

struct SearchCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture. The table exists before
  // any window does, hence the steps are made later from the Scene.
  std::vector<Step> (*steps)(const Scene&);
};
// Lets GoogleTest print a case by its name instead of its raw bytes.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

const SearchCase kSearchCases[] = {
    {"OneMatchBeepsEverySecondClick",
     [](const Scene& s) {
       // If the item is number 7, the first click leaves the start at 8. The second finds nothing
       // from 8 on, wraps round to 7, beeps and resets the start to 0, so the third is a plain hit
       // again.
       const HWND solo = s.windows.solo;
       // From the second click on, the hit is the item already selected: nothing is refilled, but the
       // item is brought back into view.
       return std::vector<Step>{Type("独一无二"), Hit(solo), ScrollAway(), Wrap(solo), Hit(solo), Wrap(solo)};
     }},
    {"TwoMatchesTakeTurns",
     [](const Scene& s) {
       // With the pair at items 3 and 4, the start goes 4, 5, then 0 on the wrap to item 3. That
       // reset is why the next click hits item 3 once more instead of moving on to 4.
       return std::vector<Step>{Type("SearchPair"),    Hit(s.firstPair), Hit(s.secondPair), Wrap(s.firstPair),
                                Hit(s.firstPair), Hit(s.secondPair), Wrap(s.firstPair)};
     }},
    {"EmptyTextSelectsEveryItemInTurn",
     [](const Scene& s) {
       // An empty text matches each item. After the last hit the start equals the item count, so
       // the next click can only wrap.
       std::vector<Step> steps;
       for (int i = 0; i < s.itemCount; ++i) steps.push_back(Hit(i));
       steps.push_back(Wrap(0));
       steps.push_back(Hit(0));
       return steps;
     }},
    {"NoMatchSelectsNothing",
     [](const Scene&) { return std::vector<Step>{Type("NoSuchWindowAnywhere"), Miss(), Miss()}; }},
    {"OtherLetterCaseFindsNothing",
     [](const Scene& s) {
       // Type adds to what the box already holds, so each new text needs a Clear first.
       return std::vector<Step>{Type("probetestwindow"),  Miss(), Clear(), Type("MIXEDCASECAPTION"), Miss(),
                                Clear(), Type("MixedCaseCaption"), Hit(s.windows.mixed)};
     }},
    {"DigitsAreFoundInHandlesAndCaptions",
     [](const Scene& s) {
       // The hits are taken from the tree, not fixed at two, because the digits may also turn up
       // by chance inside other items: 1234 is found in 51234.
       std::vector<Step> steps{Type(s.digitText)};
       for (int index : s.digitHits) steps.push_back(Hit(index));
       steps.push_back(Wrap(s.digitHits.front()));
       return steps;
     }},
    {"ATrailByteStartsNoMatch",
     [](const Scene& s) {
       // The caption's bytes begin 81 79 79 7A, so a plain byte search would find "yyz" from the
       // trail byte on. The second text starts at the real "y" and must be found.
       return std::vector<Step>{Type("yyzqTrail"), Miss(), Clear(), Type("yzqTrail"), Hit(s.windows.trail)};
     }},
    {"ATextChangeStartsAgainFromTheFirstItem",
     [](const Scene& s) {
       // Backspace and "r" restore the very same text, yet the start must return to 0: without
       // that, the last click would be a wrap with a beep.
       return std::vector<Step>{Type("SearchPair"), Hit(s.firstPair), Hit(s.secondPair), Type("\br"),
                                Hit(s.firstPair)};
     }},
    {"AHitOnTheSelectedItemRefillsNothing",
     [](const Scene& s) {
       // The mouse selects the item but leaves the start alone, so the first click finds it as a
       // plain hit and the table must stay as it is.
       return std::vector<Step>{SelectByMouse(s.firstPair), Type("SearchPair"), Hit(s.firstPair), Hit(s.secondPair)};
     }},
    {"ARefreshKeepsTheStart",
     [](const Scene& s) {
       // The new tree holds the search text in the search box's own item too.
       return std::vector<Step>{Type("SearchPair"),   Hit(s.firstPair), Refresh(), Hit(s.secondPair),
                                Hit(s.searchBox), Wrap(s.firstPair)};
     }},
    {"AStartBeyondTheNewTreesEndSearchesFromTheFirstItem",
     [](const Scene& s) {
       // If the doomed item is number 99 of 100, its hit leaves the start at 100 while the new
       // tree has only 99 items. The first pass then has nothing to look at, and the second finds
       // the search box, whose item now holds the typed text.
       const HWND doomed = s.windows.doomed->get();
       return std::vector<Step>{Type("SearchDoomed"),  Hit(doomed),      CloseDoomed(),
                                Refresh(true), Wrap(s.searchBox), Hit(s.searchBox)};
     }},
};

class TreeSearchTest : public testing_support::ProgramFixture, public testing::WithParamInterface<SearchCase> {
 protected:
  void SetUp() override {
    ProgramFixture::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it has to be tested
    // for here.
    if (HasFatalFailure()) return;
    // The windows must exist before the refresh, or the tree would have no items for them.
    windows_ = std::make_unique<SearchWindows>();
    // Simulated keys go to the foreground window, which the new windows may have taken over.
    SetForegroundWindow(MainWindow().Handle());
    RefreshWindowTree();
    ASSERT_TRUE(testing_support::PumpUntil([] { return GetForegroundWindow() == MainWindow().Handle(); }));
    ASSERT_NE(IndexOf(windows_->solo), -1);
    ASSERT_FALSE(ItemShown(IndexOf(windows_->solo))) << "the item is to be hidden in its collapsed parent";
  }
  void TearDown() override {
    windows_.reset();
    ProgramFixture::TearDown();
  }

  Scene MakeScene() const {
    Scene scene{*windows_, platform::TreeItemCount(树型框1()), platform::ToText(AsHandle(windows_->digits)), {},
                windows_->pairOne, windows_->pairTwo, 编辑框1().Handle()};
    // Digits sit below GBK's trail bytes, so a plain byte search lists the items that hold them.
    for (int i = 0; i < scene.itemCount; ++i) {
      if (platform::TreeItemText(树型框1(), i).find(scene.digitText) != GbkText::npos) scene.digitHits.push_back(i);
    }
    // Creation order need not be item order, so the two are swapped if the tree lists them the
    // other way round.
    if (IndexOf(scene.secondPair) < IndexOf(scene.firstPair)) std::swap(scene.firstPair, scene.secondPair);
    return scene;
  }

  void RunStep(const Step& step) {
    platform::TreeBox& tree = 树型框1();
    const int selectedBefore = tree.SelectedIndex();
    const int beepsBefore = platform::BeepsPlayed();
    const int startBefore = searchStart;
    switch (step.op) {
      case Op::Type: {
        // The expected content is worked out byte by byte, so '\b' must follow a single-byte
        // character and never meet an empty text.
        GbkText expected = 编辑框1().Content();
        for (char c : step.text) {
          if (c == '\b') expected.pop_back();
          else expected.push_back(c);
        }
        ASSERT_TRUE(testing_support::ClickAndWait(编辑框1().Handle()));
        testing_support::HandledMessages releases(编辑框1().Handle(), {WM_KEYUP});
        // The click may put the caret anywhere; End takes it to where the expected text grows.
        testing_support::KeyChord({VK_END});
        // The extra 1 is the release of End. Waiting for each release makes sure the box has
        // handled the typing before its content is compared.
        const int keys = 1 + testing_support::TypeText(step.text);
        ASSERT_TRUE(releases.WaitFor(keys));
        ASSERT_EQ(编辑框1().Content(), expected) << Utf8(编辑框1().Content()) << " is not " << Utf8(expected);
        EXPECT_EQ(searchStart, 0);
        break;
      }
      case Op::Clear:
        编辑框1().SetContent("");
        EXPECT_EQ(searchStart, 0);
        break;
      case Op::Click:
        // CheckClick judges selection and beeps itself, so this case skips the common checks after
        // the switch, which demand that neither has changed.
        CheckClick(step, selectedBefore, beepsBefore);
        return;
      case Op::SelectByMouse: {
        const int index = step.target.Resolve();
        ASSERT_NE(index, -1);
        // The item must be in view before its rectangle is read, since the mouse needs a point
        // that is really on the screen.
        platform::TreeEnsureVisible(tree, index);
        const RECT text = tree.ItemTextRect(index);
        const POINT at = testing_support::ClientToScreenPoint(tree.Handle(), text.left + 4, (text.top + text.bottom) / 2);
        testing_support::MouseClick(at.x, at.y);
        ASSERT_TRUE(testing_support::PumpUntil([&] { return 树型框1().SelectedIndex() == index; }));
        EXPECT_EQ(searchStart, startBefore);
        return;
      }
      case Op::ScrollAway:
        SendMessageA(tree.Handle(), WM_VSCROLL, SB_BOTTOM, 0);
        ASSERT_FALSE(ItemShown(tree.SelectedIndex())) << "the tree is too short to scroll its selection away";
        return;
      case Op::CloseDoomed:
        // Only the window goes; its item stays in the tree until a Refresh step.
        windows_->doomed.reset();
        return;
      case Op::Refresh:
        RefreshWindowTree();
        EXPECT_EQ(searchStart, startBefore) << "a refresh keeps the start";
        EXPECT_EQ(tree.SelectedIndex(), -1);
        if (step.beyondEnd) {
          EXPECT_GE(searchStart, platform::TreeItemCount(tree));
        }
        return;
    }
    // Reached by Type and Clear alone: editing the search text must neither select nor beep.
    EXPECT_EQ(tree.SelectedIndex(), selectedBefore);
    EXPECT_EQ(platform::BeepsPlayed(), beepsBefore);
  }

  void CheckClick(const Step& step, int selectedBefore, int beepsBefore) {
    platform::TreeBox& tree = 树型框1();
    const HWND button = 按钮_查找().Handle();
    // Read before the click, so that a later difference shows that the click changed the table.
    const unsigned revisionBefore = 高级表格1().Revision();
    ASSERT_TRUE(testing_support::ClickAndWait(button));
    if (!step.target.Any()) {
      EXPECT_EQ(tree.SelectedIndex(), selectedBefore);
      EXPECT_EQ(platform::BeepsPlayed(), beepsBefore) << "no hit, no beep";
      EXPECT_EQ(searchStart, 0);
      EXPECT_EQ(高级表格1().Revision(), revisionBefore);
      EXPECT_EQ(GetFocus(), button) << "the focus stays where it was";
      return;
    }
    const int index = step.target.Resolve();
    ASSERT_NE(index, -1);
    const GbkText text = platform::TreeItemText(tree, index);
    SCOPED_TRACE(Utf8(text));
    EXPECT_EQ(tree.SelectedIndex(), index);
    EXPECT_EQ(platform::BeepsPlayed() - beepsBefore, step.wraps ? 1 : 0) << "beeps";
    // A hit on item 12 leaves 13 in the first pass and 0 in the second.
    EXPECT_EQ(searchStart, step.wraps ? 0 : index + 1);
    EXPECT_EQ(GetFocus(), tree.Handle());
    EXPECT_TRUE(ItemShown(index)) << "the hit is scrolled into view";
    // The item's text starts with the window's handle in decimal, up to the first "|".
    const int handle = platform::ToInt(TextBeforeSeparator(text, "|"));
    // A refill is expected only if the selection really moves and the window still exists; windows
    // of other programs may have closed since the tree was filled.
    if (index != selectedBefore && IsWindow(AsHwnd(handle))) {
      EXPECT_NE(高级表格1().Revision(), revisionBefore) << "a new selection fills the table";
      EXPECT_EQ(platform::GridGetData(高级表格1(), 1, 1), platform::ToText(handle));
    } else {
      EXPECT_EQ(高级表格1().Revision(), revisionBefore) << "the table is not refilled";
    }
  }

  std::unique_ptr<SearchWindows> windows_;
};

TEST_P(TreeSearchTest, ClicksSelectBeepAndMoveTheStartAsExpected) {
  const Scene scene = MakeScene();
  // These two checks make sure that the digit case really covers a match in a handle as well as
  // one in a caption.
  ASSERT_NE(std::find(scene.digitHits.begin(), scene.digitHits.end(), IndexOf(windows_->digits)), scene.digitHits.end())
      << "the handle's own item";
  ASSERT_NE(std::find(scene.digitHits.begin(), scene.digitHits.end(), IndexOf(windows_->digitsRef)),
            scene.digitHits.end())
      << "the caption that holds the handle";
  // The whole list is made before the first step runs, so window handles are fixed here, while
  // their item indexes are looked up step by step.
  const std::vector<Step> steps = GetParam().steps(scene);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i + 1) + " of " + std::to_string(steps.size()));
    RunStep(steps[i]);
    // An ASSERT inside RunStep leaves only RunStep; without this line the remaining steps would
    // run on a state they do not expect.
    if (HasFatalFailure()) return;
  }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, TreeSearchTest, testing::ValuesIn(kSearchCases),
                         [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

}  // namespace
