/*
 * Drives a real tree box in a real window and compares three views of it: the TreeBox methods, the
 * native control's messages and the events its handlers receive. Tests write records into one byte
 * block, load it with SetTreeContent, then select, click or type. Handlers are free functions, so
 * they share a static log with the tests, and TakeLog empties it after the message queue has run.
 * Mouse and key tests need the window in the foreground, which the fixture asks for. The two
 * benchmarks print times and assert just the resulting counts.
 */
#include "platform/tree_box.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/image_list.h"
#include "tests/platform/drawn_images.h"
#include "tests/platform/test_bmp.h"
#include "tests/support/called_from.h"
#include "tests/support/pattern_window.h"
#include "tests/support/win_test.h"

using platform::ByteArray;
using platform::Event;
using platform::TreeBox;
using testing_support::PumpUntil;
using testing_support::Utf8;

namespace {

// ---- Records written as the program writes them ----

struct Rec {
  std::string text;
  int image = 0, selectedImage = 0;
  // In flags, 1 means bold, 2 means expanded and the top four bits hold the state image number:
  // 0x20000000 is state image 2.
  std::int32_t data = 0, flags = 0;
  // A root has depth 0. An item deeper than the one before it becomes that item's child, even when
  // the depth jumps by more than one.
  int depth = 0;
};

// Each record is its text, a zero byte and five 32-bit numbers in the order image, selectedImage,
// data, flags, depth. That makes 21 bytes plus the text, and nothing separates one record from the
// next, so both the order and the zero byte matter.
ByteArray Block(const std::vector<Rec>& records) {
  ByteArray b;
  for (const Rec& r : records) {
    b.insert(b.end(), r.text.begin(), r.text.end());
    b.push_back(0);
    for (std::int32_t v : {r.image, r.selectedImage, r.data, r.flags, r.depth}) test_bmp::Put32(b, static_cast<std::uint32_t>(v));
  }
  return b;
}

// Turns an item into one line of text, so that whole lists compare as strings and a failure prints
// readable values. Flags appear in hex, through an unsigned cast.
std::string Describe(const platform::TreeItemInfo& i) {
  std::ostringstream s;
  s << '"' << Utf8(i.text) << "\" " << i.image << ' ' << i.selectedImage << ' ' << i.data << ' ' << std::hex
    << static_cast<std::uint32_t>(i.flags) << std::dec << ' ' << i.depth;
  return s.str();
}
std::string Describe(const Rec& r) {
  // The braces fill TreeItemInfo by position, so its fields must keep this order. Going through
  // the other overload gives both sides of a comparison the same format.
  return Describe(platform::TreeItemInfo{r.text, r.image, r.selectedImage, r.data, r.flags, r.depth});
}

TEST(ParseTreeContent, RecordsAndTheirEdges) {
  const Rec desktop{"65552|#32769|", 0, 0, 65552, 0, 0};
  const Rec gbk{"-5|Button|确定|取消", 5, 6, -5, 0, 1};
  const Rec flags{"7|Edit|", 1, 2, -2147483647 - 1, static_cast<std::int32_t>(0xF0000003), -1};
  const Rec empty{"", 3, 4, 0, 0, 2};
  struct Case {
    const char* name;
    ByteArray block;
    std::vector<Rec> expected;
  };
  // Shortens a block from its end. The numbers of the last record take 20 bytes, so cutting 1
  // damages the depth, 20 leaves the text with its zero, and 21 removes that zero too. In each
  // case the broken record is dropped and the ones before it survive.
  auto cut = [](ByteArray b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
  };
  const Case cases[] = {
      {"empty block", {}, {}},
      {"one record", Block({desktop}), {desktop}},
      {"text holding | and GBK", Block({desktop, gbk}), {desktop, gbk}},
      {"negative data, high flags, negative depth", Block({flags}), {flags}},
      {"empty text", Block({empty, desktop}), {empty, desktop}},
      {"last record one byte short", cut(Block({desktop, gbk}), 1), {desktop}},
      {"last record without its numbers", cut(Block({desktop, gbk}), 20), {desktop}},
      {"last text without its zero byte", cut(Block({desktop, gbk}), 21), {desktop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> actual, expected;
    for (const auto& item : platform::ParseTreeContent(c.block)) actual.push_back(Describe(item));
    for (const auto& rec : c.expected) expected.push_back(Describe(rec));
    EXPECT_EQ(actual, expected);
  }
}

// ---- A window with one tree box, whose handlers record what they see ----

struct Raised {
  Event event;
  // 0 is the keyboard, 1 the mouse and 2 an index written by the program. Right clicks are logged
  // with 0 here so that comparison still works on all fields.
  int how;       // SelectionChanged only
  int selected;  // SelectedIndex inside the handler
  bool operator==(const Raised& o) const { return event == o.event && how == o.how && selected == o.selected; }
};
std::ostream& operator<<(std::ostream& out, const Raised& r) {
  return out << (r.event == Event::SelectionChanged ? "SelectionChanged how " + std::to_string(r.how) : "ItemRightClicked")
             << " at " << r.selected;
}
Raised Changed(int how, int selected) { return {Event::SelectionChanged, how, selected}; }
Raised RightClicked(int selected) { return {Event::ItemRightClicked, 0, selected}; }

std::vector<Raised>& Log() {
  static std::vector<Raised> log;
  return log;
}
// Looks the tree up by window and control name on each call, because the handlers have no access
// to the fixture's pointers.
TreeBox& TheTree() { return platform::WindowNamed("TreeBoxTest").UnitNamed<TreeBox>("tree"); }
// A block the selection handler writes into the tree when set, as a refresh from inside it would.
ByteArray& ReloadOnSelection() {
  static ByteArray block;
  return block;
}
void OnSelectionChanged(const platform::EventArgs& args) {
  // Logged before the reload below, which resets the selected index to -1; the entry must hold the
  // index that the event was about.
  Log().push_back({Event::SelectionChanged, args.how, TheTree().SelectedIndex()});
  if (!ReloadOnSelection().empty()) TheTree().SetTreeContent(ReloadOnSelection());
}
void OnItemRightClicked(const platform::EventArgs&) { Log().push_back({Event::ItemRightClicked, 0, TheTree().SelectedIndex()}); }

const platform::WindowData& TreeTemplate() {
  // Built once and kept for the whole run, since SetUp passes its address to InitProgramEntry for
  // each test.
  static const platform::WindowData data = [] {
    platform::ControlData tree{};
    tree.name = "tree";
    tree.kind = platform::UnitKind::TreeBox;
    tree.left = 10;
    tree.top = 10;
    tree.width = 320;
    tree.height = 360;
    tree.tabStop = true;
    // Events name their handlers as text; each name must also appear in the window's handler list
    // below, where it is paired with the function.
    tree.events = {{Event::SelectionChanged, "OnSelectionChanged"}, {Event::ItemRightClicked, "OnItemRightClicked"}};
    platform::WindowData w{};
    w.name = "TreeBoxTest";
    w.left = 60;
    w.top = 60;
    w.width = 360;
    w.height = 430;
    w.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    w.caption = "tree box test";
    w.controls = {tree};
    w.handlers = {{"OnSelectionChanged", OnSelectionChanged}, {"OnItemRightClicked", OnItemRightClicked}};
    return w;
  }();
  return data;
}

// Notification codes the tree sends its window, to show what the native control did by itself.
std::vector<UINT>& Notifications() {
  static std::vector<UINT> codes;
  return codes;
}
bool Sent(UINT code) { return std::find(Notifications().begin(), Notifications().end(), code) != Notifications().end(); }
LRESULT CALLBACK RecordNotify(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
  // WM_NOTIFY goes to the tree's parent, so the window is subclassed and not the tree. Passing the
  // message on afterwards keeps the window's own handling, on which the events depend.
  if (message == WM_NOTIFY) Notifications().push_back(reinterpret_cast<NMHDR*>(lParam)->code);
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

// A small window hierarchy in one block, depth first:
//   0 (expanded) ( 1 bold ( 2, 3 ), 4 bold expanded ( 5, 6 ), 7 ), 8
// 5 and 6 are written two levels below 4: a jump taken as children of the item before.
std::vector<Rec> Hierarchy() {
  // The depths run 0, 1, 2, 2, 1, 3, 3, 1, 0. Items 2 and 3 are hidden because 1 is collapsed,
  // while 5 and 6 are shown because both 0 and 4 are expanded; the click and key tests rely on
  // this.
  return {
      {"65552|#32769|", 0, 0, 65552, 2, 0},
      {"131|Shell_TrayWnd|任务栏", 1, 1, 131, 1, 1},
      {"-5|Button|确定|取消", 5, 6, -5, 0x20000000, 2},
      {"7|Edit|", 6, 6, 7, 0, 2},
      {"8|Static|a|b", 7, 7, 8, 3, 1},
      {"9|Deep|", 10, 10, 9, 0x10000000, 3},
      {"10|Deep|二", 10, 11, 10, 0, 3},
      {"11|Back|", 2, 3, 11, 0, 1},
      {"12|Second root|", 4, 4, 12, 0, 0},
  };
}

class TreeBoxTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::InitProgramEntry({&TreeTemplate()});
    window_ = &platform::LoadStartupWindow("TreeBoxTest");
    tree_ = &TheTree();
    hwnd_ = tree_->Handle();
    // Added before the queue is run, and the lists are cleared after it, so that what start-up
    // itself raises or sends does not count towards a test.
    SetWindowSubclass(window_->Handle(), RecordNotify, 1, 0);
    SetForegroundWindow(window_->Handle());
    platform::ProcessPendingEvents();
    Log().clear();
    Notifications().clear();
  }
  void TearDown() override {
    // The block is static and outlives the fixture. A test that stops at a failed assertion would
    // otherwise leave it set, and the next test's selections would reload the tree.
    ReloadOnSelection().clear();
    window_->Destroy();
    platform::ProcessPendingEvents();
  }

  // After the queue has run dry, the events raised since the last look.
  std::vector<Raised> TakeLog() {
    // Running the queue first brings late events into this batch; without it they would turn up in
    // the next look and be blamed on the wrong step.
    platform::ProcessPendingEvents();
    std::vector<Raised> taken;
    taken.swap(Log());
    return taken;
  }
  POINT ScreenPointOfText(int index, testing_support::CalledFrom = {}) {
    // The rectangle of an item under a collapsed parent has no width, so the check reports a
    // hidden item here rather than letting the click land somewhere unrelated.
    RECT r = tree_->ItemTextRect(index);
    EXPECT_LT(r.left, r.right) << "item " << index << " is not shown";
    return testing_support::ClientToScreenPoint(hwnd_, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  static void LeftClick(POINT p) { testing_support::MouseClick(p.x, p.y); }
  static void RightClick(POINT p) { testing_support::MouseRightClick(p.x, p.y); }

  platform::Window* window_ = nullptr;
  TreeBox* tree_ = nullptr;
  HWND hwnd_ = nullptr;
};

struct NativeItem {
  std::string text;
  int image, selectedImage, index;
  UINT state;
};
NativeItem ReadNative(HWND tree, HTREEITEM item) {
  char text[512] = {};
  TVITEMA query{};
  // The control fills in just the fields named in the mask, and of the state just the bits in
  // stateMask. The item's index comes back in lParam.
  query.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM;
  query.hItem = item;
  query.pszText = text;
  query.cchTextMax = sizeof(text);
  query.stateMask = TVIS_BOLD | TVIS_EXPANDED | TVIS_STATEIMAGEMASK;
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
  return {text, query.iImage, query.iSelectedImage, static_cast<int>(query.lParam), query.state};
}

// The native tree's shape as "index(children),next", walked with TVM_GETNEXTITEM.
std::string Shape(HWND tree, HTREEITEM first) {
  std::string out;
  // Walks the siblings and recurses into the first child of each. A root 0 with child 1 gives
  // "0(1)", and a null first item gives an empty string.
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
    if (!out.empty()) out += ',';
    out += std::to_string(ReadNative(tree, item).index);
    if (HTREEITEM child = TreeView_GetChild(tree, item)) out += "(" + Shape(tree, child) + ")";
  }
  return out;
}

TEST_F(TreeBoxTest, NativeStylesAndColours) {
  LONG style = GetWindowLongA(hwnd_, GWL_STYLE);
  // Each bit is tested by itself so that a failure names the one that is missing.
  for (LONG bit : std::initializer_list<LONG>{TVS_HASBUTTONS, TVS_HASLINES, TVS_LINESATROOT, WS_BORDER, WS_TABSTOP}) {
    EXPECT_TRUE(style & bit) << std::hex << "missing style " << bit;
  }
  for (LONG bit : std::initializer_list<LONG>{TVS_EDITLABELS, TVS_CHECKBOXES, TVS_SHOWSELALWAYS}) EXPECT_FALSE(style & bit) << std::hex << bit;
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hwnd_, TVM_GETTEXTCOLOR, 0, 0)), RGB(0, 0, 0));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(hwnd_, TVM_GETBKCOLOR, 0, 0)), RGB(255, 255, 255));
  char cls[64] = {};
  GetClassNameA(hwnd_, cls, sizeof(cls));
  EXPECT_STREQ(cls, WC_TREEVIEWA);
}

TEST_F(TreeBoxTest, OneBlockBuildsTheHierarchyWithoutSelectionOrEvent) {
  const std::vector<Rec> records = Hierarchy();
  tree_->SetTreeContent(Block(records));
  EXPECT_EQ(Shape(hwnd_, TreeView_GetRoot(hwnd_)), "0(1(2,3),4(5,6),7),8");
  // Stops the test on a wrong count, since the loop below uses the same indices for the records
  // and the tree.
  ASSERT_EQ(platform::TreeItemCount(*tree_), static_cast<int>(records.size()));
  for (int i = 0; i < static_cast<int>(records.size()); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const Rec& r = records[i];
    HTREEITEM handle = tree_->NativeItem(i);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(tree_->IndexOf(handle), i);
    NativeItem n = ReadNative(hwnd_, handle);
    EXPECT_EQ(Utf8(n.text), Utf8(r.text));
    EXPECT_EQ(Utf8(platform::TreeItemText(*tree_, i)), Utf8(r.text));
    EXPECT_EQ(n.image, r.image);
    EXPECT_EQ(n.selectedImage, r.selectedImage);
    EXPECT_EQ(tree_->Item(i)->data, r.data);
    EXPECT_EQ((n.state & TVIS_BOLD) != 0, (r.flags & 1) != 0);
    EXPECT_EQ((n.state & TVIS_EXPANDED) != 0, (r.flags & 2) != 0);
    EXPECT_EQ(tree_->ItemExpanded(i), (r.flags & 2) != 0);
    // The native state keeps the image number in bits 12 to 15, the record in bits 28 to 31. Item
    // 2 has 0x20000000, so both sides give 2. The unsigned cast keeps a set top bit from spreading
    // in the shift.
    EXPECT_EQ((n.state & TVIS_STATEIMAGEMASK) >> 12, static_cast<UINT>(r.flags) >> 28);
  }
  // Nine records have indices 0 to 8, so -1 and 9 are the nearest values outside on either side;
  // both give an empty text.
  EXPECT_EQ(platform::TreeItemText(*tree_, -1), "");
  EXPECT_EQ(platform::TreeItemText(*tree_, 9), "");
  EXPECT_EQ(tree_->SelectedIndex(), -1);
  EXPECT_EQ(TreeView_GetSelection(hwnd_), nullptr);
  EXPECT_EQ(TakeLog(), std::vector<Raised>{});

  // A second load over a selection replaces everything, quietly.
  tree_->SetSelectedIndex(3);
  // Takes the event of this selection out of the log, so the next look shows just what the second
  // load raised, which must be nothing.
  ASSERT_EQ(TakeLog(), std::vector<Raised>{Changed(2, 3)});
  tree_->SetTreeContent(Block({records[0], records[1]}));
  EXPECT_EQ(Shape(hwnd_, TreeView_GetRoot(hwnd_)), "0(1)");
  EXPECT_EQ(platform::TreeItemCount(*tree_), 2);
  EXPECT_EQ(tree_->SelectedIndex(), -1);
  EXPECT_EQ(TakeLog(), std::vector<Raised>{});
  tree_->SetTreeContent({});
  EXPECT_EQ(TreeView_GetCount(hwnd_), 0u);
  EXPECT_EQ(platform::TreeItemCount(*tree_), 0);
  EXPECT_EQ(TakeLog(), std::vector<Raised>{});
}

TEST_F(TreeBoxTest, WritingSelectedIndexRaisesOneEventPerChangeInsideTheWrite) {
  tree_->SetTreeContent(Block(Hierarchy()));
  struct Step {
    const char* name;
    int write, selected;
    bool raises;
  };
  // The steps build on each other. An index outside 0 to 8 counts as -1, and an event follows when
  // the result differs from the current selection: 9 after 0 clears and raises, 1000 after that
  // changes nothing.
  const Step steps[] = {
      {"first selection", 3, 3, true},
      {"the same index", 3, 3, false},
      {"under a collapsed parent", 2, 2, true},
      {"a second root", 8, 8, true},
      {"-1 clears", -1, -1, true},
      {"-1 again", -1, -1, false},
      {"the desktop", 0, 0, true},
      {"past the end clears", 9, -1, true},
      {"far outside, already clear", 1000, -1, false},
      {"below -1, already clear", -7, -1, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    tree_->SetSelectedIndex(step.write);
    // Raised inside the write: it is in the log before any message has been dispatched.
    std::vector<Raised> expected;
    if (step.raises) expected.push_back(Changed(2, step.selected));
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(tree_->SelectedIndex(), step.selected);
    EXPECT_EQ(TakeLog(), expected) << "nothing more once the queue has run";
  }
}

TEST_F(TreeBoxTest, ClickingAnItemRaisesHowMouse) {
  tree_->SetTreeContent(Block(Hierarchy()));
  // Item 5 is on screen because its parents 0 and 4 are loaded expanded.
  LeftClick(ScreenPointOfText(5));
  ASSERT_TRUE(PumpUntil([] { return !Log().empty(); }));
  EXPECT_EQ(TakeLog(), std::vector<Raised>{Changed(1, 5)});
  EXPECT_EQ(GetFocus(), hwnd_);
}

TEST_F(TreeBoxTest, HandlerMayReplaceTheItemsOfAUserSelection) {
  tree_->SetTreeContent(Block(Hierarchy()));
  // From here on each selection event replaces the tree's items while the native control is still
  // handling the click. The two new items must stand afterwards, with no selection and no further
  // event.
  ReloadOnSelection() = Block({{"only", 0, 0, 0, 0, 0}, {"two", 0, 0, 0, 0, 0}});
  LeftClick(ScreenPointOfText(5));
  ASSERT_TRUE(PumpUntil([] { return !Log().empty(); }));
  // Must come before the write of index 1 below: its event would otherwise load the block again
  // and clear the selection just made.
  ReloadOnSelection().clear();
  EXPECT_EQ(TakeLog(), std::vector<Raised>{Changed(1, 5)});
  EXPECT_EQ(Shape(hwnd_, TreeView_GetRoot(hwnd_)), "0,1");
  EXPECT_EQ(tree_->SelectedIndex(), -1);
  // Paints at once, so that drawing also runs over the replaced items before the next selection.
  UpdateWindow(hwnd_);
  tree_->SetSelectedIndex(1);
  EXPECT_EQ(TakeLog(), std::vector<Raised>{Changed(2, 1)});
}

TEST_F(TreeBoxTest, ArrowKeyRaisesHowKeyboard) {
  tree_->SetTreeContent(Block(Hierarchy()));
  tree_->SetSelectedIndex(1);
  platform::SetUnitFocus(*tree_);
  // Keys go to the focused window of the foreground thread, so both conditions must hold before a
  // key is sent.
  ASSERT_TRUE(PumpUntil([this] { return GetForegroundWindow() == window_->Handle() && GetFocus() == hwnd_; }));
  // Removes the event of the index written above; the wait after the key would otherwise end on
  // that old entry.
  ASSERT_EQ(TakeLog(), std::vector<Raised>{Changed(2, 1)});
  testing_support::KeyChord({VK_DOWN});
  ASSERT_TRUE(PumpUntil([] { return !Log().empty(); }));
  // Item 1 is collapsed, so the next item shown is 4.
  EXPECT_EQ(TakeLog(), std::vector<Raised>{Changed(0, 4)});
}

TEST_F(TreeBoxTest, FocusGivenByTheProgramSelectsNothing) {
  tree_->SetTreeContent(Block(Hierarchy()));
  platform::SetUnitFocus(*tree_);
  // Waits for the focus to arrive first, since an index of -1 before that would show nothing about
  // its effect.
  ASSERT_TRUE(PumpUntil([this] { return GetFocus() == hwnd_; }));
  EXPECT_EQ(tree_->SelectedIndex(), -1);
  EXPECT_TRUE(TakeLog().empty());
}

// A picture list for the tree: 0 magenta around a blue block, 1 a yellow square.
ByteArray TestPictures() {
  ByteArray list;
  // The inner block runs from 3 up to 13 in both directions, 10 x 10 pixels. Magenta is
  // transparent in this picture, while the yellow one is added with COLORREF{0} and drawn whole.
  // Colours are written as 0xRRGGBB.
  platform::ImageListAddPicture(list, test_bmp::MakeBmp(16, 16, 24, test_bmp::Block(16, 16, 0xFF00FF, 0x0000FF, 3, 3, 13, 13)));
  platform::ImageListAddPicture(list, test_bmp::MakeBmp(16, 16, 24, test_bmp::Pixels(256, 0xFFFF00)), COLORREF{0});
  return list;
}

TEST_F(TreeBoxTest, RightButtonOnAnItemSelectsItThenRaisesRightClick) {
  std::vector<Rec> records = Hierarchy();
  // The hierarchy uses image numbers up to 11, but this list holds just 0 and 1. With 0 everywhere
  // each item has a picture to click on.
  for (Rec& r : records) r.image = r.selectedImage = 0;
  tree_->SetImageList(TestPictures());
  tree_->SetTreeContent(Block(records));
  tree_->SetSelectedIndex(1);
  Log().clear();

  RightClick(ScreenPointOfText(5));
  // Waits for two entries because one right click on an unselected item raises both, the selection
  // first; the handler for the right click therefore already sees index 5.
  ASSERT_TRUE(PumpUntil([] { return Log().size() >= 2; }));
  EXPECT_EQ(TakeLog(), (std::vector<Raised>{Changed(1, 5), RightClicked(5)}));

  RightClick(ScreenPointOfText(5));
  ASSERT_TRUE(PumpUntil([] { return !Log().empty(); }));
  EXPECT_EQ(TakeLog(), std::vector<Raised>{RightClicked(5)}) << "already selected: no selection event";

  // The picture counts as the item.
  RECT text = tree_->ItemTextRect(7);
  TVHITTESTINFO hit{};
  // Eight pixels left of the text lies within the 16-pixel picture. The native hit test confirms
  // this before the click, so a layout change fails here and not as a missing event.
  hit.pt = POINT{text.left - 8, (text.top + text.bottom) / 2};
  ASSERT_EQ(reinterpret_cast<HTREEITEM>(SendMessageA(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit))),
            tree_->NativeItem(7));
  ASSERT_TRUE(hit.flags & TVHT_ONITEMICON) << std::hex << hit.flags;
  RightClick(testing_support::ClientToScreenPoint(hwnd_, hit.pt.x, hit.pt.y));
  ASSERT_TRUE(PumpUntil([] { return Log().size() >= 2; }));
  EXPECT_EQ(TakeLog(), (std::vector<Raised>{Changed(1, 7), RightClicked(7)}));
  EXPECT_FALSE(Sent(NM_RCLICK)) << "the native control ran its own right click";
}

TEST_F(TreeBoxTest, RightButtonAwayFromAnyItemRaisesNothing) {
  tree_->SetImageList(TestPictures());
  tree_->SetTreeContent(Block(Hierarchy()));
  tree_->SetSelectedIndex(8);
  // The write above raised its event directly into the log, where it would mix with those of the
  // clicks.
  Log().clear();
  RECT client{};
  GetClientRect(hwnd_, &client);
  RECT root = tree_->ItemTextRect(0);
  RECT shallow = tree_->ItemTextRect(4);
  struct Place {
    const char* name;
    POINT point;
  };
  // The points are in client coordinates. The offset of 30 to the left passes over the picture and
  // reaches the button column; each point is hit-tested before use to make sure that it is on
  // neither a picture nor a label.
  const Place places[] = {
      {"empty space below the items", {client.right / 2, client.bottom - 5}},
      {"right of an item's text", {root.right + 30, (root.top + root.bottom) / 2}},
      {"an expand button", {shallow.left - 30, (shallow.top + shallow.bottom) / 2}},
  };
  // Computed once before the loop, which holds as long as none of these clicks scrolls the tree or
  // opens or closes an item.
  POINT marker = ScreenPointOfText(8);
  for (const Place& place : places) {
    SCOPED_TRACE(place.name);
    TVHITTESTINFO hit{};
    hit.pt = place.point;
    SendMessageA(hwnd_, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    ASSERT_FALSE(hit.flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) << std::hex << hit.flags;
    RightClick(testing_support::ClientToScreenPoint(hwnd_, place.point.x, place.point.y));
    // A click on the selected item afterwards raises one known event; whatever the first raised comes before it.
    RightClick(marker);
    ASSERT_TRUE(PumpUntil([] { return !Log().empty(); }));
    // Exactly one entry means the first click raised nothing; an event of its own would stand
    // ahead of this one.
    EXPECT_EQ(TakeLog(), std::vector<Raised>{RightClicked(8)});
    EXPECT_EQ(tree_->SelectedIndex(), 8);
  }
  EXPECT_FALSE(Sent(NM_RCLICK));
}

TEST_F(TreeBoxTest, EnsureVisibleExpandsTheParentsAndScrolls) {
  std::vector<Rec> records = {{"root", 0, 0, 1, 0, 0}};
  // The root takes index 0, so "item 60" gets 61, and the two records pushed after it get 62 and
  // 63. The later siblings follow from 64.
  for (int i = 0; i < 100; ++i) {
    records.push_back({"item " + std::to_string(i), 0, 0, i, 0, 1});
    if (i == 60) {
      records.push_back({"child", 0, 0, 0, 0, 2});
      records.push_back({"target", 0, 0, 0, 0, 3});
    }
  }
  tree_->SetTreeContent(Block(records));
  const int target = 63, child = 62, item60 = 61;
  ASSERT_EQ(platform::TreeItemText(*tree_, target), "target");
  EXPECT_EQ(tree_->ItemTextRect(target).right, 0) << "hidden under collapsed parents";

  EXPECT_TRUE(platform::TreeEnsureVisible(*tree_, target));
  // Showing the target takes all three ancestors open, not just its direct parent.
  for (int parent : {0, item60, child}) EXPECT_TRUE(tree_->ItemExpanded(parent)) << "parent " << parent;
  RECT client{}, r = tree_->ItemTextRect(target);
  GetClientRect(hwnd_, &client);
  EXPECT_LT(r.left, r.right);
  EXPECT_GE(r.top, 0);
  EXPECT_LE(r.bottom, client.bottom);
  EXPECT_EQ(tree_->SelectedIndex(), -1);
  EXPECT_FALSE(platform::TreeEnsureVisible(*tree_, 1000));

  // Loading the same records again collapses everything, as their flags are 0. Expanding the root
  // then opens that one level and leaves item 61 closed.
  tree_->SetTreeContent(Block(records));
  EXPECT_FALSE(tree_->ItemExpanded(0));
  EXPECT_TRUE(platform::TreeExpandItem(*tree_, 0));
  EXPECT_TRUE(tree_->ItemExpanded(0));
  EXPECT_FALSE(tree_->ItemExpanded(item60));
  EXPECT_FALSE(platform::TreeExpandItem(*tree_, -1));
  EXPECT_EQ(TakeLog(), std::vector<Raised>{});
}

TEST_F(TreeBoxTest, PicturesShowThroughTheirMask) {
  tree_->SetImageList(TestPictures());
  auto native = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  ASSERT_NE(native, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(native), 2);
  tree_->SetTreeContent(Block({{"masked", 0, 0, 0, 0, 0}, {"square", 1, 1, 0, 0, 0}}));
  EXPECT_EQ(tree_->ImageList(), TestPictures());
  // Pixels are read back from the window below, so the pending paint has to be finished first.
  UpdateWindow(hwnd_);

  // Each colour occurs in one picture only, so counting over the whole tree finds what was drawn.
  RECT client{};
  GetClientRect(hwnd_, &client);
  // Reads the client area pixel by pixel and adds 1 for each exact match. The expected sums are
  // areas: 10 x 10 gives 100 and 16 x 16 gives 256.
  auto count = [this, client](COLORREF colour) {
    HDC dc = GetDC(hwnd_);
    int n = 0;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) n += GetPixel(dc, x, y) == colour;
    }
    ReleaseDC(hwnd_, dc);
    return n;
  };
  EXPECT_EQ(count(RGB(255, 0, 255)), 0) << "the transparent colour is not drawn";
  EXPECT_EQ(count(RGB(0, 0, 255)), 100) << "the 10 x 10 block is";
  EXPECT_EQ(count(RGB(255, 255, 0)), 256) << "the square without a transparent colour is drawn whole";

  ByteArray three = TestPictures();
  // Differs from the first two in size and colour depth, yet must still take one place in the same
  // native list.
  platform::ImageListAddPicture(three, test_bmp::MakeBmp(4, 4, 8, test_bmp::Pixels(16, 0x00FF00)));
  tree_->SetImageList(three);
  native = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  EXPECT_EQ(ImageList_GetImageCount(native), 3);
}

TEST_F(TreeBoxTest, AListThatExtendsTheShownOneOnlyAddsItsPictures) {
  auto shownNative = [this] { return reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0)); };
  auto append = [](ByteArray& list, std::uint32_t colour) {
    platform::ImageListAddPicture(list, test_bmp::MakeBmp(4, 4, 24, test_bmp::Pixels(16, colour)), COLORREF{0});
  };
  // Bytes no decoder takes, spliced in by hand: a blank image that keeps the indices after it.
  auto spliceJunk = [](ByteArray& list) {
    // Adds an entry by hand: two 32-bit numbers, the second being the length of 14 bytes with the
    // closing zero, and then the bytes themselves.
    const char junk[] = "not a picture";
    test_bmp::Put32(list, 0);
    test_bmp::Put32(list, sizeof(junk));
    list.insert(list.end(), junk, junk + sizeof(junk));
    // Makes the list count the new entry. There is no carry into the next byte, which is enough
    // for the few pictures used here.
    list[4] = static_cast<unsigned char>(list[4] + 1);
  };
  ByteArray list = TestPictures();
  tree_->SetImageList(list);
  // An item whose picture the list does not hold yet shows it once the list grows to it.
  tree_->SetTreeContent(Block({{"later", 2, 2, 0, 0, 0}}));
  struct Step {
    const char* name;
    std::function<void(ByteArray&)> change;
    bool extends;
  };
  // Each step changes the list left by the one before, so the count goes 3, 3, 5, 5, 2, 3.
  // Changing the last byte keeps the length but alters a shown picture, so comparing lengths alone
  // would wrongly keep the native list.
  const Step steps[] = {
      {"one picture more", [&](ByteArray& l) { append(l, 0x00FF00); }, true},
      {"the same list again", [](ByteArray&) {}, true},
      {"two more, the first undecodable", [&](ByteArray& l) { spliceJunk(l); append(l, 0x00FFFF); }, true},
      {"a shown picture changed", [](ByteArray& l) { l[l.size() - 1] ^= 0xFF; }, false},
      {"fewer pictures", [](ByteArray& l) { l = TestPictures(); }, false},
      {"one more after the rebuild", [&](ByteArray& l) { append(l, 0xFF8000); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    // Read before the list is handed over, because an unchanged handle afterwards is how the test
    // tells keeping from rebuilding.
    HIMAGELIST before = shownNative();
    step.change(list);
    tree_->SetImageList(list);
    EXPECT_EQ(tree_->ImageList(), list);
    HIMAGELIST native = shownNative();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native == before, step.extends) << "the native list was " << (native == before ? "kept" : "rebuilt");
    // Builds a fresh native list from the same bytes as the reference. Equal counts and equal
    // drawings show that adding in place gives the same result as starting over, including the
    // blank for undecodable bytes.
    platform::NativeImageList rebuilt(platform::CreateNativeImageList(list));
    EXPECT_EQ(ImageList_GetImageCount(native), ImageList_GetImageCount(rebuilt.get()));
    EXPECT_EQ(test_bmp::DrawnOnGreen(native), test_bmp::DrawnOnGreen(rebuilt.get()));
  }
  UpdateWindow(hwnd_);
  HDC dc = GetDC(hwnd_);
  RECT text = tree_->ItemTextRect(0);
  // Ten pixels left of the text falls inside the picture. The item was loaded with image 2 before
  // the list had one, and it was not loaded again since.
  const COLORREF drawn = GetPixel(dc, text.left - 10, (text.top + text.bottom) / 2);
  ReleaseDC(hwnd_, dc);
  EXPECT_EQ(testing_support::Hex(drawn), testing_support::Hex(RGB(255, 128, 0))) << "picture 2, added last, is orange";
}

// Prints what appending one picture and handing the grown list to the tree costs as the list
// grows, as the tree walk does for every window with an icon; a flat time per picture shows that
// the native list is not rebuilt.
TEST_F(TreeBoxTest, BenchmarkAppendAndShowTimes) {
  const ByteArray picture = test_bmp::MakeBmp(16, 16, 32, test_bmp::Block(16, 16, 0xFFFFFF, 0x0000FF, 2, 2, 14, 14));
  ByteArray list = TestPictures();
  tree_->SetImageList(list);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  int count = platform::ImageListCount(list);
  for (int upTo : {100, 250, 500, 1000, 2000}) {
    LARGE_INTEGER start, end;
    const int from = count;
    QueryPerformanceCounter(&start);
    while (count < upTo) {
      // The returned index must equal the count before the addition. The assertion evaluates
      // count++ once, so this line also advances the loop.
      ASSERT_EQ(platform::ImageListAddPicture(list, picture), count++);
      tree_->SetImageList(list);
    }
    QueryPerformanceCounter(&end);
    const double us = 1e6 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
    // Each line covers just the pictures added since the line before, for example 100 to 250, so
    // growing cost shows up as a rising time per picture.
    std::printf("[ BENCH    ] append and show %4d to %4d pictures: %7.1f us per picture\n", from, upTo, us / (upTo - from));
  }
  auto native = reinterpret_cast<HIMAGELIST>(SendMessageA(hwnd_, TVM_GETIMAGELIST, TVSIL_NORMAL, 0));
  EXPECT_EQ(ImageList_GetImageCount(native), count);
}

// Prints how long loads of growing size into an empty tree take; a linear insertion shows as a
// steady time per item.
TEST_F(TreeBoxTest, BenchmarkLoadTimes) {
  // The block is built and the tree emptied before the clock starts, so neither writing records
  // nor deleting old items is part of the time.
  auto timeLoad = [this](const std::vector<Rec>& records) {
    ByteArray block = Block(records);
    tree_->SetTreeContent({});
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    tree_->SetTreeContent(block);
    QueryPerformanceCounter(&end);
    EXPECT_EQ(platform::TreeItemCount(*tree_), static_cast<int>(records.size()));
    return 1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  };
  for (int count : {1000, 2000, 5000}) {
    // Siblings under a shown root; the same under a collapsed one; and a window-like tree of
    // top-level windows with controls two and three levels down, all collapsed as the program writes them.
    std::vector<Rec> shown = {{"65552|#32769|", 0, 0, 0, 2, 0}};
    std::vector<Rec> collapsed = {{"65552|#32769|", 0, 0, 0, 0, 0}};
    std::vector<Rec> windows = collapsed;
    for (int i = 1; i < count; ++i) {
      std::string text = std::to_string(100000 + i) + "|Button|item " + std::to_string(i);
      shown.push_back({text, 5, 5, i, 0, 1});
      collapsed.push_back({text, 5, 5, i, 0, 1});
      // Item 1 has depth 1, 2 has depth 2 and 3 has depth 3, alternating until 26 starts the next
      // top-level window. Item 27 then has depth 3 directly after depth 1, so jumps occur here as
      // well.
      windows.push_back({text, 5, 5, i, 0, i % 25 == 1 ? 1 : 2 + (i % 2)});
    }
    // Braced values are evaluated from left to right, so the loads run in the order in which the
    // last printed text names them.
    double ms[] = {timeLoad(shown), timeLoad(collapsed), timeLoad(windows)};
    std::printf("[ BENCH    ] load %5d records:", count);
    // Milliseconds times 1000 divided by the records, root included: 10 ms for 1000 records print
    // as 10 us per item.
    for (double m : ms) std::printf(" %7.1f ms (%5.1f us/item)", m, 1000.0 * m / count);
    std::printf("   [shown siblings, collapsed siblings, window-like]\n");
  }
}

}  // namespace
