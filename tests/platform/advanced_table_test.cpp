/*
 * Tests AdvancedTable in two ways: its key and scroll arithmetic through plain functions, and the
 * control itself in a live window with synthesized input. The fixture loads a window with two
 * tables from TestTemplate; handlers of the first one append each event to a log shared by the
 * tests. Input arrives asynchronously, so tests send it and then pump messages until the expected
 * state appears or time runs out. Drawing is judged by having the control print itself into a
 * bitmap and comparing that with system and theme colours and with the screen.
 */
#include "platform/advanced_table.h"

#include <vssym32.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/application.h"
#include "platform/handles.h"
#include "platform/image_list.h"
#include "tests/support/screen_image.h"
#include "tests/support/win_test.h"

namespace {

using platform::AdvancedTable;
using platform::Event;
using platform::EventArgs;
using platform::GridCell;
using testing_support::Utf8;

constexpr const char* kWindowName = "表格测试窗口";
constexpr const char* kTableName = "表格";
constexpr const char* kWideTableName = "宽表格";

// The arguments are stored by value because a handler receives only a reference, while tests read
// the entries after the handler has returned.
struct Recorded {
  Event event;
  EventArgs args;
  GridCell current;  // the table's current cell when the event was raised
};

std::vector<Recorded>& Log() {
  static std::vector<Recorded> log;
  return log;
}

// Handlers are plain functions without access to the fixture, so the table is found by name. Its
// current cell is read here, during the event: read later by the test, it could not tell whether
// the cell became current before or after the event was raised.
void Record(Event event, const EventArgs& args) {
  AdvancedTable& table = platform::WindowNamed(kWindowName).UnitNamed<AdvancedTable>(kTableName);
  Log().push_back({event, args, GridCell{table.CurrentRow(), table.CurrentColumn()}});
}
void RecordKeyDown(const EventArgs& args) { Record(Event::KeyDown, args); }
void RecordDoubleClick(const EventArgs& args) { Record(Event::LeftDoubleClick, args); }

int CountOf(Event event) {
  int n = 0;
  for (const Recorded& r : Log()) n += r.event == event;
  return n;
}

// A window with a table laid out as the program's property table (16 x 2 cells, one fixed row and
// one fixed column, all cells visible) and a wider table far smaller than its cells.
const platform::WindowData& TestTemplate() {
  // Built once on first use and kept for the whole run, so the address that SetUp hands over for
  // each test stays valid.
  static const platform::WindowData data = [] {
    platform::WindowData w{};
    w.name = kWindowName;
    w.left = 60;
    w.top = 60;
    w.width = 560;
    w.height = 420;
    w.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    w.caption = "表格测试";
    platform::ControlData table{};
    table.name = kTableName;
    table.kind = platform::UnitKind::AdvancedTable;
    table.left = 10;
    table.top = 10;
    table.width = 283;
    table.height = 340;
    table.tabStop = true;
    // In order: 16 rows, 2 columns, 1 fixed row, 1 fixed column, rows 20 high and columns 140
    // wide. The cells take 280 x 320 pixels, which fits into 283 x 340, so this table starts
    // without scroll bars.
    table.grid = platform::GridData{16, 2, 1, 1, 20, 140, true};
    // Events name their handlers by text, and w.handlers below maps the names to functions. A name
    // spelled differently in the two lists would leave the log without that event. The wide table
    // has no events and so logs nothing.
    table.events = {{Event::KeyDown, "RecordKeyDown"}, {Event::LeftDoubleClick, "RecordDoubleClick"}};
    platform::ControlData wide{};
    wide.name = kWideTableName;
    wide.kind = platform::UnitKind::AdvancedTable;
    wide.left = 310;
    wide.top = 10;
    wide.width = 200;
    wide.height = 150;
    wide.tabStop = true;
    // The cells take 6 * 60 = 360 by 30 * 20 = 600 pixels against a table of 200 x 150, so both
    // scroll bars are needed.
    wide.grid = platform::GridData{30, 6, 1, 1, 20, 60, true};
    w.controls = {table, wide};
    w.handlers = {{"RecordKeyDown", RecordKeyDown}, {"RecordDoubleClick", RecordDoubleClick}};
    return w;
  }();
  return data;
}

// Dispatches as the program's loop does (dialog keys included) until the condition holds.
bool PumpRuntimeUntil(const std::function<bool()>& condition, int limitMilliseconds = 5000) {
  DWORD start = GetTickCount();
  for (;;) {
    platform::ProcessPendingEvents();
    if (condition()) return true;
    // The unsigned difference stays right when GetTickCount wraps to 0. The condition is tested
    // before the time, so it is evaluated at least once and a state reached in the last round
    // still counts.
    if (GetTickCount() - start > static_cast<DWORD>(limitMilliseconds)) return false;
    // Sleeps until a message arrives, but for 10 ms at most, since a condition may come true
    // without any message to this thread.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

// Presses the keys in order and releases them in reverse order.
void Chord(const std::vector<WORD>& keys) {
  // {VK_CONTROL, VK_HOME} goes out as Ctrl down, Home down, Home up, Ctrl up. The modifier is thus
  // held for the whole of the main key, and the first key given is the last one released.
  for (WORD key : keys) testing_support::KeyDown(key);
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) testing_support::KeyUp(*it);
}

// A negative delta turns the wheel towards the user and scrolls down. The field is unsigned, so
// -120 travels as 0xFFFFFF88 and is read back as signed. Depending on a system setting, the wheel
// goes to the focused window or to the one under the pointer; a test should click the table first,
// which satisfies both.
void MouseWheel(int delta) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_WHEEL;
  input.mi.mouseData = static_cast<DWORD>(delta);
  SendInput(1, &input, sizeof(input));
}

bool SetClipboardSentinel(const std::string& text) {
  // Another program may hold the clipboard for a moment, so opening is retried rather than tried
  // once.
  if (!testing_support::PumpUntil([] { return OpenClipboard(nullptr) != FALSE; })) return false;
  EmptyClipboard();
  // CF_TEXT data ends with a zero byte, hence the extra byte here and in the copy.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(memory), text.c_str(), text.size() + 1);
  GlobalUnlock(memory);
  bool placed = SetClipboardData(CF_TEXT, memory) != nullptr;
  // Once SetClipboardData succeeds the memory belongs to the system and must not be freed here.
  // After a refusal it is still ours.
  if (!placed) GlobalFree(memory);
  CloseClipboard();
  return placed;
}

// Answers an empty string when the clipboard holds no text and a message when it cannot be opened.
// Neither equals the sentinel, so both make the comparison in the test fail.
std::string ClipboardText() {
  if (!testing_support::PumpUntil([] { return OpenClipboard(nullptr) != FALSE; })) return "<clipboard not opened>";
  std::string text;
  if (HANDLE data = GetClipboardData(CF_TEXT)) {
    // The memory belongs to the clipboard and may go once it is closed, so the text is copied out
    // first and the handle is unlocked but not freed.
    text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// The client area as the control draws it, through WM_PRINTCLIENT.
class ClientCapture {
 public:
  // The bitmap has the size of the client area and its rows run from the top, so client
  // coordinates serve directly as pixel coordinates. PrintWindow makes the control draw itself,
  // which works whatever covers the window on screen.
  explicit ClientCapture(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    BITMAPINFO info = platform::TopDownDibInfo(client.right, client.bottom);
    void* bits = nullptr;
    dc_.reset(CreateCompatibleDC(nullptr));
    bitmap_.reset(CreateDIBSection(dc_.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    selected_.emplace(dc_.get(), bitmap_.get());
    printed_ = PrintWindow(hwnd, dc_.get(), PW_CLIENTONLY) != FALSE;
  }
  bool Printed() const { return printed_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_.get(), x, y); }
  // Pixels of the rectangle that differ from the colour.
  int CountOther(const RECT& r, COLORREF colour) const {
    // The right and bottom edges are excluded, as in GDI rectangles. Against the background
    // colour, the count measures how much ink a cell holds.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) n += At(x, y) != colour;
    }
    return n;
  }

 private:
  // Members are destroyed in reverse order, so the selection ends before the bitmap and the DC it
  // refers to. Moving selected_ above them would break that. It is optional because it can be made
  // only after the constructor has filled the other two.
  platform::MemoryDc dc_;
  platform::GdiObject bitmap_;
  std::optional<platform::SelectedObject> selected_;
  bool printed_ = false;
};

// A COLORREF holds blue in its high byte, so the text reads blue, green, red: RGB(0x12, 0x34,
// 0x56) gives "#563412". That is enough for comparing two colours and for failure messages.
std::string Hex(COLORREF c) {
  char text[16];
  wsprintfA(text, "#%06X", static_cast<unsigned>(c));
  return text;
}

// The fill of a header cell's middle: the visual style's header item, or the classic button face.
COLORREF ExpectedHeaderFill(HWND hwnd, const RECT& cell, POINT at) {
  platform::ThemeData theme = platform::OpenHeaderTheme(hwnd);
  if (!theme) return GetSysColor(COLOR_BTNFACE);
  platform::WindowDc screen(nullptr);
  platform::MemoryDc dc(CreateCompatibleDC(screen.get()));
  // The bitmap reaches from the client origin to the cell's far corner, so the cell is drawn at
  // its real coordinates and the same point can be read. Cell (0, 1) at first spans 140 to 280
  // across and 0 to 20 down, which needs 280 x 20. It is made from the screen DC because a new
  // memory DC is monochrome.
  platform::GdiObject bitmap(CreateCompatibleBitmap(screen.get(), cell.right, cell.bottom));
  platform::SelectedObject selected(dc.get(), bitmap.get());
  DrawThemeBackground(theme.get(), dc.get(), HP_HEADERITEM, HIS_NORMAL, &cell, nullptr);
  return GetPixel(dc.get(), at.x, at.y);
}

TEST(GridKeyTarget, MovesWithinTheTable) {
  struct Case {
    const char* name;
    int key;
    bool ctrl;
    GridCell from;
    GridCell expected;
  };
  // A 16 x 2 table with one fixed row and column, 5 rows to a page.
  const Case cases[] = {
      {"down", VK_DOWN, false, {3, 1}, {4, 1}},
      {"up", VK_UP, false, {3, 1}, {2, 1}},
      {"left into the fixed column", VK_LEFT, false, {3, 1}, {3, 0}},
      {"right", VK_RIGHT, false, {3, 0}, {3, 1}},
      {"down stops at the last row", VK_DOWN, false, {15, 1}, {15, 1}},
      {"up stops at row 0", VK_UP, false, {0, 1}, {0, 1}},
      {"right stops at the last column", VK_RIGHT, false, {3, 1}, {3, 1}},
      {"left stops at column 0", VK_LEFT, false, {3, 0}, {3, 0}},
      {"home", VK_HOME, false, {7, 1}, {7, 0}},
      {"end", VK_END, false, {7, 0}, {7, 1}},
      {"ctrl home", VK_HOME, true, {7, 1}, {0, 0}},
      {"ctrl end", VK_END, true, {7, 0}, {15, 1}},
      {"page down", VK_NEXT, false, {3, 1}, {8, 1}},
      {"page down stops at the last row", VK_NEXT, false, {13, 1}, {15, 1}},
      {"page up", VK_PRIOR, false, {9, 0}, {4, 0}},
      {"page up stops at row 0", VK_PRIOR, false, {2, 0}, {0, 0}},
      {"no current cell: first cell after the fixed ones", VK_DOWN, false, {-1, -1}, {1, 1}},
      {"no current cell, home", VK_HOME, false, {-1, -1}, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The trailing arguments are rows, columns, fixed rows, fixed columns and rows to a page. Page
    // down from row 3 gives 3 + 5 = 8, while from row 13 the sum 18 is held at 15. The fixed
    // counts decide only where a table without a current cell starts; keys can still move into
    // fixed cells.
    auto target = platform::GridKeyTarget(c.key, c.ctrl, c.from, 16, 2, 1, 1, 5);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->row, c.expected.row);
    EXPECT_EQ(target->column, c.expected.column);
  }
}

// No value means that the key moves nothing, as with letters, Return, or a table without rows. A
// page of 0 rows counts as 1, so page down from row 3 gives 4 and the key still works in a very
// low table.
TEST(GridKeyTarget, OtherKeysAndEmptyTablesMoveNothing) {
  EXPECT_FALSE(platform::GridKeyTarget('C', true, GridCell{3, 1}, 16, 2, 1, 1, 5).has_value());
  EXPECT_FALSE(platform::GridKeyTarget(VK_RETURN, false, GridCell{3, 1}, 16, 2, 1, 1, 5).has_value());
  EXPECT_FALSE(platform::GridKeyTarget(VK_DOWN, false, GridCell{-1, -1}, 0, 2, 0, 0, 5).has_value());
  auto zeroPage = platform::GridKeyTarget(VK_NEXT, false, GridCell{3, 1}, 16, 2, 1, 1, 0);
  ASSERT_TRUE(zeroPage.has_value());
  EXPECT_EQ(zeroPage->row, 4) << "a page is at least one row";
}

TEST(ScrollToShow, MovesTheLeastThatShowsTheSpan) {
  struct Case {
    const char* name;
    int position, start, end, view, expected;
  };
  // The position changes only when part of the span is hidden. For "below", the end 120 less the
  // view 50 gives 70; for "above", the start 40 becomes the position. A span longer than the view,
  // or a view of 0, shows the start. At the far edge 40 + 100 equals the end 140, so nothing
  // moves.
  const Case cases[] = {
      {"shown", 40, 60, 80, 100, 40},
      {"shown at the far edge", 40, 120, 140, 100, 40},
      {"below", 0, 100, 120, 50, 70},
      {"above", 100, 40, 60, 50, 40},
      {"partly above", 50, 40, 60, 100, 40},
      {"longer than the view", 0, 100, 300, 50, 100},
      {"empty view", 0, 100, 120, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(platform::ScrollToShow(c.position, c.start, c.end, c.view), c.expected);
  }
}

// Gives each test a freshly loaded window and helpers that work on either table. The overloads
// without a table argument mean the first one.
class AdvancedTableTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::InitProgramEntry({&TestTemplate()});
    window_ = &platform::LoadStartupWindow(kWindowName);
    table_ = &window_->UnitNamed<AdvancedTable>(kTableName);
    wide_ = &window_->UnitNamed<AdvancedTable>(kWideTableName);
    // Cleared after loading, so that neither events of an earlier test nor any raised while
    // loading are counted.
    Log().clear();
    // Synthesized keys go to the foreground window. Without this wait the first keys of a test
    // could reach another program.
    SetForegroundWindow(window_->Handle());
    testing_support::PumpUntil([&] { return GetForegroundWindow() == window_->Handle(); });
  }
  void TearDown() override {
    // The short pump lets messages left over from the destroyed window run out before the next
    // test loads its own.
    window_->Destroy();
    testing_support::PumpFor(20);
  }

  HWND TableWindow() const { return table_->Handle(); }
  static POINT ScreenCentre(const AdvancedTable& table, int row, int column) {
    // CellRect gives client coordinates that follow scrolling, so the point lies on the cell where
    // it is shown now. A cell scrolled out of view has no point that can be clicked.
    RECT r = table.CellRect(row, column);
    return testing_support::ClientToScreenPoint(table.Handle(), (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  POINT ScreenCentre(int row, int column) const { return ScreenCentre(*table_, row, column); }
  static void Click(const AdvancedTable& table, int row, int column) {
    POINT p = ScreenCentre(table, row, column);
    testing_support::MouseClick(p.x, p.y);
  }
  void Click(int row, int column) const { Click(*table_, row, column); }
  static bool CurrentIs(const AdvancedTable& table, int row, int column) {
    return table.CurrentRow() == row && table.CurrentColumn() == column;
  }
  bool CurrentIs(int row, int column) const { return CurrentIs(*table_, row, column); }
  static std::string Current(const AdvancedTable& table) {
    return "(" + std::to_string(table.CurrentRow()) + ", " + std::to_string(table.CurrentColumn()) + ")";
  }
  std::string Current() const { return Current(*table_); }
  static RECT Client(const AdvancedTable& table) {
    RECT r{};
    GetClientRect(table.Handle(), &r);
    return r;
  }
  static LONG Bars(const AdvancedTable& table) {
    // Reads the bars from the window style, where Windows keeps a bit for each one shown. The
    // result is 0 when neither is.
    return GetWindowLongA(table.Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL);
  }

  // These point at objects of the runtime, not of the fixture. SetUp looks them up anew for each
  // test, and they must not be used after Destroy.
  platform::Window* window_ = nullptr;
  AdvancedTable* table_ = nullptr;
  AdvancedTable* wide_ = nullptr;
};

TEST_F(AdvancedTableTest, CellsRoundTripAndCellsOutsideRefuse) {
  struct Write {
    int row, column;
    const char* text;
  };
  // The texts cover leading blanks, backslashes, Chinese characters, the last cell and an empty
  // text, each of which must come back unchanged.
  const Write writes[] = {{0, 0, "        属性名"}, {0, 1, "          属性值"}, {13, 1, "C:\\windows\\notepad.exe"},
                          {15, 1, "横:12 纵:-3"}, {7, 0, ""}};
  for (const Write& w : writes) {
    SCOPED_TRACE(std::to_string(w.row) + ", " + std::to_string(w.column));
    EXPECT_TRUE(platform::GridSetData(*table_, w.row, w.column, 1, w.text));
    EXPECT_EQ(Utf8(platform::GridGetData(*table_, w.row, w.column)), Utf8(w.text));
  }

  ASSERT_TRUE(platform::GridSetData(*table_, 1, 1, 1, "原值"));
  struct Refused {
    const char* name;
    int row, column, kind;
  };
  const Refused refused[] = {{"row -1", -1, 1, 1}, {"column -1", 1, -1, 1}, {"row 16", 16, 1, 1},
                             {"column 2", 1, 2, 1}, {"kind 2", 1, 1, 2},   {"kind 0", 1, 1, 0}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(platform::GridSetData(*table_, r.row, r.column, r.kind, "新值"));
    // The cases with kind 1 have a row or column outside the table, where reading answers an empty
    // text. The cases with kinds 0 and 2 name the valid cell (1, 1), which must still hold its old
    // text.
    EXPECT_EQ(platform::GridGetData(*table_, r.row, r.column), r.kind == 1 ? "" : "原值");
  }
  EXPECT_EQ(Utf8(platform::GridGetData(*table_, 1, 1)), Utf8("原值"));
  EXPECT_EQ(platform::GridGetData(*table_, 1, 0), "") << "a refused write changed a neighbour";

  EXPECT_TRUE(platform::GridSetColumnWidth(*table_, 0, 120));
  EXPECT_TRUE(platform::GridSetColumnWidth(*table_, 1, 160));
  EXPECT_FALSE(platform::GridSetColumnWidth(*table_, 2, 50));
  EXPECT_FALSE(platform::GridSetColumnWidth(*table_, -1, 50));
  EXPECT_EQ(table_->ColumnWidth(0), 120);
  EXPECT_EQ(table_->ColumnWidth(1), 160);
  // Column 1 starts where column 0 ends, at 120, and ends at 120 + 160 = 280. Row 2 starts at 2 *
  // 20 = 40.
  RECT cell = table_->CellRect(2, 1);
  EXPECT_EQ(cell.left, 120);
  EXPECT_EQ(cell.right, 280);
  EXPECT_EQ(cell.top, 40);
  EXPECT_EQ(cell.bottom, 60);
}

TEST_F(AdvancedTableTest, ClickMakesTheCellCurrent) {
  EXPECT_EQ(platform::GridCurrentRow(*table_), -1);
  EXPECT_EQ(table_->CurrentColumn(), -1);
  // The list includes cells of the fixed row and the fixed column, which a click makes current
  // like any other.
  const GridCell clicks[] = {{3, 1}, {5, 0}, {0, 1}, {13, 0}, {15, 1}};
  for (const GridCell& cell : clicks) {
    SCOPED_TRACE(std::to_string(cell.row) + ", " + std::to_string(cell.column));
    Click(cell.row, cell.column);
    EXPECT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(cell.row, cell.column); })) << "current " << Current();
    EXPECT_EQ(platform::GridCurrentRow(*table_), cell.row);
    EXPECT_EQ(GetFocus(), TableWindow()) << "a click gives the table the focus";
  }
  table_->SetCurrentCell(-1, -1);
  EXPECT_EQ(platform::GridCurrentRow(*table_), -1);
  EXPECT_EQ(table_->CurrentColumn(), -1);
}

TEST_F(AdvancedTableTest, ArrowKeysMoveTheCurrentCellThroughTheDialogKeys) {
  // Without DLGC_WANTARROWS the dialog key handling would take the arrows and move the focus to
  // another control before the table saw them.
  EXPECT_EQ(SendMessageA(TableWindow(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  Click(2, 1);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(2, 1); })) << "current " << Current();
  struct Step {
    const char* name;
    std::vector<WORD> keys;
    GridCell expected;
  };
  // The steps form a chain: each starts from the cell the one before it reached, so their order
  // matters. Page down goes from row 2 to row 15 because this table shows all its rows and a page
  // runs past the end.
  const Step steps[] = {
      {"down", {VK_DOWN}, {3, 1}},          {"left", {VK_LEFT}, {3, 0}},
      {"up", {VK_UP}, {2, 0}},              {"right", {VK_RIGHT}, {2, 1}},
      {"page down", {VK_NEXT}, {15, 1}},    {"home", {VK_HOME}, {15, 0}},
      {"ctrl home", {VK_CONTROL, VK_HOME}, {0, 0}}, {"ctrl end", {VK_CONTROL, VK_END}, {15, 1}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    Chord(step.keys);
    EXPECT_TRUE(PumpRuntimeUntil([&] { return CurrentIs(step.expected.row, step.expected.column); }))
        << "current " << Current() << ", expected (" << step.expected.row << ", " << step.expected.column << ")";
  }
  EXPECT_EQ(GetFocus(), TableWindow()) << "the arrows moved the focus instead";
}

TEST_F(AdvancedTableTest, DoubleClickIsRaisedOnceWithTheClickedCellAlreadyCurrent) {
  // Each target differs from the cell that is current before it. The check on the recorded cell
  // can therefore pass only if the click selected the cell before the event was raised.
  const GridCell targets[] = {{13, 0}, {4, 1}, {13, 1}};
  for (const GridCell& cell : targets) {
    SCOPED_TRACE(std::to_string(cell.row) + ", " + std::to_string(cell.column));
    Log().clear();
    POINT p = ScreenCentre(cell.row, cell.column);
    testing_support::MouseDoubleClick(p.x, p.y);
    // A key sent after the clicks is handled after them: once it arrives every click has been.
    testing_support::KeyChord({VK_SHIFT});
    ASSERT_TRUE(PumpRuntimeUntil([] { return CountOf(Event::KeyDown) > 0; }));
    ASSERT_EQ(CountOf(Event::LeftDoubleClick), 1);
    for (const Recorded& r : Log()) {
      if (r.event != Event::LeftDoubleClick) continue;
      EXPECT_EQ(r.current.row, cell.row);
      EXPECT_EQ(r.current.column, cell.column);
    }
  }
}

TEST_F(AdvancedTableTest, KeyDownCarriesModifiersAndTheTableCopiesNothing) {
  for (int row = 0; row < 16; ++row) platform::GridSetData(*table_, row, 1, 1, "值 " + std::to_string(row));
  Click(3, 1);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(3, 1) && GetFocus() == TableWindow(); }));
  // None of the cell texts equals the sentinel, so a table that copied its cell on Ctrl+C would
  // overwrite it and be noticed.
  const std::string sentinel = "剪贴板哨兵";
  ASSERT_TRUE(SetClipboardSentinel(sentinel));

  struct Case {
    const char* name;
    std::vector<WORD> keys;
    int modifiers;
  };
  // The modifiers add up as bits: 1 for Ctrl, 2 for Shift and 4 for Alt. Ctrl+Shift gives 1 + 2 =
  // 3 and Ctrl+Alt gives 1 + 4 = 5.
  const Case cases[] = {{"Ctrl+C", {VK_CONTROL, 'C'}, 1},
                        {"Ctrl+Shift+C", {VK_CONTROL, VK_SHIFT, 'C'}, 3},
                        {"Ctrl+Alt+C", {VK_CONTROL, VK_MENU, 'C'}, 5},
                        {"C", {'C'}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    Chord(c.keys);
    std::optional<Recorded> seen;
    ASSERT_TRUE(PumpRuntimeUntil([&] {
      for (const Recorded& r : Log()) {
        // Ctrl, Shift and Alt raise KeyDown events too, so only the one for the C key (0x43) is
        // taken.
        if (r.event == Event::KeyDown && r.args.key == 0x43) seen = r;
      }
      return seen.has_value();
    }));
    EXPECT_EQ(seen->args.modifiers, c.modifiers);
    // The key-up of the first key pressed comes last: once it is handled the chord is over.
    ASSERT_TRUE(PumpRuntimeUntil([&] { return GetKeyState(c.keys.front()) >= 0; }));
    // Handles whatever is still queued, so that a late copy would already be on the clipboard when
    // it is read.
    platform::ProcessPendingEvents();
    EXPECT_EQ(Utf8(ClipboardText()), Utf8(sentinel));
  }
  EXPECT_TRUE(CurrentIs(3, 1)) << "current " << Current();
}

TEST_F(AdvancedTableTest, HeaderCellsDataCellsTextAndTheCurrentCellAreDrawnApart) {
  ASSERT_TRUE(platform::GridSetData(*table_, 0, 1, 1, "          属性值"));
  ASSERT_TRUE(platform::GridSetData(*table_, 2, 1, 1, "窗口句柄 Abc"));
  ASSERT_TRUE(platform::GridSetData(*table_, 2, 0, 1, "窗口句柄"));
  const COLORREF window = GetSysColor(COLOR_WINDOW);

  // A point 12 pixels in from the right edge at half height: clear of the text, which starts at
  // the left, and of the line at the cell's edge.
  auto middleRight = [&](int row, int column) {
    RECT r = table_->CellRect(row, column);
    return POINT{r.right - 12, (r.top + r.bottom) / 2};
  };
  // The cell without its border lines. Counting these as ink would make an empty cell look
  // written.
  auto textArea = [&](int row, int column) {
    RECT r = table_->CellRect(row, column);
    return RECT{r.left + 2, r.top + 2, r.right - 3, r.bottom - 3};
  };
  {
    ClientCapture capture(TableWindow());
    ASSERT_TRUE(capture.Printed());
    POINT header = middleRight(0, 1), data = middleRight(3, 1);
    COLORREF headerFill = ExpectedHeaderFill(TableWindow(), table_->CellRect(0, 1), header);
    // If the theme painted headers in the window colour, the checks below could not tell header
    // cells from data cells, so the test stops here.
    ASSERT_NE(Hex(headerFill), Hex(window)) << "header cells take the window colour";
    EXPECT_EQ(Hex(capture.At(header.x, header.y)), Hex(headerFill)) << "header cell (0, 1)";
    POINT fixedColumn = middleRight(5, 0);
    EXPECT_EQ(Hex(capture.At(fixedColumn.x, fixedColumn.y)),
              Hex(ExpectedHeaderFill(TableWindow(), table_->CellRect(5, 0), fixedColumn)))
        << "fixed column cell (5, 0)";
    EXPECT_EQ(Hex(capture.At(data.x, data.y)), Hex(window)) << "data cell (3, 1)";
    EXPECT_GT(capture.CountOther(textArea(2, 1), window), 30) << "no text drawn in data cell (2, 1)";
    EXPECT_EQ(capture.CountOther(textArea(3, 1), window), 0) << "an empty data cell holds ink";
    RECT headerText = textArea(0, 1);
    // Limits the count to the left 120 pixels, where the text stands. The reference colour is read
    // from the header itself, because the background is not the window colour there.
    headerText.right = headerText.left + 120;
    EXPECT_GT(capture.CountOther(RECT{headerText.left + 2, headerText.top + 2, headerText.right, headerText.bottom - 1},
                                 capture.At(header.x, header.y)),
              20)
        << "no text drawn in header cell (0, 1)";
    // What the screen shows is what the control draws.
    POINT screenHeader = testing_support::ClientToScreenPoint(TableWindow(), header.x, header.y);
    POINT screenData = testing_support::ClientToScreenPoint(TableWindow(), data.x, data.y);
    EXPECT_TRUE(testing_support::PumpUntil([&] {
      return testing_support::ScreenPixel(screenHeader.x, screenHeader.y) == headerFill &&
             testing_support::ScreenPixel(screenData.x, screenData.y) == window;
    })) << "screen " << Hex(testing_support::ScreenPixel(screenHeader.x, screenHeader.y)) << " and "
        << Hex(testing_support::ScreenPixel(screenData.x, screenData.y));
  }

  Click(4, 1);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(4, 1) && GetFocus() == TableWindow(); }));
  POINT current = middleRight(4, 1);
  {
    ClientCapture capture(TableWindow());
    EXPECT_EQ(Hex(capture.At(current.x, current.y)), Hex(GetSysColor(COLOR_HIGHLIGHT))) << "focused current cell";
  }
  // Moves the focus to the parent window while cell (4, 1) stays current. It must then look unlike
  // both the focused highlight and an ordinary cell, so that the user can still find it.
  SetFocus(window_->Handle());
  {
    ClientCapture capture(TableWindow());
    COLORREF quiet = capture.At(current.x, current.y);
    EXPECT_NE(Hex(quiet), Hex(GetSysColor(COLOR_HIGHLIGHT))) << "current cell without the focus";
    EXPECT_NE(Hex(quiet), Hex(window)) << "current cell without the focus";
  }
}

TEST_F(AdvancedTableTest, SmallTableShowsScrollBarsAndScrollsTheCurrentCellIntoView) {
  AdvancedTable& table = *wide_;
  EXPECT_EQ(Bars(table), WS_HSCROLL | WS_VSCROLL);
  ASSERT_TRUE(platform::GridSetData(table, 29, 5, 1, "末格"));
  Click(table, 1, 1);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(table, 1, 1) && GetFocus() == table.Handle(); }));

  Chord({VK_CONTROL, VK_END});
  ASSERT_TRUE(PumpRuntimeUntil([&] { return CurrentIs(table, 29, 5); })) << "current " << Current(table);
  RECT client = Client(table), last = table.CellRect(29, 5);
  // The fixed row is 20 high and the fixed column 60 wide, and scrolled cells pass beneath them. A
  // cell reaching above 20 or left of 60 would be partly hidden though inside the client area.
  EXPECT_GE(last.top, 20) << "the last row lies under the fixed row";
  EXPECT_LE(last.bottom, client.bottom);
  EXPECT_GE(last.left, 60) << "the last column lies under the fixed column";
  EXPECT_LE(last.right, client.right);
  EXPECT_EQ(table.CellRect(0, 5).top, 0) << "the fixed row scrolled";
  EXPECT_EQ(table.CellRect(29, 0).left, 0) << "the fixed column scrolled";
  // Row 29 lies at 20 * 29 = 580 when nothing is scrolled, so the distance from there to its
  // present top is the scroll position. The horizontal check does the same with 60 * 5 = 300.
  EXPECT_EQ(GetScrollPos(table.Handle(), SB_VERT), 20 * 29 - last.top);
  EXPECT_EQ(GetScrollPos(table.Handle(), SB_HORZ), 60 * 5 - last.left);
  {
    ClientCapture capture(table.Handle());
    // The cell is current and the table has the focus, so its background is the highlight colour
    // and anything else is text.
    EXPECT_GT(capture.CountOther(RECT{last.left + 2, last.top + 2, last.right - 3, last.bottom - 3},
                                 GetSysColor(COLOR_HIGHLIGHT)),
              10)
        << "the text of the scrolled-in cell is not drawn";
  }

  // Clicks land on the cells shown under them.
  Click(table, 28, 4);
  EXPECT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(table, 28, 4); })) << "current " << Current(table);
  Chord({VK_CONTROL, VK_HOME});
  ASSERT_TRUE(PumpRuntimeUntil([&] { return CurrentIs(table, 0, 0); })) << "current " << Current(table);
  // Cell (0, 0) is fixed and visible at any scroll position, so reaching it says nothing about
  // scrolling. One step down and one right lead to (1, 1), the first cell that scrolls. It lies at
  // top 20 and left 60 only when both positions are back at 0.
  Chord({VK_DOWN});
  Chord({VK_RIGHT});
  ASSERT_TRUE(PumpRuntimeUntil([&] { return CurrentIs(table, 1, 1); })) << "current " << Current(table);
  EXPECT_EQ(table.CellRect(1, 1).top, 20) << "not back at the top";
  EXPECT_EQ(table.CellRect(1, 1).left, 60) << "not back at the left";
}

TEST_F(AdvancedTableTest, ShrinkingTheTableShowsTheBarsAndGrowingItHidesThem) {
  EXPECT_EQ(Bars(*table_), 0) << "all cells fit";
  // The four values are left, top, width and height, and those left out stay as they are. At 150
  // pixels the table shows about 7 of its 16 rows.
  platform::MoveUnit(*table_, std::nullopt, std::nullopt, std::nullopt, 150);
  EXPECT_TRUE(testing_support::PumpUntil([&] { return Bars(*table_) & WS_VSCROLL; })) << "no vertical bar";
  Click(1, 0);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(1, 0) && GetFocus() == TableWindow(); }));
  Chord({VK_CONTROL, VK_END});
  ASSERT_TRUE(PumpRuntimeUntil([&] { return CurrentIs(15, 1); })) << "current " << Current();
  RECT last = table_->CellRect(15, 1);
  EXPECT_GE(last.top, 20);
  EXPECT_LE(last.bottom, Client(*table_).bottom);

  platform::MoveUnit(*table_, std::nullopt, std::nullopt, std::nullopt, 340);
  EXPECT_TRUE(testing_support::PumpUntil([&] { return Bars(*table_) == 0; })) << "the bars stay when all cells fit";
  // 15 * 20 = 300 is the row's place without scrolling. Growing the table must also reset the
  // position, or the rows would stay shifted with no bar to bring them back.
  EXPECT_EQ(table_->CellRect(15, 1).top, 300) << "still scrolled";
}

TEST_F(AdvancedTableTest, WheelScrollsTheTable) {
  AdvancedTable& table = *wide_;
  Click(table, 2, 1);
  ASSERT_TRUE(testing_support::PumpUntil([&] { return CurrentIs(table, 2, 1) && GetFocus() == table.Handle(); }));
  // Row 5 scrolls, while row 0 is fixed and must stay at 0. One notch down and one up have to
  // cancel exactly, so the starting place serves as the expected one at the end.
  const int top = table.CellRect(5, 1).top;
  MouseWheel(-WHEEL_DELTA);
  EXPECT_TRUE(testing_support::PumpUntil([&] { return table.CellRect(5, 1).top < top; }))
      << "row 5 stays at " << table.CellRect(5, 1).top;
  EXPECT_EQ(table.CellRect(0, 1).top, 0) << "the fixed row scrolled";
  MouseWheel(WHEEL_DELTA);
  EXPECT_TRUE(testing_support::PumpUntil([&] { return table.CellRect(5, 1).top == top; }))
      << "row 5 at " << table.CellRect(5, 1).top << ", expected " << top;
  EXPECT_TRUE(CurrentIs(table, 2, 1)) << "the wheel moved the current cell to " << Current(table);
}

}  // namespace

namespace {

// The first pixel where the screen and a whole paint of the client area (or of the part given)
// differ; "" when none does.
std::string ScreenDiffersFromAWholePaint(HWND hwnd, std::optional<RECT> part = std::nullopt) {
  // Answers a text instead of a bool, so that a failed comparison with "" prints the place and
  // both colours. The part is given in client coordinates, and without one the whole client area
  // is compared.
  RECT client{};
  GetClientRect(hwnd, &client);
  const RECT compared = part.value_or(client);
  const POINT origin = testing_support::ClientToScreenPoint(hwnd, 0, 0);
  const testing_support::ScreenImage screen = testing_support::StableScreen(
      RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom});
  ClientCapture whole(hwnd);
  if (!whole.Printed()) return "no whole paint";
  for (int y = compared.top; y < compared.bottom; ++y) {
    for (int x = compared.left; x < compared.right; ++x) {
      // The screen image is addressed in screen coordinates and the paint in client ones, hence
      // the origin added on one side only.
      const COLORREF shown = screen.At(origin.x + x, origin.y + y), drawn = whole.At(x, y);
      if (shown != drawn) {
        return "at (" + std::to_string(x) + ", " + std::to_string(y) + ") the screen shows " + Hex(shown) +
               ", a whole paint draws " + Hex(drawn);
      }
    }
  }
  return "";
}

}  // namespace

// A repaint draws only the cells it has to onto the picture kept from the last one: the screen
// still shows what a paint of every cell draws, after each kind of change.
TEST_F(AdvancedTableTest, ARepaintOfSomeCellsShowsWhatAWholePaintDraws) {
  for (int row = 1; row < 8; ++row) ASSERT_TRUE(platform::GridSetData(*table_, row, 1, 1, "起初 " + std::to_string(row)));
  // Paints everything outstanding at once, so that the first step starts from a finished picture
  // and leaves just its own cells to repaint.
  UpdateWindow(TableWindow());
  // WM_SETFONT does not hand over ownership. The font must outlive its use by the table, so the
  // last line of the test takes it away again before this object is destroyed.
  platform::GdiObject font(CreateFontA(-15, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Tahoma"));
  struct Step {
    const char* name;
    std::function<void()> change;
  };
  // The changes build on each other, and the screen is compared after each one. A cell that one
  // step failed to repaint is thus reported under that step's name. Two cells written far apart
  // leave separate areas to paint, with untouched rows between them.
  const Step steps[] = {
      {"one cell's text", [&] { platform::GridSetData(*table_, 2, 1, 1, "之后"); }},
      {"cells far apart",
       [&] {
         platform::GridSetData(*table_, 1, 1, 1, "first");
         platform::GridSetData(*table_, 7, 1, 1, "last");
       }},
      {"a text made empty", [&] { platform::GridSetData(*table_, 3, 1, 1, ""); }},
      {"a header cell", [&] { platform::GridSetData(*table_, 4, 0, 1, "名字"); }},
      {"the current cell", [&] { table_->SetCurrentCell(5, 1); }},
      {"the focus", [&] { SetFocus(TableWindow()); }},
      {"the current cell with the focus", [&] { table_->SetCurrentCell(6, 1); }},
      {"disabled", [&] { EnableWindow(TableWindow(), FALSE); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    UpdateWindow(TableWindow());
    EXPECT_EQ(ScreenDiffersFromAWholePaint(TableWindow()), "");
  }
  EnableWindow(TableWindow(), TRUE);
  UpdateWindow(TableWindow());
  // A font given without a redraw shows wherever the table paints next, in every cell painted.
  SendMessageA(TableWindow(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  platform::GridSetData(*table_, 2, 1, 1, "新字体");
  UpdateWindow(TableWindow());
  RECT uncovered{};
  GetClientRect(TableWindow(), &uncovered);
  // Invalidates from row 5, at 5 * 20 = 100, down to the bottom, as if another window had
  // uncovered that part.
  uncovered.top = table_->CellRect(5, 0).top;
  InvalidateRect(TableWindow(), &uncovered, FALSE);
  UpdateWindow(TableWindow());
  // Only the two repainted parts are compared. The rows between them, such as row 3, were not
  // painted since the font changed and may still show the old one, while a whole paint draws them
  // in the new font.
  EXPECT_EQ(ScreenDiffersFromAWholePaint(TableWindow(), table_->CellRect(2, 1)), "") << "the cell written";
  EXPECT_EQ(ScreenDiffersFromAWholePaint(TableWindow(), uncovered), "") << "the part uncovered";
  SendMessageA(TableWindow(), WM_SETFONT, 0, FALSE);
}
